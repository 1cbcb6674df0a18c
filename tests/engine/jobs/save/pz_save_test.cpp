// Save as AVI through the flat interface, as the main window and the backup dialog start it: the real
// recording player on a card image, the job on the controller's job thread, its messages to the notify
// window, its message box, and PZ_StopJob while it runs.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

#include "SaveFixtures.h"
#include "engine/jobs/FakeJobSource.h"
#include "engine/pz/PZ.h"
#include "engine/pz/PlaybackRig.h"
#include "storage/cardwriter/UiServices.h"

using savetest::SavedFile;

namespace {

class PZSaveTest : public ::testing::Test {
 protected:
  void Build(std::vector<fixtures::CardRecordingSpec> recordings) {
    for (size_t k = 0; k < recordings.size(); ++k) recordings[k].date[4] = static_cast<uint8_t>(k);  // in slot order
    fixtures::CardImageSpec spec;
    spec.recordings = recordings;
    fixtures::BuildCardImage(image, spec);
  }
  // The card opened and listed as the main window does it.
  void OpenCard(rig::Rig& r, int recordings) {
    ASSERT_EQ(PZ_OpenCard("D:", ""), 0);
    PZ_SetSourceType(r.player, kSourceCard);
    ASSERT_EQ(PZ_LoadFileList(r.player, nullptr), recordings);
  }
  // The job's end through the window, then the job closed as the main window's handler does.
  void Finish(rig::Rig& r) {
    ASSERT_TRUE(r.window.WaitFor(WM_JOB_FINISHED, 60000));
    PZ_StopJob(r.ctrl);
    r.window.WaitUntilHandled(10000);
  }

  platform::ScopedTimeZone zone{"UTC0"};
  fixtures::TempDir dir;
  std::string image = dir.File("card.img");
  fixtures::ScopedCardImages cards{{image}};
};

TEST_F(PZSaveTest, WithoutAControllerNoSaveStarts) {
  const GroupJobRequest request = TestRequest(0, 1, dir.File("G"));
  EXPECT_EQ(g_pCtrl.load(), nullptr);
  EXPECT_FALSE(PZ_SaveByGroup(nullptr, &request, 1, kSaveWholeFrame));
}

// The main window saves whole frames (option 3), the backup dialog the first camera (option 1); the
// option is the one the job thread reads.
TEST_F(PZSaveTest, TheMainWindowSavesWholeFramesAndTheBackupDialogTheFirstCamera) {
  Build({savetest::Recording(1280, 480), savetest::Recording(1280, 480)});
  rig::Rig r(0);
  OpenCard(r, 2);
  struct Case {
    uint32_t option;
    const char* size;
  };
  for (const Case c : {Case{kSaveWholeFrame, "1280,480"}, Case{kSaveLeftCamera, "640,480"}, Case{kSaveWholeFrame, "1280,480"}}) {
    SCOPED_TRACE(c.option);
    const size_t before = r.window.Messages().size();
    const std::string path = dir.File("G" + std::to_string(before));
    const GroupJobRequest request = TestRequest(0, 2, path);
    ASSERT_TRUE(PZ_SaveByGroup(nullptr, &request, 1, c.option));
    Finish(r);
    const std::vector<platform::Message> all = r.window.Messages();
    std::vector<uint32_t> ids;
    for (size_t i = before; i < all.size(); ++i) ids.push_back(all[i].id);
    EXPECT_EQ(ids, (std::vector<uint32_t>{WM_JOB_STARTED, WM_JOB_PROGRESS, WM_JOB_PROGRESS, WM_JOB_PROGRESS,
                                          WM_JOB_PROGRESS, WM_JOB_FINISHED}));
    EXPECT_EQ(all.back().wParam, reinterpret_cast<uintptr_t>(r.ctrl));
    SavedFile saved(path + ".avi");
    EXPECT_EQ(savetest::ToolComplaints(saved.path), "");
    EXPECT_EQ(savetest::ProbedVideo(saved.path, "width,height,nb_frames"), std::string(c.size) + ",20");
  }
}

// A file that cannot be written: the user is told before the job reports its end (the main window
// stops the job on WM_JOB_FINISHED), then the job reports its failure.
TEST_F(PZSaveTest, AFullDiskIsToldBeforeTheJobEnds) {
  Build({savetest::Recording(640, 480, 3)});
  rig::Rig r(0);
  OpenCard(r, 1);
  std::atomic<int> boxes{0};
  std::atomic<size_t> endedBeforeBox{0};
  SetLangStringProvider([](uint32_t id) { return id == 353 ? std::string("Make sure the disk capacity is adequate !!") : ""; });
  std::string text;
  SetInformationMessageProvider([&](const std::string& t) {
    text = t;
    endedBeforeBox = r.window.Count(WM_JOB_FINISHED) + r.window.Count(WM_JOB_FAILED);
    ++boxes;
  });
  const GroupJobRequest request = TestRequest(0, 1, dir.File("full"));
  {
    savetest::FileSizeLimit limit(64 * 1024);
    ASSERT_TRUE(PZ_SaveByGroup(nullptr, &request, 1, kSaveWholeFrame));
    ASSERT_TRUE(r.window.WaitFor(WM_JOB_FAILED, 60000));
  }
  PZ_StopJob(r.ctrl);
  SetInformationMessageProvider(nullptr);
  SetLangStringProvider(nullptr);
  EXPECT_EQ(boxes.load(), 1);
  EXPECT_EQ(endedBeforeBox.load(), 0u);
  EXPECT_EQ(text, "Make sure the disk capacity is adequate !!");
  const std::vector<platform::Message> all = r.Messages();
  const size_t finished = rig::IndexOf(all, WM_JOB_FINISHED), failed = rig::IndexOf(all, WM_JOB_FAILED);
  ASSERT_LT(finished, failed);
  EXPECT_EQ(all[failed].lParam, -9);
}

// The user stops the save: the job ends after the chunk in hand and the file written so far is closed
// whole, index, side data and header included; the job reports itself finished.
TEST_F(PZSaveTest, StoppingASaveLeavesAReadableFile) {
  Build({savetest::Recording(1440, 288, 10), savetest::Recording(1440, 288, 10)});
  rig::Rig r(0);
  OpenCard(r, 2);
  const std::string path = dir.File("stopped");
  const GroupJobRequest request = TestRequest(0, 2, path);
  ASSERT_TRUE(PZ_SaveByGroup(nullptr, &request, 1, kSaveWholeFrame));
  ASSERT_TRUE(r.window.WaitFor(WM_JOB_PROGRESS, 60000));
  PZ_StopJob(r.ctrl);
  const std::vector<platform::Message> all = r.Messages();
  EXPECT_EQ(rig::IndexOf(all, WM_JOB_FAILED), SIZE_MAX);
  ASSERT_NE(rig::IndexOf(all, WM_JOB_FINISHED), SIZE_MAX);
  SavedFile saved(path + ".avi");
  ASSERT_TRUE(saved.opened);
  EXPECT_EQ(savetest::ToolComplaints(saved.path), "");
  const size_t frames = saved.Entries(kIdVideoDb).size();
  EXPECT_GE(frames, 5u);  // the first second was in when the stop came
  EXPECT_LT(frames, 100u);  // far from all: the stop came 100 ms after the first second
  const std::vector<uint8_t> header = saved.TopData(savetest::OwnerHeaderId());
  ASSERT_EQ(header.size(), 72u);
  EXPECT_EQ(header[32] | header[33] << 8, int(frames));
  EXPECT_NE(saved.Find("gps1"), nullptr);
}

}  // namespace
