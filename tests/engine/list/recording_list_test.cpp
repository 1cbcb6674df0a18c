/*
 * Writes small recordings into a temporary folder, loads them through the recording list and
 * checks what is listed, in which order and with which attributes. A folder, a list of paths and a
 * single file are three ways in, and they differ in how they treat short headers, groups, sizes
 * and read-only files. The fake player notes what the list hands on: a play list replaced or
 * emptied, or a file opened. The later tests walk a loaded list, open the side data of an entry
 * and read the header of the recording that plays.
 */
#include "engine/list/RecordingList.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "ListFixtures.h"
#include "engine/list/ListOrder.h"
#include "fixtures/TempDir.h"
#include "platform/TimeZone.h"
#include "platform/Trace.h"

using listtest::FakePlayer;
using listtest::FilterSetting;
using listtest::HeaderSpec;
using listtest::TestList;
using listtest::WriteRecording;

namespace {

// The default group is 5 and not 0, so a group of 0 in a loaded list shows that the loader has
// replaced the header's value.
HeaderSpec At(uint8_t minute, uint16_t group = 5) {
  HeaderSpec h;
  h.date[4] = minute;
  h.group = group;
  return h;
}

std::vector<std::string> Paths(const std::vector<PZFileInfo>& list) {
  std::vector<std::string> out;
  for (const PZFileInfo& r : list) out.push_back(r.file.path);
  return out;
}

uint64_t SizeOf(const std::string& path) { return std::filesystem::file_size(path); }

// The player is declared before the list because the list is given its address, and members are
// destroyed in reverse order, so the player and the folder outlive the list.
class RecordingListTest : public ::testing::Test {
 protected:
  std::string File(const std::string& name) { return dir.File(name); }

  FilterSetting setting;
  fixtures::TempDir dir;
  FakePlayer player;
  TestList list{&player};
};

}  // namespace

// The extension matches in any letter case, while a text file and a folder named like a recording
// are left out. The headers say groups 2, 3 and 3 at minutes 40, 10 and 30, but the expected order
// follows the minutes alone.
TEST_F(RecordingListTest, AFolderListsItsAviFilesInStartOrderWithTheirAttributes) {
  WriteRecording(File("b.avi"), At(40, 2));
  WriteRecording(File("A.AVI"), At(10, 3));
  WriteRecording(File("c.Avi"), At(30, 3));
  WriteRecording(File("notes.txt"), At(5));
  std::filesystem::create_directory(File("dir.avi"));
  // Taking away the write permission is what later shows up both as an event flag and as a flag of
  // the play-list entry.
  ASSERT_EQ(::chmod(File("c.Avi").c_str(), 0444), 0);

  EXPECT_EQ(list.LoadFileList(dir.Path().string()), 3);
  const std::vector<PZFileInfo>& got = *list.GetFileInfoList();
  // files of a folder all stand in group 0, so the start time alone orders them
  EXPECT_EQ(Paths(got), (std::vector<std::string>{File("A.AVI"), File("c.Avi"), File("b.avi")}));
  for (const PZFileInfo& r : got) {
    EXPECT_EQ(r.group, 0);
    EXPECT_EQ(r.sizeMiB, 0);  // under a MiB
    // In this form sizeLow is the size in bytes, unlike after LoadFile, where it holds whole MiB.
    EXPECT_EQ(r.file.sizeLow, SizeOf(r.file.path));
    EXPECT_EQ(r.width, 320);
    EXPECT_EQ(r.index, 7);  // the header's byte: only the card directory sets it
    EXPECT_EQ(r.totalFrames, 20u);
  }
  EXPECT_EQ(got[1].eventFlags, kEventManual);  // read-only
  EXPECT_EQ(got[1].file.flags, kListFileReadOnly);
  EXPECT_EQ(got[0].eventFlags, 0);
  // The player must get the same order as the list, since an index into one is used for the other.
  EXPECT_EQ(player.PlayListPaths(), Paths(got));
  EXPECT_EQ(player.playList[1].flags, kListFileReadOnly);
}

// Only the old file is listed. A 36-byte header is accepted with version "0400", while the 20-byte
// one is refused although it is logged with the same words, so the log line doesn't tell whether a
// file was taken.
TEST_F(RecordingListTest, HeaderRulesForFolderFilesAndTheirLogLines) {
  HeaderSpec res5 = At(1), old = At(2), shortHeader = At(3);
  res5.resolution = 5;
  old.version = "0400";
  old.length = 36;
  shortHeader.length = 20;
  WriteRecording(File("res5.avi"), res5);
  WriteRecording(File("nohdr.avi"), At(4), "RIFF", false);
  WriteRecording(File("old.avi"), old);
  WriteRecording(File("short.avi"), shortHeader);
  std::ofstream(File("broken.avi")) << "not a recording";

  platform::TraceCapture trace;
  EXPECT_EQ(list.LoadFileList(dir.Path().string()), 1);
  EXPECT_EQ(Paths(*list.GetFileInfoList()), std::vector<std::string>{File("old.avi")});
  EXPECT_TRUE(trace.Contains("MediaPlayCtrl::LoadFileList - " + File("nohdr.avi") + " doesn't have PZ AVI header \n"));
  EXPECT_TRUE(trace.Contains("MediaPlayCtrl::LoadFileList - " + File("old.avi") + " is Old PZ AVI Header Format \n"));
  EXPECT_TRUE(trace.Contains(File("old.avi") + " is Old PZ AVI Header Format Version 0400 \n"));
  EXPECT_TRUE(trace.Contains(File("short.avi") + " is Old PZ AVI Header Format \n"));
  // An unlisted resolution and a file that is no recording are both dropped without a log line.
  EXPECT_FALSE(trace.Contains("res5.avi"));
  EXPECT_FALSE(trace.Contains("broken.avi"));
}

// The owner field starts at offset 36, just where a 36-byte header ends, so the filter sees owner
// 0. It is refused with flags 0, refused again when widened for kOwnerId, and listed when widened
// for owner 0.
TEST_F(RecordingListTest, AnOldHeaderCarriesOwnerZeroToTheFilter) {
  HeaderSpec old = At(2);
  old.version = "0400";
  old.length = 36;
  WriteRecording(File("old.avi"), old);
  FilterSetting::On(kOwnerId, 0);
  EXPECT_EQ(list.LoadFileList(dir.Path().string()), 0);
  FilterSetting::On(kOwnerId, kFilterWidened);
  EXPECT_EQ(list.LoadFileList(dir.Path().string()), 0);
  FilterSetting::On(0, kFilterWidened);
  EXPECT_EQ(list.LoadFileList(dir.Path().string()), 1);
}

TEST_F(RecordingListTest, NothingToScanLeavesThePlayListAsItWas) {
  EXPECT_EQ(list.LoadFileList(std::nullopt), 0);
  EXPECT_EQ(list.LoadFileList(dir.Path().string()), 0);  // no "*.avi" file
  EXPECT_EQ(list.LoadFileList(File("missing")), 0);
  // The sum is 0 only if the player was neither given a new list nor told to empty the one it has.
  EXPECT_EQ(player.replaced + player.emptied, 0);
  // candidates that all fail empty it
  WriteRecording(File("x.avi"), At(1), "RIFF", false);
  EXPECT_EQ(list.LoadFileList(dir.Path().string()), 0);
  // Here a candidate was found and then refused, which counts as a scan with an empty result and
  // so clears the play list, unlike a folder without candidates.
  EXPECT_EQ(player.emptied, 1);
}

TEST_F(RecordingListTest, PathsLongerThanTheScanCanOpenArePassedOver) {
  // a folder whose "a.avi" makes a path of exactly 259 characters, and "ab.avi" one of 260
  const std::string base = dir.Path().string() + "/";
  // The folder path comes to 253 characters. "/a.avi" adds 6 for 259 and "/ab.avi" adds 7 for 260,
  // one too many.
  const std::string folder = base + std::string(259 - base.size() - 6, 'f');
  // A single name may have at most 255 bytes on common file systems, so a very short temporary
  // path would make this folder impossible to create.
  ASSERT_LT(folder.size() - base.size(), 255u);
  std::filesystem::create_directory(folder);
  WriteRecording(folder + "/a.avi", At(1));
  WriteRecording(folder + "/ab.avi", At(2));
  platform::TraceCapture trace;
  EXPECT_EQ(list.LoadFileList(folder), 1);
  EXPECT_EQ(list.GetFileInfoList()->front().file.path.size(), 259u);
  EXPECT_TRUE(trace.Contains("ab.avi is too long to be listed"));
}

// The missing file, the folder among the paths and the 20-byte header are skipped without failing
// the load, which leaves two entries of five.
TEST_F(RecordingListTest, AListOfPathsTakesExistingFilesInTheGivenOrderOrSorted) {
  HeaderSpec later = At(20, 1), earlier = At(10, 2), shortHeader = At(15);
  shortHeader.length = 20;
  WriteRecording(File("later.avi"), later);
  WriteRecording(File("earlier.avi"), earlier);
  WriteRecording(File("short.avi"), shortHeader);
  ASSERT_EQ(::chmod(File("earlier.avi").c_str(), 0444), 0);
  const std::vector<std::string> paths{File("missing.avi"), File("later.avi"), dir.Path().string(), File("short.avi"),
                                       File("earlier.avi")};
  platform::TraceCapture trace;
  // Without sorting, the recording of minute 20 stays ahead of the one of minute 10 because it was
  // named first.
  EXPECT_EQ(list.LoadFileList(paths, false), 2);
  EXPECT_EQ(Paths(*list.GetFileInfoList()), (std::vector<std::string>{File("later.avi"), File("earlier.avi")}));
  const PZFileInfo& ro = list.GetFileInfoList()->at(1);
  EXPECT_EQ(ro.eventFlags, kEventManual);
  EXPECT_EQ(ro.file.flags, 0);  // the play-list entry of this form carries no flags
  EXPECT_EQ(ro.group, 0);
  EXPECT_EQ(ro.file.sizeLow, SizeOf(File("earlier.avi")));
  EXPECT_FALSE(trace.Contains("Old PZ AVI Header Format"));  // this form skips short headers silently

  EXPECT_EQ(list.LoadFileList(paths, true), 2);
  EXPECT_EQ(Paths(*list.GetFileInfoList()), (std::vector<std::string>{File("earlier.avi"), File("later.avi")}));
  EXPECT_EQ(player.PlayListPaths(), Paths(*list.GetFileInfoList()));
}

// The same folder is skipped when it stands among other paths. It is scanned only as the sole
// entry.
TEST_F(RecordingListTest, OneFolderPathAloneIsLoadedAsAFolder) {
  WriteRecording(File("a.avi"), At(1));
  EXPECT_EQ(list.LoadFileList(std::vector<std::string>{dir.Path().string()}, true), 1);
}

// The card source ends the load before the player is touched, so a play list already there
// survives.
TEST_F(RecordingListTest, AListOfPathsFromACardSourceListsNothing) {
  WriteRecording(File("a.avi"), At(1));
  list.ResetList(kSourceCard);
  EXPECT_EQ(list.LoadFileList(std::vector<std::string>{File("a.avi")}, true), 0);
  EXPECT_EQ(player.replaced + player.emptied, 0);
}

// Opening and listing are separate answers: the filter's refusal gives 0 but the file still
// reaches the player, whereas an unusable header or a missing file stops before that.
TEST_F(RecordingListTest, OneFileIsOpenedForPlaybackWhetherOrNotItIsListed) {
  HeaderSpec qiffBit = At(1), res5 = At(2);
  qiffBit.flags = 1;  // with the filter off such a file is never listed
  res5.resolution = 5;
  WriteRecording(File("ours.avi"), At(3));
  WriteRecording(File("qiff.avi"), qiffBit);
  WriteRecording(File("res5.avi"), res5);

  EXPECT_EQ(list.LoadFile(File("ours.avi")), 1);
  const PZFileInfo& r = list.GetFileInfoList()->front();
  EXPECT_EQ(r.group, 5);  // the header's
  EXPECT_EQ(r.eventFlags, 0);
  EXPECT_EQ(r.sizeMiB, SizeOf(File("ours.avi")) >> 20);
  // This form stores whole MiB in sizeLow too, so a file of 300,000 bytes gives 300000 >> 20 = 0.
  EXPECT_EQ(r.file.sizeLow, SizeOf(File("ours.avi")) >> 20);
  EXPECT_EQ(list.LoadFile(File("qiff.avi")), 0);
  EXPECT_EQ(list.LoadFile(File("res5.avi")), 0);
  EXPECT_EQ(list.LoadFile(File("missing.avi")), 0);
  EXPECT_EQ(player.opened, (std::vector<std::string>{File("ours.avi"), File("qiff.avi")}));
  EXPECT_EQ(player.replaced + player.emptied, 0);
}

TEST_F(RecordingListTest, TheCursorWalksTheList) {
  int status = 7;
  EXPECT_EQ(list.GetFirstFileInfo(&status), nullptr);
  // On an empty list the status is left alone, so a caller can't take an unchanged value for
  // success.
  EXPECT_EQ(status, 7);
  for (int i = 0; i < 3; ++i) WriteRecording(File("r" + std::to_string(i) + ".avi"), At(static_cast<uint8_t>(i)));
  ASSERT_EQ(list.LoadFileList(dir.Path().string()), 3);
  const PZFileInfo* first = list.GetFirstFileInfo(&status);
  EXPECT_EQ(status, 0);
  const PZFileInfo* second = list.GetNextFileInfo(first);
  const PZFileInfo* third = list.GetNextFileInfo(second);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->file.path, File("r2.avi"));
  EXPECT_EQ(list.GetNextFileInfo(third), nullptr);
  // A record that is not an entry of the list has no successor, even if its contents were equal to
  // one.
  PZFileInfo stranger;
  EXPECT_EQ(list.GetNextFileInfo(&stranger), nullptr);
  EXPECT_EQ(list.GetFilePathList(), (std::vector<std::string>{File("r0.avi"), File("r1.avi"), File("r2.avi")}));
  EXPECT_EQ(list.GetNextFileInfo(first), second);  // found again from the start
}

TEST_F(RecordingListTest, SideDataOfAListEntry) {
  WriteRecording(File("a.avi"), At(1));
  ASSERT_EQ(list.LoadFileList(dir.Path().string()), 1);
  // Valid indexes run from 0 to the count less one, so with one entry both -1 and 1 are refused.
  EXPECT_EQ(list.OpenSideData(-1), nullptr);
  EXPECT_EQ(list.OpenSideData(1), nullptr);
  MediaDecoderInstance* decoder = nullptr;
  MediaEncoderInstance* encoder = nullptr;
  PZCodecInstance* data = nullptr;
  ASSERT_NE(list.OpenSideDataCodec(0, &decoder, &encoder, &data), nullptr);
  EXPECT_TRUE(decoder->IsOpen());
  EXPECT_NE(encoder, nullptr);
  // Releasing the side data also closes the decoder. The pointer is still read afterwards, so the
  // decoder object has to outlive this call.
  list.ReleaseSideDataCodec(data);
  EXPECT_FALSE(decoder->IsOpen());
  // Index 1 is past the end, so the call fails with null for every output.
  EXPECT_EQ(list.GetUserData(1, nullptr, nullptr, nullptr, nullptr), -1);
}

TEST_F(RecordingListTest, TheHeaderOfTheRecordingThatPlays) {
  platform::ScopedTimeZone zone("UTC");
  WriteRecording(File("a.avi"), At(30));
  WriteRecording(File("none.avi"), At(1), "RIFF", false);
  PZAVICodec codec;
  // The list reads through this codec without opening it, so whichever file the codec has open is
  // the one whose header is loaded.
  list.SetRecorderData(&codec);
  ASSERT_EQ(codec.Open(File("a.avi"), true), 0);
  EXPECT_EQ(list.LoadHeader(), 0);
  EXPECT_EQ(list.GetStartTime(), 1773480600);
  codec.Close();
  ASSERT_EQ(codec.Open(File("none.avi"), true), 0);
  EXPECT_EQ(list.LoadHeader(), -1);
  // A failed load sets the start time back to 0. Otherwise the time of a.avi would be reported for
  // a recording without a header.
  EXPECT_EQ(list.GetStartTime(), 0);
}
