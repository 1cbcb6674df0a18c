/*
 * Holds the recorder's settings as a flat table, one record per choice or part, with the records
 * of a group side by side and an end record last. CompiledSettingTable writes the defaults through
 * TableBuilder, and g_SettingTable starts as that table. ParseDeviceSettingImage walks a settings
 * image byte by byte and, by offset, hands each byte to SetSettingValue or SetSettingRawValue,
 * which change the records in place. The image's size is worked out from the same records, and the
 * Japanese texts double as keys for their English translation.
 */
#include "toolbox/core/DeviceSettingTable.h"

#include <algorithm>
#include <cstring>


namespace toolbox {
namespace {


constexpr uint8_t kLevelCount = 16;
constexpr uint8_t kLevelDefault = 8;
constexpr uint8_t kRawValueDefault = 200;  // 2.00 G
constexpr int kTimeZoneCount = 25;         // -12:00 ... +12:00
constexpr uint8_t kTimeZoneDefault = 21;   // +9:00
// This group's records are marked as not shown and its byte is skipped when an image is parsed,
// but it still takes one byte in the image's size.
constexpr int32_t kHiddenGroup = 9;

// One group as it is written down: its id, kind and name, then its choices.
struct Choice {
  // The text is kept as a pointer, so it must outlive the table; string literals do.
  const char* text;
  uint8_t code;
  bool default0, default1;
};

class TableBuilder {
 public:
  void Group(int32_t id, SettingKind kind, const char* name, std::initializer_list<Choice> choices) {
    bool first = true;
    for (const Choice& c : choices) {
      sSETTINGELEM e;
      e.id = id;
      e.kind = kind;
      e.defaultMode0 = c.default0;
      e.defaultMode1 = c.default1;
      // Only the first record of a call carries the group's name; the others get an empty one.
      e.name = first ? name : "";
      e.choiceText = c.text;
      e.valueCode = c.code;
      e.shown = id == kHiddenGroup ? 0 : 1;
      e.secondList = id == kHiddenGroup ? 0 : 1;
      table_.push_back(e);
      first = false;
    }
  }
  // A level group: "1" ... "16", then the raw-value choice.
  void LevelGroup(int32_t id, const char* name) {
    static const char* const kLevelTexts[kLevelCount] = {"1", "2",  "3",  "4",  "5",  "6",  "7",  "8",
                                                         "9", "10", "11", "12", "13", "14", "15", "16"};
    for (uint8_t level = 1; level <= kLevelCount; ++level) {
      const bool isDefault = level == kLevelDefault;
      // Each level is a call of its own, so the name is passed for level 1 only; otherwise all 16
      // records would carry it.
      Group(id, kSettingLevel, level == 1 ? name : "", {{kLevelTexts[level - 1], level, isDefault, isDefault}});
    }
    Group(id, kSettingLevel, "", {{"値設定", kRawValueChoiceCode, false, false}});
    // The default raw value sits on the group's last record, the raw-value choice just added, so
    // this must follow that call.
    table_.back().rawValue = kRawValueDefault;
  }
  // A choice that is offered only while the recorder speaks Japanese.
  void FirstListOnly(const char* text) {
    // Looks only at the records added so far, so the group must come first; a choice with the same
    // text in another group would be changed too.
    for (sSETTINGELEM& e : table_)
      if (std::strcmp(e.choiceText, text) == 0) e.secondList = 0;
  }
  SettingTable Finish() {
    table_.push_back(sSETTINGELEM{});  // the end record
    // The table is moved out, which leaves the builder spent.
    return std::move(table_);
  }

 private:
  SettingTable table_;
};

// "-12:00" ... "0:00" ... "+12:00", whole hours without a leading zero.
const char* TimeZoneText(int index) {
  // The index is the offset from UTC plus 12: 0 is "-12:00", 12 is "0:00" and 21 is "+9:00". It is
  // not checked and must lie in 0 ... 24.
  static const char* const kTexts[kTimeZoneCount] = {
      "-12:00", "-11:00", "-10:00", "-9:00", "-8:00", "-7:00", "-6:00", "-5:00", "-4:00",
      "-3:00",  "-2:00",  "-1:00",  "0:00",  "+1:00", "+2:00", "+3:00", "+4:00", "+5:00",
      "+6:00",  "+7:00",  "+8:00",  "+9:00", "+10:00", "+11:00", "+12:00"};
  return kTexts[index];
}

// The first record of group id, or end.
SettingTable::iterator FirstOfGroup(SettingTable& table, int32_t id) {
  // The second test keeps a search for kSettingEndId from returning the end record as if it were a
  // group.
  return std::find_if(table.begin(), table.end(),
                      [id](const sSETTINGELEM& e) { return e.id == id && e.id != kSettingEndId; });
}

}  // namespace

// For the choice and level groups the id is also the offset of the group's byte in the image, and
// a choice's code is the value of that byte. Renumbering a group or a code therefore changes how
// existing images are read.
SettingTable CompiledSettingTable() {
  TableBuilder t;
  t.Group(0, kSettingChoice, "録画画素数", {{"1280×720(HD)", 0, true, true}, {"640×360(SD)", 1, false, false}});
  t.Group(1, kSettingChoice, "フレームレート",
          {{"30 fps", 0, true, true}, {"15 fps", 1, false, false}, {"10 fps", 2, false, false}});
  t.LevelGroup(2, "LOCK感度設定（X軸レベル）");
  t.LevelGroup(3, "LOCK感度設定（Y軸レベル）");
  t.LevelGroup(4, "LOCK感度設定（Z軸レベル）");
  t.LevelGroup(5, "ドライブアシスト感度設定（アクセル）");
  t.LevelGroup(6, "ドライブアシスト感度設定（ブレーキ）");
  t.LevelGroup(7, "ドライブアシスト感度設定（ハンドル）");
  t.Group(8, kSettingChoice, "ドライブアシスト設定", {{"On", 0, true, true}, {"Off", 1, false, false}});
  t.Group(kHiddenGroup, kSettingChoice, "車種設定", {{"普通車", 0, true, true}, {"大型車", 1, false, false}});
  t.Group(10, kSettingChoice, "取付設定", {{"前向き", 0, true, true}, {"後向き", 1, false, false}});
  // The one group whose two defaults differ: 音声 is the first default, but it is taken off the
  // second list just below, so the second default is Beep音.
  t.Group(kSoundTypeGroup, kSettingChoice, "音声設定",
          {{"音声", 0, true, false}, {"Beep音", 1, false, true}, {"操作音", 2, false, false}, {"Off", 3, false, false}});
  t.FirstListOnly("音声");
  t.Group(12, kSettingChoice, "録音", {{"On", 0, true, true}, {"Off", 1, false, false}});
  t.Group(13, kSettingChoice, "録画オートスタート", {{"On", 0, true, true}, {"Off", 1, false, false}});
  t.Group(14, kSettingChoice, "セキュリティモード", {{"On", 0, false, false}, {"Off", 1, true, true}});
  t.Group(15, kSettingChoice, "ビデオ出力設定", {{"NTSC", 0, true, true}, {"PAL", 1, false, false}});
  t.Group(16, kSettingChoice, "50/60Hz切替", {{"50 Hz", 0, true, true}, {"60 Hz", 1, false, false}});
  t.Group(17, kSettingChoice, "LOCK後録画継続時間",
          {{"5 秒", 0, true, true}, {"10 秒", 1, false, false}, {"15 秒", 2, false, false}, {"OFF", 3, false, false}});
  t.Group(kRecorderLanguageGroup, kSettingChoice, "言語", {{"日本語", 0, true, true}, {"English", 1, false, false}});
  // One call per zone, all with the same id, so they form a single group of 25 records; the name
  // goes with the first only.
  for (int i = 0; i < kTimeZoneCount; ++i) {
    const bool isDefault = i == kTimeZoneDefault;
    t.Group(19, kSettingChoice, i == 0 ? "GPSタイムゾーン" : "",
            {{TimeZoneText(i), static_cast<uint8_t>(i), isDefault, isDefault}});
  }
  // 2012-01-01 00:00:00: the year 2012 is 7 x 256 + 220
  t.Group(kDateGroup, kSettingDatePart, "日付設定",
          {{"年（上位）", 7, false, false}, {"年（下位）", 220, false, false}, {"月", 1, false, false}, {"日", 1, false, false}});
  t.Group(kTimeGroup, kSettingTimePart, "時刻設定", {{"時", 0, false, false}, {"分", 0, false, false}, {"秒", 0, false, false}});
  t.Group(kTextGroup, kSettingText, "付加情報", {{"", 0, false, false}});
  return t.Finish();
}

// Built during static initialization, so the initializer of a global in another source file must
// not count on it being filled.
SettingTable g_SettingTable = CompiledSettingTable();

// The Japanese side must match the table's text byte for byte, full-width brackets included, or
// the text stays untranslated. The null pair at the end stops the search.
const SettingTextPair g_SettingTextPairs[] = {
    {"表示設定", "view mode"},
    {"メインカメラ", "main camera"},
    {"サブカメラ", "sub camera"},
    {"640×360(SD)", "640×360(SD)"},
    {"サブカメラのみ", "sub camera only"},
    {"録画画素数", "recording quality"},
    {"1280×720(HD)", "1280×720(HD)"},
    {"フレームレート", "frame rate"},
    {"LOCK感度設定（X軸レベル）", "LOCK sensitivity(X:left/right)"},
    {"LOCK感度設定（Y軸レベル）", "LOCK sensitivity(Y:forward/backward)"},
    {"LOCK感度設定（Z軸レベル）", "LOCK sensitivity(Z:upper/lower)"},
    {"ドライブアシスト感度設定（アクセル）", "Drive Assist sensitivity(aceleration)"},
    {"ドライブアシスト感度設定（ブレーキ）", "Drive Assist sensitivity(braking)"},
    {"ドライブアシスト感度設定（ハンドル）", "Drive Assist sensitivity(handling)"},
    {"ドライブアシスト設定", "Drive Assist"},
    {"車種設定", "vehicle type"},
    {"普通車", "standard"},
    {"大型車", "large"},
    {"取付設定", "attachment direction"},
    {"前向き", "forward"},
    {"後向き", "backward"},
    {"値設定", "raw value"},
    {"音声設定", "sound type"},
    {"音声", "voice"},
    {"Beep音", "Beep sound"},
    {"操作音", "operation sound"},
    {"録音", "sound recording"},
    {"録画オートスタート", "automatically start shooting"},
    {"セキュリティモード", "secure mode"},
    {"ビデオ出力設定", "video output type"},
    {"50/60Hz切替", "50/60Hz AC power supply"},
    {"LOCK後録画継続時間", "continue recording after lock trigger"},
    {"5 秒", "5 sec"},
    {"10 秒", "10 sec"},
    {"15 秒", "15 sec"},
    {"言語", "language"},
    {"日本語", "Japanese"},
    {"GPSタイムゾーン", "GPS time zone setup"},
    {"日付設定", "date setup"},
    {"時刻設定", "time setup"},
    {"LOCK値（X軸）", "LOCK raw value(X)"},
    {"LOCK値（Y軸）", "LOCK raw value(Y)"},
    {"LOCK値（Z軸）", "LOCK raw value(Z)"},
    {"付加情報", "additional info"},
    {nullptr, nullptr},
};

// Choice and level groups count once, at their first record, while date and time parts count one
// by one. The compiled table gives 14 bytes for the choice groups, 12 for the six level groups, 4
// for the date and 3 for the time: 33 plus kSettingTextBytes.
size_t GetDeviceSettingImageSize(const SettingTable& table) {
  size_t size = 0;
  // No group has this id, so the first record counts as the start of a new group.
  int32_t previous = kSettingEndId;
  for (const sSETTINGELEM& e : table) {
    if (e.id == kSettingEndId) break;
    const bool firstOfGroup = e.id != previous;
    previous = e.id;
    switch (e.kind) {
      case kSettingDatePart:
      case kSettingTimePart: size += 1; break;
      case kSettingText: size += kSettingTextBytes; break;
      case kSettingLevel: size += firstOfGroup ? 2 : 0; break;
      default: size += firstOfGroup ? 1 : 0; break;
    }
  }
  return size;
}

// What a byte means depends on the kind of the group's first record. An unknown group or an empty
// span changes nothing, and part matters only for dates and times.
void SetSettingValue(int32_t id, int part, std::span<const uint8_t> bytes, SettingTable& table) {
  auto first = FirstOfGroup(table, id);
  if (first == table.end() || bytes.empty()) return;
  switch (first->kind) {
    case kSettingDatePart:
    case kSettingTimePart: {
      // only a part the group holds
      if (part < 0 || part >= std::distance(first, table.end())) return;
      auto record = first + part;
      // The range check above reaches to the table's end, so the id is compared as well: part 4 of
      // the date group would land on the hour of the time group behind it.
      if (record->id == id) record->valueCode = bytes[0];
      return;
    }
    case kSettingNumber: first->valueCode = bytes[0]; return;
    case kSettingText:
      // Zeroed first, so a shorter text leaves nothing of the earlier one behind it.
      first->text.fill(0);
      std::copy_n(bytes.begin(), std::min(bytes.size(), first->text.size()), first->text.begin());
      return;
    default:
      // Selects the record with that code and clears the rest of the group: byte 2 in group 1
      // selects "10 fps". A code that no record has leaves the group with nothing selected.
      for (auto e = first; e != table.end() && e->id == id; ++e) e->current = e->valueCode == bytes[0] ? 1 : 0;
      return;
  }
}

void SetSettingRawValue(size_t position, uint8_t byte, SettingTable& table) {
  // A zero byte means that no raw value was stored, as WriteRow writes it for a plain level, so
  // the table's value stays. The second test keeps the unsigned subtraction below from wrapping.
  if (byte == 0 || position < kRawValueGroupShift) return;
  const auto id = static_cast<int32_t>(position - kRawValueGroupShift);
  // The value goes to all 17 records of the level group; a position that belongs to a group of
  // another kind changes nothing.
  for (sSETTINGELEM& e : table)
    if (e.id == id && e.kind == kSettingLevel) e.rawValue = byte;
}

// The offsets must rise in the order date, time, raw values, text, since each branch relies on the
// ones before it having failed. An image that ends early leaves the remaining settings as they
// were.
void ParseDeviceSettingImage(const uint8_t* bytes, size_t length, SettingTable& table) {
  if (!bytes) return;
  for (size_t i = 0; i < length; ++i) {
    const std::span<const uint8_t> at(bytes + i, 1);
    // The hidden group keeps its table value whatever the image holds.
    if (i == kHiddenGroupOffset) continue;
    if (i < kDateOffset) {
      SetSettingValue(static_cast<int32_t>(i), -1, at, table);
    } else if (i < kTimeOffset) {
      SetSettingValue(kDateGroup, static_cast<int>(i - kDateOffset), at, table);
    } else if (i < kRawValueOffset) {
      SetSettingValue(kTimeGroup, static_cast<int>(i - kTimeOffset), at, table);
    } else if (i < kTextOffset) {
      SetSettingRawValue(i, bytes[i], table);
    } else {
      // the text, as much of it as the buffer holds; nothing behind it is read
      SetSettingValue(kTextGroup, -1, std::span<const uint8_t>(bytes + i, std::min(length - i, kSettingTextBytes)),
                      table);
      return;
    }
  }
}

std::string TranslateSettingText(const std::string& text, platform::LANGID language) {
  // Any language other than Japanese gets the English text. A text without a pair, such as "30
  // fps", comes back unchanged.
  if (language == platform::kLangJapanese) return text;
  for (const SettingTextPair* p = g_SettingTextPairs; p->japanese; ++p)
    if (text == p->japanese) return p->english;
  return text;
}

}  // namespace toolbox
