// The records of the device settings that the typed settings list shows and edits: one record of the
// settings table (a choice of a setting group, or one part of the date or the time), the value the
// list hands back for one of its rows, and one sound-type choice. Plain data: the tool box's Qt-free
// settings table and image and the settings list control both use them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// What a setting group is edited with.
enum SettingKind : uint32_t {
  kSettingCheck = 0,       // a check box (ticked = value code 0)
  kSettingChoice = 1,      // a choice list
  kSettingDatePart = 2,    // one part of the date
  kSettingTimePart = 3,    // one part of the time
  kSettingNumber = 4,      // a number edit
  kSettingText = 5,        // a text of 8 UTF-16 code units (16 bytes)
  kSettingLevel = 6,       // a level choice whose last choice takes a raw threshold
};
constexpr int32_t kSettingEndId = -1;      // the id of the table's end record
constexpr int32_t kSettingUnknownKind = -1;  // the kind a row reads back with outside 0 ... 6
constexpr size_t kSettingTextBytes = 16;

// One record of the settings table. The records of a group are consecutive, its first one carries the
// group's name, and the table ends with a record whose id is kSettingEndId. Texts are UTF-8.
struct sSETTINGELEM {
  int32_t id = kSettingEndId;  // the setting group
  uint32_t kind = 0;
  uint32_t defaultMode0 = 0;   // the default while the recorder speaks Japanese
  uint32_t defaultMode1 = 0;   // the default while it speaks English
  uint32_t current = 0;        // the chosen value (set by the parser and by the list)
  const char* name = "";       // the group's title, on its first record only
  const char* choiceText = "";  // this choice's text (a date or time part: the part's name)
  uint8_t valueCode = 0;       // the byte of this choice in the image; a date or time part's value
  uint32_t shown = 1;          // 0 leaves the whole group out of the list
  uint8_t rawValue = 0;        // a level group's raw threshold x 100 on its raw-value choice
  std::array<uint8_t, kSettingTextBytes> text{};  // a text group's current value, kept by value
  uint32_t secondList = 0;     // sound type: also offered while the recorder speaks English
};

using SettingTable = std::vector<sSETTINGELEM>;

// The value of one row of the list. Fields that do not apply to the row's kind are 0.
struct sSETTINGVALUE {
  uint32_t index = 0;    // offset of the row's bytes in the settings image
  uint32_t id = 0;       // the setting group
  int32_t kind = kSettingUnknownKind;
  uint32_t check = 0;    // a check box's state
  uint32_t data = 0;     // the chosen choice's value code
  std::string text;      // an edit's text (UTF-8); a level row's raw value x 100 in decimal
  std::array<uint8_t, 4> date{};  // year high, year low, month, day; zeros when no date is chosen
  std::array<uint8_t, 3> time{};  // hour, minute, second; zeros when no time is chosen
};

// One sound-type choice.
struct sVOICESETELEM {
  std::string text;
  uint8_t valueCode = 0;
  uint8_t isDefault = 0;
};

// The value code a raw-value choice carries.
constexpr uint8_t kRawValueChoiceCode = 17;
