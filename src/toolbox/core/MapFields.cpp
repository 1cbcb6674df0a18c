/*
 * Keeps the values the map page shows and builds the script texts that carry them there. A
 * position update first changes the fields in memory; FieldsScript then renders them all as one
 * self-contained call, and the other builders each return a single function call. Texts for the
 * fields pass through Quoted and the crash position's doubles through Fixed, so that a value
 * cannot break the script around it. The status word steers the position update, which also moves
 * it on.
 */
#include "toolbox/core/MapFields.h"

#include <algorithm>
#include <cstdarg>
#include <cmath>
#include <cstdio>

namespace toolbox {

namespace {

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  char buffer[512];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  // vsnprintf returns the length the whole text would have had, which may exceed the buffer; the
  // cap at 511 keeps the copy inside what was written. A negative result is an error and gives an
  // empty text.
  return n < 0 ? std::string() : std::string(buffer, std::min<size_t>(size_t(n), sizeof buffer - 1));
}

std::string Double(double value) { return Format("%.15g", value); }

// "%f", but a value that is not a number stays a script value (a damaged fix must not break the call).
std::string Fixed(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  return Format("%f", value);
}

// A text as a script string literal: quotes, backslashes, line ends and every control character
// escaped, so that no value can end the literal.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  // Unsigned, so that bytes from 0x80 on, as in UTF-8 text, do not count as negative and fall
  // under the control characters; they pass through unchanged.
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20 || c == 0x7F) {
      out += Format("\\u%04x", c);
    } else if (c == '<') {
      out += "\\u003c";  // never "</script>"
    } else {
      out += char(c);
    }
  }
  return out + "\"";
}

}  // namespace

void MapFields::SetStatusReady() {
  map_x = map_y = map_speed = map_direction = 0;
  map_valid = 1;
  map_status = mapstatus::kReady;
}

void ApplyGpsPosition(MapFields& fields, int frame, const _GpsValEntry& fix, int showInfo, const GroupPlace& place) {
  fields.map_showInfo = showInfo;
  fields.map_valid = fix.valid ? 1 : 0;
  // An invalid fix leaves position, speed and direction at their last values; only map_valid tells
  // the page that they are old.
  if (fix.valid) {
    fields.map_x = fix.longitude;
    fields.map_y = fix.latitude;
    fields.map_speed = fix.speed;
    fields.map_direction = fix.course;
  }
  if (place.groupFirstRow < 0 || place.currentIndex < 0) {
    fields.map_jpg_num = 0;
  } else {
    // Without a group this branch is skipped and m_recMidindx keeps its former value. Inside one,
    // frame 120 after 900 earlier frames gives map_jpg_num 1020, while map_rel_jpg_num stays 120.
    fields.m_recMidindx = place.currentIndex - place.groupFirstRow;
    fields.map_jpg_num = uint32_t(frame) + place.framesBefore;
  }
  fields.map_rel_jpg_num = uint32_t(frame);
  // This must come after the fields are filled, since it overwrites the position just stored. It
  // works once: the status becomes ready here, so the next update takes the other branch and sets
  // running. The frame numbers and m_recMidindx are kept.
  if (fields.map_status == mapstatus::kSetMark) {
    // the first position of another recording is placed without panning
    fields.map_x = fields.map_y = fields.map_speed = fields.map_direction = 0;
    fields.map_valid = 1;
    fields.map_status = mapstatus::kReady;
  } else {
    fields.map_status = mapstatus::kRunning;
  }
}

std::string FieldsScript(const MapFields& f) {
  std::string values = "{";
  auto add = [&values](const char* name, const std::string& text) {
    // The size is 1 while only the opening brace is there, so the first pair gets no comma.
    if (values.size() > 1) values += ",";
    values += Quoted(name) + ":" + Quoted(text);
  };
  add("map_showInfo", Format("%d", f.map_showInfo));
  add("map_valid", Format("%d", f.map_valid));
  add("map_x", Double(f.map_x));
  add("map_y", Double(f.map_y));
  add("map_speed", Double(f.map_speed));
  add("map_direction", Double(f.map_direction));
  add("map_jpg_num", Format("%lu", static_cast<unsigned long>(f.map_jpg_num)));
  add("map_rel_jpg_num", Format("%lu", static_cast<unsigned long>(f.map_rel_jpg_num)));
  add("map_status", f.map_status);
  add("m_language", Format("%lu", static_cast<unsigned long>(f.m_language)));
  add("m_map_number", Format("%d", f.m_map_number));
  add("flag_draw", Format("%d", f.flag_draw));
  add("start_lat", Double(f.start_lat));
  add("start_lng", Double(f.start_lng));
  add("m_recMidindx", Format("%d", f.m_recMidindx));
  values += "}";
  // The function wrapper keeps f, k and e out of the page's global names. An element is looked for
  // by id first, then as the first one with that name.
  return "(function(f){for(var k in f){var e=document.getElementById(k)||document.getElementsByName(k)[0];"
         "if(e)e.value=f[k];}})(" + values + ");";
}

std::string CreateGridLineScript(int recordingIndex, bool startsAtBeginning, bool freePosition) {
  return Format("CreateGridLine(%d, %s, %s)", recordingIndex, startsAtBeginning ? "true" : "false",
                freePosition ? "true" : "false");
}

std::string AddCrashPosScript(int code, double levelX, double levelY, double levelZ, int group, int recording, int frame,
                              double latitude, double longitude, int valid, double speed, double course) {
  // The strings returned by Fixed are temporaries that live until the end of this full expression,
  // so their c_str pointers hold during the Format call.
  return Format("AddCrashPos(%d,%s,%s,%s,%d,%d,%d,%s,%s,%d,%s,%s)", code, Fixed(levelX).c_str(),
                Fixed(levelY).c_str(), Fixed(levelZ).c_str(), group, recording, frame, Fixed(latitude).c_str(),
                Fixed(longitude).c_str(), valid, Fixed(speed).c_str(), Fixed(course).c_str());
}

std::string GetCrashPosScript(int frame, int direction) { return Format("GetCrashPos(%d, %d)", frame, direction); }

// Stricter than the script language: a dollar sign or a letter outside ASCII is refused too. The
// plain range tests do not depend on the locale.
bool IsScriptName(const std::string& name) {
  if (name.empty() || (name[0] >= '0' && name[0] <= '9')) return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

}  // namespace toolbox
