// The job thread against the UI thread: stopping a job that runs, a job that outlives the wait of a
// stop, and a controller destroyed under a running job. Run under ThreadSanitizer too.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "engine/ctrl/EngineMessages.h"
#include "engine/ctrl/PZCtrl.h"
#include "engine/jobs/FakeJobSource.h"
#include "engine/list/RecordingFilter.h"
#include "fixtures/TempDir.h"
#include "platform/Clock.h"
#include "platform/RecordingTarget.h"

namespace {

namespace fs = std::filesystem;

// Notes, each time the job thread asks for the source type, whether its context already held the job.
class HeldProbeSource : public FakeJobSource {
 public:
  HeldProbeSource(const CSourceBoxCtx& context, std::vector<PZFileInfo> list)
      : FakeJobSource(kSourceFiles, std::move(list)), context_(context) {}
  int GetSourceType() override {
    if (std::this_thread::get_id() != ui_) {
      ++asked_;
      if (!context_.IsJobHeld()) ++notHeld_;
    }
    return FakeJobSource::GetSourceType();
  }
  std::atomic<int> asked_{0}, notHeld_{0};

 private:
  const CSourceBoxCtx& context_;
  const std::thread::id ui_ = std::this_thread::get_id();
};

class JobThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"PICT0001.AVI", "PICT0002.AVI"}) {
      std::ofstream(dir.File(name)) << "RIFF";
      list.push_back(FakeJobSource::Recording(dir.File(name)));
    }
    source = std::make_unique<FakeJobSource>(kSourceFiles, list);
    ctrl->m_hNotifyWnd = &window;
    ctrl->m_JobCtx.SetSource(source.get());
  }
  // Lets the held job go a little later, from another thread, while the test's thread waits.
  std::thread ReleaseSoon() {
    return std::thread([this] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      source->Release();
    });
  }

  fixtures::TempDir dir;
  std::vector<PZFileInfo> list;
  std::unique_ptr<FakeJobSource> source;
  platform::RecordingTarget window;
  std::unique_ptr<PZCtrl> ctrl = std::make_unique<PZCtrl>();
};

}  // namespace

// StopJob during a job waits for it to end; the next job then runs on the same context.
TEST_F(JobThreadTest, StopDuringAJobThenANewJob) {
  const GroupJobRequest first = TestRequest(0, 1), second = TestRequest(1, 1);
  source->Hold();
  ASSERT_TRUE(ctrl->BackupFATByGroup(&first, 1, AVI_EVENT_DELETE_BY_GROUP, 0));
  source->WaitUntilEntered(1);
  std::thread release = ReleaseSoon();
  ctrl->StopJob();
  release.join();
  EXPECT_EQ(window.Count(WM_JOB_FINISHED), 1u);
  EXPECT_FALSE(fs::exists(list[0].file.path));

  ASSERT_TRUE(ctrl->BackupFATByGroup(&second, 1, AVI_EVENT_DELETE_BY_GROUP, 0));
  ctrl->StopJob();
  EXPECT_EQ(window.Count(WM_JOB_FINISHED), 2u);
  EXPECT_FALSE(fs::exists(list[1].file.path));
}

// A stop whose wait runs out leaves the job running: the context takes no new job until that thread has
// ended and been joined, and then takes one.
TEST_F(JobThreadTest, AJobThatOutlivesTheStopKeepsTheContext) {
  const GroupJobRequest first = TestRequest(0, 1), second = TestRequest(1, 1);
  source->Hold();
  ASSERT_TRUE(ctrl->BackupFATByGroup(&first, 1, AVI_EVENT_DELETE_BY_GROUP, 0));
  source->WaitUntilEntered(1);
  ctrl->m_JobCtx.Stop(1);
  ASSERT_TRUE(ctrl->m_JobCtx.IsThreadRunning());
  EXPECT_TRUE(ctrl->m_JobCtx.IsJobHeld());
  EXPECT_FALSE(ctrl->BackupFATByGroup(&second, 1, AVI_EVENT_DELETE_BY_GROUP, 0));
  EXPECT_EQ(ctrl->m_JobCtx.JobCode(), AVI_EVENT_DELETE_BY_GROUP);
  EXPECT_EQ(ctrl->m_JobCtx.Requests(), &first);

  std::thread release = ReleaseSoon();
  ctrl->StopJob();
  release.join();
  EXPECT_FALSE(ctrl->m_JobCtx.IsJobHeld());
  ASSERT_TRUE(ctrl->BackupFATByGroup(&second, 1, AVI_EVENT_DELETE_BY_GROUP, 0));
  ctrl->StopJob();
  EXPECT_EQ(window.Count(WM_JOB_FINISHED), 2u);
  EXPECT_FALSE(fs::exists(list[1].file.path));
}

// The controller goes while its job still runs: the job finishes first and its messages arrive.
TEST_F(JobThreadTest, DestroyingTheControllerWaitsForItsJob) {
  const GroupJobRequest first = TestRequest(0, 2);
  source->Hold();
  ASSERT_TRUE(ctrl->BackupFATByGroup(&first, 1, AVI_EVENT_DELETE_BY_GROUP, 0));
  source->WaitUntilEntered(1);
  std::thread release = ReleaseSoon();
  ctrl.reset();
  release.join();
  EXPECT_EQ(window.Count(WM_JOB_FINISHED), 1u);
  EXPECT_FALSE(fs::exists(list[0].file.path));
  EXPECT_FALSE(fs::exists(list[1].file.path));
}

// Job after job, each started right after the last one's stop, on a clock that stands still as the
// tests' paced clocks do: every job thread finds its job held from its first step, so none waits in the
// start-up pause (which would never end on this clock), and every job reports its end.
TEST_F(JobThreadTest, EveryJobThreadFindsItsJobHeldFromItsFirstStep) {
  platform::ManualClock clock{1000};
  platform::ScopedClock scoped{clock.Source()};
  constexpr int kJobs = 300;
  HeldProbeSource probe(ctrl->m_JobCtx, list);
  ctrl->m_JobCtx.SetSource(&probe);
  const GroupJobRequest request = TestRequest(0, 0);
  for (int k = 0; k < kJobs; ++k) {
    ASSERT_TRUE(ctrl->BackupFATByGroup(&request, 1, AVI_EVENT_UNLOCK_BY_GROUP, 0)) << k;
    ASSERT_TRUE(window.WaitFor(WM_JOB_FINISHED, 60000).has_value()) << k;
    ctrl->m_JobCtx.Close();
    window.Clear();
  }
  EXPECT_GE(probe.asked_.load(), kJobs);
  EXPECT_EQ(probe.notHeld_.load(), 0);
}
