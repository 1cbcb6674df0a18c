/*
 * Checks both directions between a table of setting records and the byte image of those settings.
 * Parsing an image marks the current choices of a compiled table and stores date parts, raw values
 * and text in it; building turns value rows into bytes. Both share one layout of 49 bytes: 0-19
 * hold one byte per group, 20-26 the date and time, 27-32 the raw values of groups 2 to 7, and
 * 33-48 the text. The expected offsets therefore depend on the group sizes that the first test
 * pins down.
 */
#include "toolbox/core/DeviceSettingTable.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "toolbox/core/DeviceSettingImage.h"

using namespace toolbox;

namespace {

// Returns pointers into the table itself, so they hold only while that table lives and keeps its
// size. Table order is kept, which lets the tests name a record by its position in the group; an
// unknown id gives an empty list.
std::vector<const sSETTINGELEM*> Group(const SettingTable& table, int32_t id) {
  std::vector<const sSETTINGELEM*> records;
  for (const sSETTINGELEM& e : table)
    if (e.id == id) records.push_back(&e);
  return records;
}

// Gives nullptr when no record of the group is current. A second current record fails the test but
// does not stop the search, so the last one found is returned.
const sSETTINGELEM* Current(const SettingTable& table, int32_t id) {
  const sSETTINGELEM* found = nullptr;
  for (const sSETTINGELEM* e : Group(table, id))
    if (e->current) {
      EXPECT_EQ(found, nullptr) << "two current choices in group " << id;
      found = e;
    }
  return found;
}

// Fills only the fields shared by the row kinds; the test then sets the one its kind reads (data,
// text, check, date or time), and the others keep their defaults.
sSETTINGVALUE Row(uint32_t index, uint32_t id, int32_t kind) {
  sSETTINGVALUE v;
  v.index = index;
  v.id = id;
  v.kind = kind;
  return v;
}

}  // namespace

TEST(DeviceSettingTable, CompiledTableHoldsItsGroupsInOrderAndIsFortyNineBytesOfImage) {
  const SettingTable t = CompiledSettingTable();
  ASSERT_EQ(t.size(), 167u);  // 166 records and the end record
  EXPECT_EQ(t.back().id, kSettingEndId);
  std::map<int32_t, size_t> counts;
  // Starts below the lowest id, so the first record of group 0 counts as the start of a group and
  // must carry a name.
  int32_t previous = -1;
  // The end record is left out: its id is a marker and would add a group to the counts.
  for (size_t i = 0; i + 1 < t.size(); ++i) {
    ASSERT_GE(t[i].id, previous) << "groups ascend";
    const bool first = t[i].id != previous;
    EXPECT_EQ(std::string(t[i].name).empty(), !first) << "only the first record of group " << t[i].id << " is named";
    previous = t[i].id;
    ++counts[t[i].id];
  }
  // These counts add up to the 166 records. Groups 2 to 7 hold 17 choices each, and groups 20 and
  // 21 hold one record per date or time part.
  const std::map<int32_t, size_t> expected = {{0, 2},  {1, 3},  {2, 17}, {3, 17}, {4, 17}, {5, 17}, {6, 17}, {7, 17},
                                              {8, 2},  {9, 2},  {10, 2}, {11, 4}, {12, 2}, {13, 2}, {14, 2}, {15, 2},
                                              {16, 2}, {17, 4}, {18, 2}, {19, 25}, {20, 4}, {21, 3}, {22, 1}};
  EXPECT_EQ(counts, expected);
  // 20 single-byte groups, 4 date bytes, 3 time bytes, 6 raw values and 16 bytes of text make 49.
  EXPECT_EQ(GetDeviceSettingImageSize(t), 49u);
  // A table that holds nothing but one default record has no bytes to store.
  EXPECT_EQ(GetDeviceSettingImageSize(SettingTable{sSETTINGELEM{}}), 0u);
  // the date and time compiled in: 2012-01-01 00:00:00
  std::vector<uint8_t> dateTime;
  for (int32_t g : {20, 21})
    for (const sSETTINGELEM* e : Group(t, g)) dateTime.push_back(e->valueCode);
  // The year takes two records, high byte first: 7 * 256 + 220 = 2012.
  EXPECT_EQ(dateTime, (std::vector<uint8_t>{7, 220, 1, 1, 0, 0, 0}));
  // each level group: "1" ... "16", then the raw value 2.00 on choice 17; default 8 in both modes
  for (int32_t g = 2; g <= 7; ++g) {
    const auto records = Group(t, g);
    for (size_t i = 0; i < records.size(); ++i) {
      EXPECT_EQ(records[i]->valueCode, i + 1);
      EXPECT_EQ(records[i]->rawValue, i == 16 ? 200 : 0);
      EXPECT_EQ(records[i]->defaultMode0, records[i]->valueCode == 8 ? 1u : 0u);
    }
    EXPECT_STREQ(records.back()->choiceText, "値設定");
  }
  // shown and second-list flags
  for (const sSETTINGELEM* e : Group(t, 9)) EXPECT_EQ(e->shown, 0u);
  // Collected as "id:choice" strings in a set, so the comparison does not depend on table order.
  std::set<std::string> onlyFirstList;
  for (size_t i = 0; i + 1 < t.size(); ++i)
    if (!t[i].secondList) onlyFirstList.insert(std::to_string(t[i].id) + ":" + t[i].choiceText);
  EXPECT_EQ(onlyFirstList, (std::set<std::string>{"11:音声", "9:普通車", "9:大型車"}));
  // defaults that differ by mode: the sound type
  const auto sound = Group(t, 11);
  EXPECT_EQ(sound[0]->defaultMode0, 1u);
  EXPECT_EQ(sound[1]->defaultMode1, 1u);
  // Position 21 lies nine records after 0:00 at position 12, which matches +9:00. The parsing test
  // below relies on it when it puts 21 into byte 19.
  EXPECT_EQ(Group(t, 19)[21]->defaultMode0, 1u);
  EXPECT_STREQ(Group(t, 19)[21]->choiceText, "+9:00");
  EXPECT_STREQ(Group(t, 19)[12]->choiceText, "0:00");
}

TEST(DeviceSettingTable, ParsingAnImageStoresCurrentChoicesPartsRawValuesAndText) {
  SettingTable t = CompiledSettingTable();
  // All zero at first, so a byte not set below asks for choice 0 of its group or, for a raw value,
  // for no change.
  std::vector<uint8_t> image(49, 0);
  image[0] = 1;                 // 640x360
  image[3] = 17;                // group 3 on its raw value
  image[9] = 1;                 // the hidden vehicle type: ignored
  image[19] = 21;               // +9:00
  // 0x07E8 is 2024, high byte first as in the table; the seven bytes fill 20 to 26.
  const uint8_t dateTime[] = {0x07, 0xE8, 2, 29, 13, 45, 30};
  std::copy(std::begin(dateTime), std::end(dateTime), image.begin() + 20);
  image[28] = 175;              // group 3's raw value
  image[27] = 0;                // group 2: zero keeps the compiled raw value
  const uint8_t text[] = {'A', 0, 'B', 0, 'C', 0};
  std::copy(std::begin(text), std::end(text), image.begin() + 33);
  ParseDeviceSettingImage(image.data(), image.size(), t);

  EXPECT_EQ(Current(t, 0)->valueCode, 1);
  EXPECT_EQ(Current(t, 3)->valueCode, 17);
  EXPECT_STREQ(Current(t, 19)->choiceText, "+9:00");
  for (const sSETTINGELEM* e : Group(t, 9)) EXPECT_EQ(e->current, 0u) << "byte 9 changes nothing";
  std::vector<uint8_t> parts;
  for (int32_t g : {20, 21})
    for (const sSETTINGELEM* e : Group(t, g)) parts.push_back(e->valueCode);
  EXPECT_EQ(parts, std::vector<uint8_t>(std::begin(dateTime), std::end(dateTime)));
  // The raw value goes to all records of the group, not only to choice 17, whose code byte 3
  // selects.
  for (const sSETTINGELEM* e : Group(t, 3)) {
    EXPECT_EQ(e->rawValue, 175);
  }
  EXPECT_EQ(Group(t, 2).back()->rawValue, 200);
  const auto& kept = Group(t, 22)[0]->text;
  // The text field is 16 bytes long and keeps the two bytes of each character as they lie in the
  // image, low byte first.
  EXPECT_EQ(std::vector<uint8_t>(kept.begin(), kept.end()),
            (std::vector<uint8_t>{'A', 0, 'B', 0, 'C', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

  // a shorter buffer stops at its end: the text takes what is there, the rest is 0
  SettingTable shortTable = CompiledSettingTable();
  // 35 bytes end at index 34, so only the first character's two bytes are present. The full image
  // has 'B' at byte 35, so a read past the end would show up in partial[2].
  std::vector<uint8_t> shortImage(image.begin(), image.begin() + 35);
  ParseDeviceSettingImage(shortImage.data(), shortImage.size(), shortTable);
  const auto& partial = Group(shortTable, 22)[0]->text;
  EXPECT_EQ(partial[0], 'A');
  EXPECT_EQ(partial[1], 0);
  EXPECT_EQ(partial[2], 0) << "byte 35 lies beyond the buffer";
}

TEST(DeviceSettingTable, StoresOutsideTheTableChangeNothing) {
  const SettingTable before = CompiledSettingTable();
  SettingTable t = before;
  // 5 is none of the compiled date and time codes (7, 220, 1, 1, 0, 0, 0), so a stray store would
  // be seen in the comparison below.
  const uint8_t byte[] = {5};
  SetSettingValue(23, -1, byte, t);  // no such group
  SetSettingValue(20, 4, byte, t);   // the date has four parts
  SetSettingValue(21, -1, byte, t);  // a part below the first
  SetSettingRawValue(10, 99, t);     // no level group lies there
  // 3 is also the id of a level group, yet nothing may change: the first argument is not a group
  // id.
  SetSettingRawValue(3, 99, t);      // before the raw values
  SetSettingValue(20, 0, {}, t);     // no byte at all
  for (size_t i = 0; i < t.size(); ++i) {
    EXPECT_EQ(t[i].valueCode, before[i].valueCode) << i;
    EXPECT_EQ(t[i].rawValue, before[i].rawValue) << i;
    EXPECT_EQ(t[i].current, before[i].current) << i;
  }
}

TEST(DeviceSettingTable, TextsTranslateOnlyOutsideJapanese) {
  EXPECT_EQ(TranslateSettingText("録画画素数", platform::kLangJapanese), "録画画素数");
  EXPECT_EQ(TranslateSettingText("録画画素数", platform::kLangEnglish), "recording quality");
  // A language that is neither Japanese nor English gets the English text too.
  EXPECT_EQ(TranslateSettingText("録画画素数", 1036), "recording quality");
  for (platform::LANGID language : {platform::kLangJapanese, platform::kLangEnglish, platform::LANGID(1031)})
    EXPECT_EQ(TranslateSettingText("30 fps", language), "30 fps");
  EXPECT_EQ(TranslateSettingText("日本語", platform::kLangEnglish), "Japanese");
  // The pair list carries no count; a null Japanese text ends it.
  size_t pairs = 0;
  while (g_SettingTextPairs[pairs].japanese) ++pairs;
  EXPECT_EQ(pairs, 44u);
}

TEST(DeviceSettingImage, RowsBecomeTheirBytes) {
  struct Case {
    const char* what;
    std::vector<sSETTINGVALUE> rows;
    std::map<size_t, uint8_t> bytes;  // every other byte is 0
  };
  // A level row carries its choice in data and its raw value as text in hundredths, so "175" is
  // 1.75. The raw value is written only with choice 17, at byte 25 + group: byte 28 for group 3.
  auto level = [](uint32_t group, uint32_t code, const char* raw) {
    sSETTINGVALUE v = Row(group, group, kSettingLevel);
    v.data = code;
    v.text = raw;
    return v;
  };
  // Text becomes two bytes per character from byte 33, low byte first: U+65E5 gives 0xE5, 0x65.
  // Eight characters use up the 16 bytes.
  auto text = [](const char* t) {
    sSETTINGVALUE v = Row(33, 22, kSettingText);
    v.text = t;
    return v;
  };
  sSETTINGVALUE date = Row(20, 20, kSettingDatePart);
  date.date = {0x07, 0xE8, 0x02, 0x1D};
  sSETTINGVALUE time = Row(24, 21, kSettingTimePart);
  time.time = {23, 59, 58};
  sSETTINGVALUE noTime = Row(24, 21, kSettingTimePart);
  sSETTINGVALUE ticked = Row(4, 4, kSettingCheck);
  ticked.check = 1;
  sSETTINGVALUE clear = Row(5, 5, kSettingCheck);
  sSETTINGVALUE choice = Row(19, 19, kSettingChoice);
  choice.data = 21;
  // The 9 would appear in byte 0 if a row of an unknown kind were written after all.
  sSETTINGVALUE unknown = Row(0, 0, kSettingUnknownKind);
  unknown.data = 9;
  const Case cases[] = {
      {"no rows", {}, {}},
      {"level 12", {level(3, 12, "")}, {{3, 12}}},
      {"raw 1.75", {level(3, 17, "175")}, {{3, 17}, {28, 175}}},
      {"raw of a level not on its raw choice", {level(3, 12, "175")}, {{3, 12}}},
      {"ABC", {text("ABC")}, {{33, 'A'}, {35, 'B'}, {37, 'C'}}},
      {"nine characters keep eight",
       {text("ABCDEFGHI")},
       {{33, 'A'}, {35, 'B'}, {37, 'C'}, {39, 'D'}, {41, 'E'}, {43, 'F'}, {45, 'G'}, {47, 'H'}}},
      {"a unit beyond Latin-1", {text("日")}, {{33, 0xE5}, {34, 0x65}}},
      {"2024-02-29", {date}, {{20, 0x07}, {21, 0xE8}, {22, 0x02}, {23, 0x1D}}},
      {"a time", {time}, {{24, 23}, {25, 59}, {26, 58}}},
      {"a time without value", {noTime}, {}},
      {"check boxes: ticked is 0", {ticked, clear}, {{5, 1}}},
      {"a choice", {choice}, {{19, 21}}},
      {"an unknown kind is skipped", {unknown}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts as a failure, so None afterwards proves that a successful build sets it.
    ImageBuildError error = ImageBuildError::NoMemory;
    const auto image = BuildDeviceSettingImage(c.rows, 49, &error);
    ASSERT_TRUE(image);
    EXPECT_EQ(error, ImageBuildError::None);
    std::vector<uint8_t> expected(49, 0);
    for (const auto& [at, value] : c.bytes) expected[at] = value;
    EXPECT_EQ(*image, expected);
  }
}

TEST(DeviceSettingImage, ValuesWhoseByteWouldWrapAreRefusedAndRowsStayInsideTheImage) {
  // 2.56 G on the raw choice would be 256: not written as 0
  sSETTINGVALUE raw = Row(3, 3, kSettingLevel);
  // Choice 17 is what makes the raw value count; on another choice the 256 would be ignored and
  // not refused.
  raw.data = 17;
  raw.text = "256";
  sSETTINGVALUE number = Row(1, 1, kSettingNumber);
  number.text = "-1";
  for (const sSETTINGVALUE& row : {raw, number}) {
    ImageBuildError error = ImageBuildError::None;
    EXPECT_FALSE(BuildDeviceSettingImage({row}, 49, &error));
    EXPECT_EQ(error, ImageBuildError::ValueOutOfRange);
  }
  // 255 is the greatest value a byte holds. The number's text is read up to its first non-digit,
  // so "42abc" gives 42.
  raw.text = "255";
  number.text = "42abc";
  const auto image = BuildDeviceSettingImage({raw, number}, 49);
  ASSERT_TRUE(image);
  EXPECT_EQ((*image)[28], 255);
  EXPECT_EQ((*image)[1], 42);
  // a row whose bytes lie beyond the image writes nothing there (and nothing elsewhere)
  sSETTINGVALUE late = Row(47, 22, kSettingText);
  late.text = "XYZ";
  const auto clipped = BuildDeviceSettingImage({late}, 49);
  ASSERT_TRUE(clipped);
  EXPECT_EQ(clipped->size(), 49u);
  EXPECT_EQ((*clipped)[47], 'X');
  EXPECT_EQ((*clipped)[48], 0);
}

TEST(DeviceSettingImage, TheFileIsTheImageAndItsOwnName) {
  const auto image = BuildDeviceSettingImage({}, GetDeviceSettingImageSize(CompiledSettingTable()));
  ASSERT_TRUE(image);
  const std::vector<uint8_t> file = DeviceSettingFileBytes(*image);
  ASSERT_EQ(file.size(), 60u);
  EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 49), std::vector<uint8_t>(49, 0));
  // The 11 characters of the name follow the 49 image bytes with no terminating zero, which makes
  // 60.
  EXPECT_EQ(std::string(file.begin() + 49, file.end()), "qlx7300.wlt");
}
