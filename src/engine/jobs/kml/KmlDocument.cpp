/*
 * Builds a KML file line by line through a buffered C stream. Create writes everything up to the
 * opening coordinates tag, WriteFix adds to that list and Close ends it, so the calls must come in
 * that order. Write errors gather in m_bFailed, and Close alone reports them.
 */
#include "engine/jobs/kml/KmlDocument.h"

#include <charconv>
#include <cstdio>
#include <cstdint>

namespace {

// The length of the UTF-8 sequence that starts text at i, or 0 when none does.
size_t Utf8SequenceAt(std::string_view text, size_t i) {
  // Plain char may be signed; without the cast 0xC2 could come out negative and pass as ASCII.
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
  const uint8_t lead = byte(i);
  size_t length = 0;
  uint32_t value = 0;
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) length = 2, value = lead & 0x1F;
  else if (lead >= 0xE0 && lead <= 0xEF) length = 3, value = lead & 0x0F;
  else if (lead >= 0xF0 && lead <= 0xF4) length = 4, value = lead & 0x07;
  else return 0;
  // The caller keeps i below text.size(), so the subtraction cannot wrap; a sequence cut off by
  // the end counts as none.
  if (text.size() - i < length) return 0;
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: E2 82 AC gives 2, then 0x82, then 0x20AC.
    value = value << 6 | (byte(i + k) & 0x3F);
  }
  // overlong forms, surrogates and values beyond Unicode are no text
  static constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  // E0 80 80 decodes to 0, below the 0x800 that three bytes must reach, and is rejected.
  if (value < kLeast[length] || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) return 0;
  return length;
}

// The "%f" form: six decimals, a point, no grouping, in any locale.
std::string Fixed6(double value) {
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
  // to_chars adds no terminating zero, so result.ptr marks the end; 13.5 becomes 13.500000.
  return std::string(text, result.ptr);
}

}  // namespace

std::string EscapeXmlText(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    const size_t length = Utf8SequenceAt(text, i);
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (length == 0 || (static_cast<uint8_t>(c) < 0x20 && c != '\t')) out += '?';
    else out.append(text.substr(i, length));
    // A bad byte costs one step only, so decoding starts afresh at the byte after it.
    i += length == 0 ? 1 : length;
  }
  return out;
}

KmlDocument::~KmlDocument() {
  if (!m_file) return;
  std::fclose(m_file);
  std::remove(m_path.c_str());  // never closed: its closing lines are missing
}

void KmlDocument::Line(std::string_view text) {
  if (std::fwrite(text.data(), 1, text.size(), m_file) != text.size() || std::fputs("\r\n", m_file) == EOF)
    m_bFailed = true;
}

bool KmlDocument::Create(const std::string& path, std::string_view name) {
  // Must come before m_path changes, because Close removes a failed document by that path.
  if (m_file) Close();
  m_path = path;
  m_file = std::fopen(path.c_str(), "wbe");
  if (!m_file) return false;
  m_bFailed = false;
  const std::string text = EscapeXmlText(name);
  Line(R"(<?xml version="1.0" encoding="UTF-8"?>)");
  Line(std::string("<kml xmlns='") + kKmlNamespace + "'>");
  Line("<Document>");
  Line("<Folder>");
  Line("<Placemark>");
  Line("<visibility>1</visibility>");
  Line("<name>" + text + "</name>");
  Line("<description>" + text + "</description>");
  Line("<Style>");
  Line("<IconStyle>");
  Line("<Icon>");
  Line(std::string("<href>") + kKmlIconAddress + "</href>");
  Line("<w>48</w>");
  Line("<h>48</h>");
  Line("</Icon>");
  Line("</IconStyle>");
  Line("<geomScale>10</geomScale>");
  Line("<geomColor>ff0045ff</geomColor>");
  Line("</Style>");
  Line("<LineString>");
  Line("<coordinates>");
  return true;
}

void KmlDocument::WriteFix(double longitude, double latitude) {
  if (!m_file) return;
  Line(Fixed6(longitude) + "," + Fixed6(latitude) + "," + std::to_string(kKmlAltitude));
}

bool KmlDocument::Close() {
  if (!m_file) return true;
  Line("</coordinates>");
  Line("</LineString>");
  Line("</Placemark>");
  Line("</Folder>");
  Line("</Document>");
  Line("</kml>");
  // Buffered lines may reach the disk only here, so a full disk can first show as a failed fclose.
  const bool closed = std::fclose(m_file) == 0;
  m_file = nullptr;
  if (closed && !m_bFailed) return true;
  std::remove(m_path.c_str());
  return false;
}
