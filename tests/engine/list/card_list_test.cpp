// The recording list of a card: the card file system's kept directory entries, their slots and lock
// flags, on card images built slot by slot.
#include <gtest/gtest.h>

#include "../../storage/CardFileSystemSession.h"
#include "ListFixtures.h"
#include "engine/sidedata/GpsFix.h"
#include "fixtures/CardImageBuilder.h"
#include "fixtures/SparseImage.h"
#include "fixtures/TempDir.h"
#include "platform/Trace.h"

using listtest::FakePlayer;
using listtest::FilterSetting;
using listtest::TestList;

namespace {

fixtures::CardRecordingSpec Recording(uint8_t minute, uint8_t group, bool qiff = true) {
  fixtures::CardRecordingSpec r;
  r.width = 320;
  r.height = 240;
  r.fps = 5;
  r.seconds = 2;
  r.date = {26, 3, 14, 9, minute, 0};
  r.group = group;
  r.qiff = qiff;
  return r;
}

class CardListTest : public ::testing::Test {
 protected:
  // Slots 0 to 4: a recording, one whose entry the card file system does not keep (its attribute
  // cleared), one locked by both events, a "RIFF" one, and an empty slot. The lock map counts the
  // kept entries: the word of map slot 1 belongs to directory slot 2.
  void SetUp() override {
    fixtures::CardImageSpec spec;
    spec.recordings = {Recording(30, 1), Recording(10, 2), Recording(20, 1), Recording(5, 3, false)};
    spec.lockWords[1] = fixtures::kLockManual | fixtures::kLockShock;
    spec.recordings[0].userData = true;
    layout = fixtures::BuildCardImage(image, spec);
    fixtures::WriteAt(image, layout.DirEntryAddr(1) + 11, std::vector<uint8_t>{0x00});
    cards = std::make_unique<fixtures::ScopedCardImages>(std::vector<std::string>{image});
    ASSERT_EQ(session.fs.Init('D', 1), 0);
    list.ResetList(kSourceCard);
  }

  FilterSetting setting;
  fixtures::TempDir dir;
  std::string image = dir.File("card.img");
  fixtures::CardLayout layout;
  std::unique_ptr<fixtures::ScopedCardImages> cards;
  CardFileSystemSession session;
  FakePlayer player;
  TestList list{&player};
};

}  // namespace

TEST_F(CardListTest, KeptEntriesAreListedWithTheirSlotAndLockFlags) {
  FilterSetting::On(kOwnerId, kFilterWidened);
  platform::TraceCapture trace;
  EXPECT_EQ(list.LoadFileList(std::nullopt), 3);
  const std::vector<PZFileInfo>& got = *list.GetFileInfoList();
  // sorted by start (slot 3 at :05, slot 2 at :20, slot 0 at :30), then groups together: 3, then 1
  std::vector<std::string> paths;
  for (const PZFileInfo& r : got) paths.push_back(r.file.path);
  EXPECT_EQ(paths, (std::vector<std::string>{"PICT0004AVI", "PICT0003AVI", "PICT0001AVI"}));
  // the index counts the kept entries only: slot 1 is not kept
  EXPECT_EQ(got[0].index, 2);
  EXPECT_EQ(got[1].index, 1);
  EXPECT_EQ(got[2].index, 0);
  EXPECT_EQ(got[1].eventFlags, kEventManual | kEventShock);
  EXPECT_EQ(got[2].eventFlags, 0);
  EXPECT_EQ(got[1].group, 1);
  EXPECT_EQ(got[1].fps, 5);
  EXPECT_EQ(got[1].totalFrames, 10u);
  EXPECT_EQ(got[1].file.sizeLow, static_cast<uint32_t>(fixtures::kCardSlotSize));
  EXPECT_EQ(player.PlayListPaths(), paths);
  // an empty slot does not open as a recording: passed over without a line
  EXPECT_FALSE(trace.Contains("PICT0005AVI"));
}

TEST_F(CardListTest, WithTheOwnerFilterPlainRecordingsOfTheCardAreNotListed) {
  FilterSetting::On(kOwnerId, 0);
  EXPECT_EQ(list.LoadFileList(std::nullopt), 2);
  for (const PZFileInfo& r : *list.GetFileInfoList()) EXPECT_NE(r.file.path, "PICT0004AVI");
  FilterSetting::On(kOwnerId, kFilterWidened);
  EXPECT_EQ(list.LoadFileList(std::nullopt), 3);
  FilterSetting::On(kOwnerId + 1, kFilterWidened);
  EXPECT_EQ(list.LoadFileList(std::nullopt), 0);
}

TEST_F(CardListTest, OneCardFileIsCheckedButNotOpenedForPlayback) {
  FilterSetting::On(kOwnerId, 0);
  EXPECT_EQ(list.LoadFile("PICT0003AVI"), 1);
  const PZFileInfo& r = list.GetFileInfoList()->front();
  EXPECT_EQ(r.file.sizeLow, 0u);
  EXPECT_EQ(r.eventFlags, 0);  // the header's: only the directory form takes the lock word
  EXPECT_TRUE(player.opened.empty());
  EXPECT_EQ(list.LoadFile("PICT0009AVI"), 0);
}

TEST_F(CardListTest, GpsTrackAndUserDataOfListEntries) {
  FilterSetting::On(kOwnerId, kFilterWidened);
  ASSERT_EQ(list.LoadFileList(std::nullopt), 3);
  // list entries 1 and 2: slots 2 and 0, two fixes each (one a second), 'A' records
  const std::vector<_GpsValEntry> track = list.GetGPSData(1, 2);
  ASSERT_EQ(track.size(), 4u);
  EXPECT_EQ(track[0].time, 0u);
  EXPECT_EQ(track[1].time, 5u);
  EXPECT_EQ(track[0].valid, 1);
  EXPECT_DOUBLE_EQ(track[0].latitude, NmeaToDegrees(4916, 1000, 4, 'N'));
  EXPECT_DOUBLE_EQ(track[0].speed, 40.5 * kKnotsToKmh);
  platform::TraceCapture trace;
  EXPECT_EQ(list.GetGPSData(2, 2).size(), 2u);
  EXPECT_TRUE(trace.Contains("MediaPlayCtrl::GetGPSData - codec==NULL , index = 1 \n"));

  uint8_t *index = nullptr, *data = nullptr;
  uint32_t indexSize = 0, dataSize = 0;
  EXPECT_EQ(list.GetUserData(2, &index, &indexSize, &data, &dataSize), 0);  // slot 0
  EXPECT_EQ(indexSize, 2u * 12);
  EXPECT_GT(dataSize, 0u);
  std::free(index);
  std::free(data);
  EXPECT_EQ(list.GetUserData(3, &index, &indexSize, &data, &dataSize), -1);
}
