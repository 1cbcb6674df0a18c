// What the acceleration graph marks on a recording: threshold crossings of the three axes and the
// events its user data notes (manual lock, emergency stop, drive assist), each once at the start of a
// run; the thresholds and the text that the user data carries; and the state the graph's functions
// share (one set for the process: the tool box's axis check boxes set the show flags).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Color.h"

namespace toolbox {

// The graph's own form of a sample: the axes in G and the frame.
struct GSENSOR_GRAPHENTRY {
  double x = 0, y = 0, z = 0;
  uint16_t time = 0;
};

// One crash point collected for the map: a sample index and its mark code.
struct CPSET {
  int32_t index = 0;
  int32_t code = 0;
};

// Mark codes, shared with the map page.
constexpr int kMarkNone = -1;
constexpr int kMarkSteering = 0;       // X axis
constexpr int kMarkAcceleration = 1;   // Y axis, negative
constexpr int kMarkBraking = 2;        // Y axis, positive
constexpr int kMarkDescent = 3;        // Z axis
constexpr int kMarkRise = 4;           // Z axis
constexpr int kMarkManualLock = 5;     // user data "ML"
constexpr int kMarkEmergency = 6;      // user data "EL"
constexpr int kMarkAssistSteering = 7; // user data "DH"
constexpr int kMarkAssistAccel = 8;    // user data "DA"
constexpr int kMarkAssistBrake = 9;    // user data "DB"
constexpr int kMarkCodes = 10;

// The colour of each mark's line (COLORREF, 0x00BBGGRR).
platform::COLORREF MarkColour(int code);

// The main window's switches of the mark kinds: X, Y acceleration, Y braking, the two Z kinds,
// manual lock, emergency stop, and drive assist.
struct CrashMarkFlags {
  bool x = true, yAcceleration = true, yBraking = true, zFirst = true, zSecond = true;
  bool manualLock = true, emergencyStop = true, driveAssist = true;
};

// State the graph's functions share.
struct GSensorShared {
  int searchIndex = -1;  // drawn sample at the playback position
  int cursorX = 20;
  bool showX = true, showY = true, showZ = true;
  double thresholdX = 0.6, thresholdY = 0.6, thresholdZ = 0.6;  // G
  bool zSign = false;    // swaps the meaning of the Z sign
  bool descriptionReady = false, samplesReady = false;
  int savedX = 20, savedIndex = 0;  // anchor of the scrolling drawing
};
GSensorShared& SharedGSensorState();

// A user-data entry's bytes; an empty span when there is none. Entries are read only within their
// size, so a short entry gives no mark and no text.
struct UserDataEntry {
  const uint8_t* bytes = nullptr;
  size_t size = 0;
};
using UserDataEntries = std::function<UserDataEntry(int index)>;

// The axis detectors (kMarkNone: no mark).
int DetectX(const GSENSOR_GRAPHENTRY& sample, const CrashMarkFlags& flags, const GSensorShared& state);
int DetectY(const GSENSOR_GRAPHENTRY& sample, const CrashMarkFlags& flags, const GSensorShared& state);
int DetectZ(const GSENSOR_GRAPHENTRY& sample, const CrashMarkFlags& flags, const GSensorShared& state);
using Detector = int (*)(const GSENSOR_GRAPHENTRY&, const CrashMarkFlags&, const GSensorShared&);
constexpr Detector kDetectors[3] = {DetectX, DetectY, DetectZ};

// The user-data kinds of an entry.
int ManualLockMark(const UserDataEntry& entry, const CrashMarkFlags& flags);
int EmergencyStopMark(const UserDataEntry& entry, const CrashMarkFlags& flags);
int DriveAssistMark(const UserDataEntry& entry, const CrashMarkFlags& flags);
using EntryMark = int (*)(const UserDataEntry&, const CrashMarkFlags&);
constexpr EntryMark kEntryMarks[3] = {ManualLockMark, EmergencyStopMark, DriveAssistMark};

// Where the samples' user data comes from: the entries and the recording's frame rate (0: no
// current recording).
struct MarkSources {
  CrashMarkFlags flags;
  UserDataEntries entries;
  unsigned fps = 0;
};

// The user-data entry of a sample (entry time / fps); empty without one.
UserDataEntry EntryOfSample(const GSENSOR_GRAPHENTRY& sample, const MarkSources& sources);

// The marks of sample i under the edge rule (a run gives one mark, at its first sample), for
// drawing: the first axis that qualifies, else each user-data kind that does.
std::vector<int> MarksAt(const GSENSOR_GRAPHENTRY* samples, int i, const MarkSources& sources,
                         const GSensorShared& state);
// The crash points for the map: every axis and every user-data kind that qualifies at each sample.
std::vector<CPSET> CollectCrashPoints(const GSENSOR_GRAPHENTRY* samples, int count, const MarkSources& sources,
                                      const GSensorShared& state);

// The first entry's thresholds ("GX", "GY", "GZ" with four digits each, raw units of 1/512 G) and
// Z sign ("GP" with '2'); thresholds of an entry without them become -1, so every sample meets them.
void ReadThresholds(const UserDataEntry& first, GSensorShared& state);
// The 16 bytes from byte 51 as 8 UTF-16 characters, up to the first zero one, in UTF-8.
std::string UserDataText(const UserDataEntry& first);

}  // namespace toolbox
