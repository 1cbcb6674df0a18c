/*
 * Turns acceleration samples and the user-data entries beside them into mark codes. ReadThresholds
 * fills the shared state from the first entry, the detectors compare samples with it, and the
 * entry kinds test a tagged flag byte. AxisMark and KindMark put the edge rule over both; MarksAt
 * and CollectCrashPoints walk the same detector tables, one for drawing and one for the map.
 * Thresholds must be read before marks are asked for, or the state's current values decide.
 */
#include "toolbox/core/GSensorMarks.h"

#include <cmath>

#include "platform/Utf16.h"

namespace toolbox {

namespace {

// Indexed by mark code, so the order must follow the kMark constants.
constexpr platform::COLORREF kMarkColours[kMarkCodes] = {0x0000FF, 0x00FF00, 0x00FF00, 0xFF8080, 0xFF8080,
                                                          0xFFFFFF, 0x00FFFF, 0xFF00FF, 0xFFFF00, 0x4F76AA};

// Raw thresholds are 1/512 G; 16 / 8192 turns them into G.
constexpr double kThresholdScale = 16.0 / 8192.0;
// A user-data flag is set when its byte is the character '1' or any higher byte value.
constexpr uint8_t kFlagSet = '1';

struct TaggedFlag {
  size_t tag;   // two letters here
  char a, b;
  size_t flag;  // the flag byte
};
constexpr TaggedFlag kManualLock{32, 'M', 'L', 34};
constexpr TaggedFlag kEmergency{52, 'E', 'L', 54};
constexpr TaggedFlag kAssist[3] = {{40, 'D', 'H', 42}, {44, 'D', 'A', 46}, {48, 'D', 'B', 50}};
constexpr int kAssistCodes[3] = {kMarkAssistSteering, kMarkAssistAccel, kMarkAssistBrake};

bool HasTag(const UserDataEntry& entry, size_t at, char a, char b) {
  return entry.bytes && at + 1 < entry.size && entry.bytes[at] == uint8_t(a) && entry.bytes[at + 1] == uint8_t(b);
}

bool FlagSet(const UserDataEntry& entry, const TaggedFlag& f) {
  return HasTag(entry, f.tag, f.a, f.b) && f.flag < entry.size && entry.bytes[f.flag] >= kFlagSet;
}

// Four characters as a decimal integer: leading blanks and a sign, then digits; none gives 0.
int FourDigits(const UserDataEntry& entry, size_t at) {
  size_t i = at, end = at + 4;
  if (end > entry.size) return 0;
  while (i < end && entry.bytes[i] == ' ') ++i;
  bool negative = false;
  if (i < end && (entry.bytes[i] == '+' || entry.bytes[i] == '-')) negative = entry.bytes[i++] == '-';
  int value = 0;
  for (; i < end && entry.bytes[i] >= '0' && entry.bytes[i] <= '9'; ++i) value = value * 10 + (entry.bytes[i] - '0');
  return negative ? -value : value;
}

}  // namespace

platform::COLORREF MarkColour(int code) { return code >= 0 && code < kMarkCodes ? kMarkColours[code] : 0xFFFFFF; }

// One instance is made on the first call and handed out by reference, so a change made by one
// caller shows to all.
GSensorShared& SharedGSensorState() {
  static GSensorShared state;
  return state;
}

int DetectX(const GSENSOR_GRAPHENTRY& s, const CrashMarkFlags& flags, const GSensorShared& state) {
  return flags.x && std::fabs(s.x) >= state.thresholdX ? kMarkSteering : kMarkNone;
}

// The sign test is strict, so a sample of exactly 0 gets no mark even at a threshold of -1,
// whereas DetectX would mark it.
int DetectY(const GSENSOR_GRAPHENTRY& s, const CrashMarkFlags& flags, const GSensorShared& state) {
  if (flags.yAcceleration && std::fabs(s.y) >= state.thresholdY && s.y < 0) return kMarkAcceleration;
  if (flags.yBraking && std::fabs(s.y) >= state.thresholdY && s.y > 0) return kMarkBraking;
  return kMarkNone;
}

int DetectZ(const GSENSOR_GRAPHENTRY& s, const CrashMarkFlags& flags, const GSensorShared& state) {
  const bool over = std::fabs(s.z) >= state.thresholdZ;
  if (flags.zFirst && over && (state.zSign ? s.z < 0 : s.z > 0)) return kMarkDescent;
  if (flags.zSecond && over && (state.zSign ? s.z > 0 : s.z < 0)) return kMarkRise;
  return kMarkNone;
}

int ManualLockMark(const UserDataEntry& entry, const CrashMarkFlags& flags) {
  return flags.manualLock && FlagSet(entry, kManualLock) ? kMarkManualLock : kMarkNone;
}

int EmergencyStopMark(const UserDataEntry& entry, const CrashMarkFlags& flags) {
  return flags.emergencyStop && FlagSet(entry, kEmergency) ? kMarkEmergency : kMarkNone;
}

int DriveAssistMark(const UserDataEntry& entry, const CrashMarkFlags& flags) {
  if (!flags.driveAssist) return kMarkNone;
  // An entry with several assist flags set yields just the first in table order: DH, then DA, then
  // DB.
  for (int k = 0; k < 3; ++k)
    if (FlagSet(entry, kAssist[k])) return kAssistCodes[k];
  return kMarkNone;
}

UserDataEntry EntryOfSample(const GSENSOR_GRAPHENTRY& sample, const MarkSources& sources) {
  // Guards the division, and the call through an empty std::function, which would throw.
  if (sources.fps == 0 || !sources.entries) return {};
  // Whole seconds: frame 95 at 30 frames per second uses entry 3.
  return sources.entries(int(sample.time / sources.fps));
}

namespace {

// Whether an axis gives a mark at sample i under the edge rule.
int AxisMark(Detector detect, const GSENSOR_GRAPHENTRY* samples, int i, const MarkSources& sources,
             const GSensorShared& state) {
  int code = detect(samples[i], sources.flags, state);
  if (code == kMarkNone) return kMarkNone;
  // The previous sample is judged afresh instead of being remembered, so the answer for i does not
  // depend on which samples were asked about before. A change from acceleration straight to
  // braking gives two different codes and so a second mark.
  if (i > 0 && detect(samples[i - 1], sources.flags, state) == code) return kMarkNone;
  return code;
}

int KindMark(EntryMark kind, const GSENSOR_GRAPHENTRY* samples, int i, const MarkSources& sources) {
  int code = kind(EntryOfSample(samples[i], sources), sources.flags);
  if (code == kMarkNone) return kMarkNone;
  // Neighbouring samples of the same second share an entry and so a code; a mark can fall only on
  // the first of them.
  if (i > 0 && kind(EntryOfSample(samples[i - 1], sources), sources.flags) == code) return kMarkNone;
  return code;
}

}  // namespace

std::vector<int> MarksAt(const GSENSOR_GRAPHENTRY* samples, int i, const MarkSources& sources,
                         const GSensorShared& state) {
  // An axis mark hides the user-data kinds at this sample; CollectCrashPoints reports both.
  for (Detector detect : kDetectors) {
    int code = AxisMark(detect, samples, i, sources, state);
    if (code != kMarkNone) return {code};
  }
  std::vector<int> codes;
  for (EntryMark kind : kEntryMarks) {
    int code = KindMark(kind, samples, i, sources);
    if (code != kMarkNone) codes.push_back(code);
  }
  return codes;
}

std::vector<CPSET> CollectCrashPoints(const GSENSOR_GRAPHENTRY* samples, int count, const MarkSources& sources,
                                      const GSensorShared& state) {
  std::vector<CPSET> points;
  // Points come out in ascending sample order, at most six for one sample: one per detector and
  // one per kind.
  for (int i = 0; i < count; ++i) {
    for (Detector detect : kDetectors) {
      int code = AxisMark(detect, samples, i, sources, state);
      if (code != kMarkNone) points.push_back({i, code});
    }
    for (EntryMark kind : kEntryMarks) {
      int code = KindMark(kind, samples, i, sources);
      if (code != kMarkNone) points.push_back({i, code});
    }
  }
  return points;
}

void ReadThresholds(const UserDataEntry& first, GSensorShared& state) {
  if (HasTag(first, 3, 'G', 'X') && HasTag(first, 10, 'G', 'Y') && HasTag(first, 17, 'G', 'Z')) {
    // The digits 0307 give 307 / 512, about 0.6 G.
    state.thresholdX = FourDigits(first, 5) * kThresholdScale;
    state.thresholdY = FourDigits(first, 12) * kThresholdScale;
    state.thresholdZ = FourDigits(first, 19) * kThresholdScale;
  } else {
    state.thresholdX = state.thresholdY = state.thresholdZ = -1.0;
  }
  // Without the GP tag the Z sign stays as it was.
  if (HasTag(first, 24, 'G', 'P') && first.size > 26) state.zSign = first.bytes[26] == '2';
}

std::string UserDataText(const UserDataEntry& first) {
  constexpr size_t kTextAt = 51, kTextUnits = 8;
  std::u16string text;
  for (size_t u = 0; first.bytes && u < kTextUnits; ++u) {
    size_t at = kTextAt + 2 * u;
    // A short entry ends the text early: 60 bytes hold the units at 51, 53, 55 and 57, but not the
    // one at 59.
    if (at + 1 >= first.size) break;
    char16_t unit = char16_t(first.bytes[at] | (first.bytes[at + 1] << 8));
    if (unit == 0) break;
    text += unit;
  }
  return platform::ToUtf8(text);
}

}  // namespace toolbox
