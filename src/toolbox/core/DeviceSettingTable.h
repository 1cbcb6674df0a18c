// The recorder's device settings as a table compiled into the program: every setting group with its
// choices, their value codes and defaults, and, once a settings image has been parsed into it, the
// current values. Its texts are Japanese; the pair table gives the English text of those that have one.
// The settings image is the byte string the recorder reads from its settings file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "storage/recorder/SettingRecords.h"
#include "platform/LangId.h"

namespace toolbox {

// Fixed places of the settings image.
constexpr size_t kHiddenGroupOffset = 9;   // the vehicle type: never written, never read
constexpr size_t kDateOffset = 20;         // year high, year low, month, day
constexpr size_t kTimeOffset = 24;         // hour, minute, second
constexpr size_t kRawValueOffset = 27;     // raw thresholds of the level groups 2 ... 7
constexpr size_t kRawValueGroupShift = 25;  // a level group's raw value lies at its id + 25
constexpr size_t kTextOffset = 33;         // the additional text, 8 UTF-16 code units
constexpr size_t kTextOffsetShift = 6;     // a text row's offset is its group count + 6
constexpr int32_t kDateGroup = 20;
constexpr int32_t kTimeGroup = 21;
constexpr int32_t kTextGroup = 22;
constexpr int32_t kSoundTypeGroup = 11;
constexpr int32_t kRecorderLanguageGroup = 18;

struct SettingTextPair {
  const char* japanese;  // null ends the table
  const char* english;
};

// The table as compiled in (166 records in 23 groups, then the end record).
SettingTable CompiledSettingTable();

// The process-wide table the tool box's settings list shows; the parser changes it in place.
extern SettingTable g_SettingTable;
extern const SettingTextPair g_SettingTextPairs[];

// The image's length: per record 1 for a date or time part, 16 for a text, 2 on a level group's first
// record and 1 on the first record of any other group.
size_t GetDeviceSettingImageSize(const SettingTable& table = g_SettingTable);

// Stores one value into group id: a date or time part (part 0, 1, ...) or a number takes bytes[0] as
// its value code, a text its first 16 bytes (missing ones 0), any other group marks as current the
// choice whose value code is bytes[0]. A group or part the table does not hold changes nothing.
void SetSettingValue(int32_t id, int part, std::span<const uint8_t> bytes,
                     SettingTable& table = g_SettingTable);
// A nonzero byte becomes the raw value of the level group whose raw value lies at position.
void SetSettingRawValue(size_t position, uint8_t byte, SettingTable& table = g_SettingTable);
// Stores an image (or as much of one as length holds) into the table.
void ParseDeviceSettingImage(const uint8_t* bytes, size_t length, SettingTable& table = g_SettingTable);

// A table text in a UI language: unchanged in Japanese, else the English text of its pair, or
// unchanged when it has none.
std::string TranslateSettingText(const std::string& text, platform::LANGID language);

}  // namespace toolbox
