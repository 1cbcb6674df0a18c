// The group jobs and the card tools through the flat interface, with the real recording player on a
// card image, as the windows drive them.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "engine/ctrl/EngineMessages.h"
#include "engine/ctrl/PZCtrl.h"
#include "engine/jobs/FakeJobSource.h"
#include "engine/pz/PZ.h"
#include "engine/jobs/PZJobRun.h"
#include "engine/pz/PlaybackRig.h"
#include "fixtures/CardImageBuilder.h"
#include "fixtures/SparseImage.h"
#include "fixtures/TempDir.h"
#include "platform/ProgramFile.h"
#include "platform/VolumePath.h"
#include "storage/card/QDiskSystem.h"

namespace {

// Gives each test its own card image file with three locked recordings. Member order matters: dir
// must exist before image is named from it, and image before cards takes its path. The constructor
// body writes the file only after cards has been set up.
class PZJobsTest : public ::testing::Test {
 protected:
  PZJobsTest() : image(dir.File("card.img")) {
    fixtures::CardImageSpec spec;
    spec.recordings.resize(3);
    for (int i = 0; i < 3; ++i) spec.recordings[i].date[4] = static_cast<uint8_t>(10 + i);  // in slot order
    // Each pair is a slot and its lock word. The three high bytes differ (0x02, 0x08, 0x0A), so a
    // test can tell which slot's word a job changed and which it left.
    spec.lockWords = {{0, 0x0200}, {1, 0x0800}, {2, 0x0A00}};
    layout = fixtures::BuildCardImage(image, spec);
  }
  void OpenCard(rig::Rig& r) { OpenListedCard(r, 3); }
  std::vector<std::string> ListedNames(rig::Rig& r) {
    std::vector<std::string> names;
    // Only there to satisfy the call; the walk ends on the null pointer, and an empty list gives
    // no names.
    int status = -1;
    for (const PZFileInfo* f = PZ_GetFirstFileInfo(r.player, &status); f; f = PZ_GetNextFileInfo(r.player, f))
      names.push_back(f->file.path);
    return names;
  }
  void Finish(rig::Rig& r) { FinishJob(r); }

  fixtures::TempDir dir;
  std::string image;
  fixtures::CardLayout layout;
  fixtures::ScopedCardImages cards{{image}};
};

}  // namespace

TEST_F(PZJobsTest, WithoutAControllerNoJobStarts) {
  const GroupJobRequest request = TestRequest(0, 1);
  EXPECT_EQ(g_pCtrl.load(), nullptr);
  EXPECT_FALSE(PZ_DeleteByGroup(nullptr, &request, 1, 0));
  EXPECT_FALSE(PZ_UnlockByGroup(nullptr, &request, 1, 0));
  EXPECT_EQ(PZ_CheckPassword(nullptr, "D:", ""), -1);
  int error = 0;
  EXPECT_FALSE(PZ_FormatCard(nullptr, "D:", nullptr, 0, nullptr, nullptr, &error));
  EXPECT_EQ(error, -1);
  // The first bytes of slot 0 are still not zero, so the refused delete and format left the
  // recording alone.
  EXPECT_NE(fixtures::ReadAt(image, layout.SlotAddr(0), 4), std::vector<uint8_t>(4, 0));
}

// Deleting the list's first recording (the list names card files by their directory bytes), then
// reading the card again: it is gone from the list, its slot
// unlocked; the others stay as they were.
TEST_F(PZJobsTest, DeleteThenReloadTheList) {
  rig::Rig r(0);
  OpenCard(r);
  EXPECT_EQ(ListedNames(r), (std::vector<std::string>{"PICT0001AVI", "PICT0002AVI", "PICT0003AVI"}));
  const GroupJobRequest request = TestRequest(0, 1);
  // The controller argument is null as in the test above, but with the rig's controller in place
  // the job starts.
  ASSERT_TRUE(PZ_DeleteByGroup(nullptr, &request, 1, 0));
  Finish(r);
  EXPECT_EQ(r.window.Count(WM_JOB_PROGRESS), 1u);
  EXPECT_EQ(r.window.Count(WM_JOB_FAILED), 0u);
  // A deleted recording loses its whole first sector to zeros.
  EXPECT_EQ(fixtures::ReadAt(image, layout.SlotAddr(0), 512), std::vector<uint8_t>(512, 0));

  // The directory entries are read again before the list, so the names and lock words below show
  // the card after the job.
  PZ_LoadFileEntry();
  EXPECT_EQ(PZ_LoadFileList(r.player, nullptr), 2);
  EXPECT_EQ(ListedNames(r), (std::vector<std::string>{"PICT0002AVI", "PICT0003AVI"}));
  const std::vector<DirFileEntry> entries = QDiskSystem::Instance().GetFileEntries();
  EXPECT_EQ(entries[0].LockWord(), 0x0000);
  EXPECT_EQ(entries[1].LockWord(), 0x0800);
}

TEST_F(PZJobsTest, UnlockAGroup) {
  rig::Rig r(0);
  OpenCard(r);
  // First entry 1, count 2: entries 1 and 2 are unlocked, and entry 0 must keep 0x0200.
  const GroupJobRequest request = TestRequest(1, 2);
  ASSERT_TRUE(PZ_UnlockByGroup(nullptr, &request, 1, 0));
  Finish(r);
  PZ_LoadFileEntry();
  const std::vector<DirFileEntry> entries = QDiskSystem::Instance().GetFileEntries();
  EXPECT_EQ(entries[0].LockWord(), 0x0200);
  EXPECT_EQ(entries[1].LockWord(), 0x0000);
  EXPECT_EQ(entries[2].LockWord(), 0x0000);
  // Unlocking takes nothing off the list, unlike deleting.
  EXPECT_EQ(PZ_LoadFileList(r.player, nullptr), 3);
}

// The card tools reach the card writer of the controller they are given.
TEST_F(PZJobsTest, CardToolsReachTheCardWriter) {
  const std::string program = dir.File("KRBViewer");
  std::ofstream(program, std::ios::binary) << "program";
  platform::SetProgramFileOverride(program);
  PZCtrl* ctrl = PZ_CreateCtrl();
  const std::vector<uint8_t> pcArea = CDiskSystem::MakePcAreaTemplate();
  std::vector<int> progress;
  // Starts at a value other than 0, so the 0 expected below must have been stored by the call.
  int error = 5;
  EXPECT_TRUE(PZ_FormatCard(ctrl, "D:", pcArea.data(), static_cast<uint32_t>(pcArea.size()),
                            [](void* c, int p) { static_cast<std::vector<int>*>(c)->push_back(p); }, &progress,
                            &error));
  EXPECT_EQ(error, 0);
  // Stops the test here if no progress came, because back() on an empty vector is undefined.
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), 100);
  EXPECT_EQ(fixtures::ReadCardLayout(image).fileCount, layout.fileCount);
  EXPECT_EQ(fixtures::ReadAt(image, layout.SlotAddr(0), 512), std::vector<uint8_t>(512, 0));  // a new card

  EXPECT_EQ(PZ_CheckPassword(ctrl, "D:", "any"), 0);  // no password set yet
  EXPECT_EQ(PZ_ChangePassword(ctrl, "D:", "", "s\xC3\xA9same"), 0);
  EXPECT_EQ(PZ_CheckPassword(ctrl, "D:", "s\xC3\xA9same"), 0);
  // The plain e differs from the accented letter stored as two UTF-8 bytes, so the password does
  // not match.
  EXPECT_EQ(PZ_CheckPassword(ctrl, "D:", "sesame"), -4);
  EXPECT_EQ(PZ_CheckPassword(ctrl, "E:", "sesame"), -1);
  // The zone comes back as its unsigned byte: 256 - 5 = 251 = 0xFB.
  EXPECT_EQ(PZ_WriteTimeZone(ctrl, "D:", -5), 0xFB);
  PZ_DestroyCtrl(ctrl);
  // The override outlives the test body unless it is cleared, and its file goes with dir.
  platform::SetProgramFileOverride(std::nullopt);
}
