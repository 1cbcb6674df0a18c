#include "viewer/table/FileTable.h"

#include <gtest/gtest.h>

#include "controls/support/GuiTest.h"
#include "engine/list/PZFileInfo.h"
#include "viewer/table/GridTexts.h"

using namespace viewer;

namespace {

// A recording starting at second `start` after 2026-03-14 09:00:00 (local time).
struct Rec {
  int start;
  uint32_t frames;
  uint8_t fps = 10;
  uint8_t flags = 0;
  uint8_t noFrames = 0;
  uint8_t key = 0;
};

PZFileInfo InfoOf(const Rec& r) {
  PZFileInfo info;
  info.date = {26, 3, 14, 9, 0, 0};
  info.date[3] = uint8_t(9 + r.start / 3600);
  info.date[4] = uint8_t(r.start / 60 % 60);
  info.date[5] = uint8_t(r.start % 60);
  info.totalFrames = r.frames;
  info.fps = r.fps;
  info.eventFlags = r.flags;
  info.noFrames = r.noFrames;
  info.group = r.key;
  info.resolution = 2;
  info.sizeMiB = 10;
  return info;
}

FileTable Build(const std::vector<Rec>& recs) {
  FileTableBuilder builder;
  for (const Rec& r : recs) builder.Enter(InfoOf(r));
  return builder.Finish();
}

std::vector<int> Groups(const FileTable& t) {
  std::vector<int> g;
  for (const auto& row : t.rows) g.push_back(row.nGroup);
  return g;
}

const guitest::ScopedStrings* Strings() {
  static guitest::ScopedStrings strings({{174, " -Locked"}, {175, " -Repairable"}, {233, "File No."},
                                         {124, "Fram Rate :"}, {234, "Shock+Manual"}, {235, "Manual"},
                                         {236, "Shock"}, {237, "Broken"}});
  return &strings;
}

}  // namespace

// The grouping rules, each case a list of recordings and the groups they fall into.
TEST(FileTable, GroupsJoinRecordingsThatFollowWithoutAGap) {
  struct Case {
    const char* name;
    std::vector<Rec> recs;
    std::vector<int> groups;
  } cases[] = {
      // 10 s long; the next starts 2 s after the end: one group
      {"touching", {{0, 100}, {12, 100}}, {0, 0}},
      {"gap of three seconds", {{0, 100}, {13, 100}}, {0, 1}},
      {"overlap does not split", {{0, 100}, {5, 100}}, {0, 0}},
      // 10.5 s: the fraction counts as one more second, so 13 s after the start is still touching
      {"fraction counts as a second", {{0, 105}, {13, 100}}, {0, 0}},
      {"fraction and three seconds", {{0, 105}, {14, 100}}, {0, 1}},
      {"repairable starts a group", {{0, 100}, {10, 100, 10, 0, 1}}, {0, 1}},
      {"chain key differs", {{0, 100}, {10, 100, 10, 0, 0, 1}}, {0, 1}},
      {"locked after unlocked", {{0, 100}, {10, 100, 10, 0x02}}, {0, 1}},
      {"two locked in a row", {{0, 100, 10, 0x08}, {10, 100, 10, 0x02}}, {0, 0}},
      {"unlocked after locked", {{0, 100, 10, 0x02}, {10, 100}, {20, 100}}, {0, 1, 1}},
      {"other flags are not a lock", {{0, 100}, {10, 100, 10, 0x01}}, {0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(Groups(Build(c.recs)), c.groups) << c.name;
}

TEST(FileTable, RowsCarryTheChainTheMarksAndTheListTexts) {
  Strings();
  // 10.2 s, then 10.09 s (fraction below 0.1), then 10.5 s
  FileTable t = Build({{0, 102}, {11, 1009, 100}, {22, 105}, {100, 100}});
  ASSERT_EQ(t.rows.size(), 4u);
  const auto& r = t.rows;
  EXPECT_EQ(r[0].tEnd - r[0].tStart, 10);
  EXPECT_NEAR(r[0].dFrac, 0.2, 1e-9);
  EXPECT_EQ(r[1].tChainStart, r[0].tChainEnd);  // 0.09 does not move it on
  EXPECT_EQ(r[2].tChainStart, r[1].tChainEnd + 1);  // 0.5 does
  EXPECT_EQ(r[2].tChainEnd, r[2].tChainStart + 10);
  EXPECT_EQ(r[0].nGroupMark, 0);
  EXPECT_EQ(r[1].nGroupMark, 0);
  EXPECT_EQ(r[2].nGroupMark, 0);
  EXPECT_EQ(r[3].nGroupMark, 3);  // a group's first row and the table's last row
  ASSERT_EQ(t.groups.size(), 2u);
  EXPECT_EQ(t.groups[0].texts[kColumnId], "001");
  EXPECT_EQ(t.groups[0].texts[kColumnResolution], "VGA");
  EXPECT_EQ(t.groups[0].texts[kColumnStartTime], "2026/03/14 09:00:00");
  EXPECT_EQ(t.groups[0].texts[kColumnLength], "00:00:32");  // 09:00:00 to the third's end at 09:00:32
  EXPECT_EQ(t.groups[0].texts[kColumnSize], "30 MB");
  EXPECT_EQ(FirstRowOfGroup(t.rows, 0), 0);
  EXPECT_EQ(FirstRowOfGroup(t.rows, 1), 3);
  EXPECT_EQ(FirstRowOfGroup(t.rows, 2), -1);
}

TEST(FileTable, LockedRepairableAndRecordingsWithoutLength) {
  Strings();
  FileTable t = Build({{0, 100}, {10, 100, 10, 0x02}, {100, 0, 10, 0, 1}, {200, 50, 0}, {300, 1, 10}});
  ASSERT_EQ(t.groups.size(), 5u);
  EXPECT_EQ(t.groups[1].texts[kColumnId], "002 -Locked");
  EXPECT_EQ(t.groups[1].image, kListImageLocked);
  EXPECT_EQ(t.groups[2].texts[kColumnId], "003 -Repairable");
  EXPECT_EQ(t.groups[2].image, kListImageRepairable);
  // 0 frames: no end, a negative group length, empty cells
  EXPECT_EQ(t.rows[2].tEnd, 0);
  EXPECT_EQ(t.groups[2].texts[kColumnLength], "");
  EXPECT_EQ(t.groups[2].texts[kColumnSize], "");
  // a frame rate of 0: no length either, and no division by zero
  EXPECT_EQ(t.rows[3].tEnd, 0);
  EXPECT_EQ(t.rows[3].dFrac, 0.0);
  // a group of exactly 0 seconds
  EXPECT_EQ(t.groups[4].texts[kColumnLength], "00:00:00");
  EXPECT_EQ(t.groups[4].texts[kColumnSize], "1 MB");
}

TEST(FileTable, GrowsPastItsUsualRowsInsteadOfCuttingTheList) {
  std::vector<Rec> recs;
  for (int i = 0; i < 300; ++i) recs.push_back({i * 10, 100});
  FileTable t = Build(recs);
  EXPECT_EQ(t.rows.size(), 300u);
  EXPECT_EQ(t.groups.size(), 1u);
  EXPECT_EQ(t.rows.back().nGroupMark, 299);
}

TEST(FileTable, LengthTexts) {
  struct { double length; const char* text; } cases[] = {
      {-1, ""}, {0, "00:00:00"}, {59, "00:00:59"}, {61.9, "00:01:01"}, {3600, "01:00:00"}, {3725, "01:02:05"}};
  for (auto& c : cases) EXPECT_EQ(GroupLengthText(c.length), c.text) << c.length;
}

TEST(GridTexts, CellsTriggersAndColours) {
  Strings();
  FileTable t = Build({{0, 100}, {10, 105, 10, 0x0A}, {30, 0, 10, 0x02, 1}, {60, 0, 10, 0, 1}});
  GridTexts first = GridRowTexts(t.rows[0], 1);
  EXPECT_EQ(first[0], "01-001");
  EXPECT_EQ(first[2], "VGA");
  EXPECT_EQ(first[3], "10 fps");
  EXPECT_EQ(first[4], " 2026/03/14 ");
  EXPECT_EQ(first[5], "09:00:00 ");
  EXPECT_EQ(first[6], "00:00:10 ");
  EXPECT_EQ(first[7], "10 MB");
  EXPECT_EQ(GridRowTexts(t.rows[1], 1)[0], "02-001");
  EXPECT_EQ(TriggerText(t.rows[1]), "Shock+Manual");
  EXPECT_EQ(TriggerText(t.rows[2]), "Manual");  // locked wins over repairable in the text
  EXPECT_EQ(TriggerText(t.rows[3]), "Broken");
  EXPECT_EQ(GridRowTexts(t.rows[3], 1)[6], "00:00:00 ");  // no length: no nonsense span
  EXPECT_EQ(LookOfRow(t.rows[0]).background, kGridBackground);
  EXPECT_EQ(LookOfRow(t.rows[1]).background, kGridLockedBackground);
  EXPECT_EQ(LookOfRow(t.rows[1]).image, kGridLockedImage);
  EXPECT_EQ(LookOfRow(t.rows[2]).background, kGridRepairableBackground);  // repairable wins over locked
  EXPECT_EQ(GridHeaderTexts()[3], "Fram Rate ");
}
