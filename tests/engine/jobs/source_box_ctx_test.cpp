#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <thread>

#include "engine/ctrl/EngineMessages.h"
#include "engine/ctrl/PZCtrl.h"
#include "engine/jobs/FakeJobSource.h"
#include "engine/list/RecordingFilter.h"
#include "fixtures/TempDir.h"
#include "platform/RecordingTarget.h"
#include "platform/Trace.h"

namespace {


class SourceBoxCtxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ofstream(dir.File("PICT0001.AVI")) << "RIFF";
    source = std::make_unique<FakeJobSource>(kSourceFiles,
                                             std::vector<PZFileInfo>{FakeJobSource::Recording(dir.File("PICT0001.AVI"))});
    ctrl.m_hNotifyWnd = &window;
    ctrl.m_JobCtx.SetSource(source.get());
  }

  fixtures::TempDir dir;
  std::unique_ptr<FakeJobSource> source;
  platform::RecordingTarget window;
  PZCtrl ctrl;
};

}  // namespace

// The controller refuses requests it cannot hand to a job and changes nothing for them.
TEST_F(SourceBoxCtxTest, RequestsWithoutAnOutputPathStartNothing) {
  ctrl.m_nJobOption.store(7);
  const GroupJobRequest empty = TestRequest(0, 1, "");
  EXPECT_FALSE(ctrl.BackupFATByGroup(&empty, 1, AVI_EVENT_UNLOCK_BY_GROUP, 3));
  EXPECT_FALSE(ctrl.BackupFATByGroup(static_cast<const GroupJobRequest*>(nullptr), 1, AVI_EVENT_UNLOCK_BY_GROUP, 3));
  EXPECT_FALSE(ctrl.BackupFATByGroup(std::unique_ptr<GroupJobRequest[]>(), 1, AVI_EVENT_UNLOCK_BY_GROUP, 3));
  EXPECT_EQ(ctrl.m_pJob, nullptr);
  EXPECT_EQ(ctrl.m_nJobOption.load(), 7u);
  EXPECT_FALSE(ctrl.m_JobCtx.IsJobHeld());
  EXPECT_EQ(ctrl.m_JobCtx.JobCode(), 0u);
  EXPECT_TRUE(window.WaitUntilHandled(5000));
  EXPECT_TRUE(window.Messages().empty());
}

// A job that has ended but was not closed still holds the context: a new job, its requests and its
// option are refused, and the old job is not run a second time.
TEST_F(SourceBoxCtxTest, AHeldJobKeepsItsJob) {
  const GroupJobRequest first = TestRequest(0, 1);
  ASSERT_TRUE(ctrl.BackupFATByGroup(&first, 1, AVI_EVENT_UNLOCK_BY_GROUP, 2));
  EXPECT_EQ(ctrl.m_pJob, &ctrl.m_JobCtx);
  ASSERT_TRUE(window.WaitFor(WM_JOB_FINISHED, 5000));

  const GroupJobRequest second = TestRequest(0, 1, "/other");
  EXPECT_FALSE(ctrl.m_JobCtx.SetJob(&second, 1, AVI_EVENT_DELETE_BY_GROUP));
  EXPECT_FALSE(ctrl.BackupFATByGroup(&second, 1, AVI_EVENT_DELETE_BY_GROUP, 9));
  auto owned = std::make_unique<GroupJobRequest[]>(1);
  owned[0] = second;
  EXPECT_FALSE(ctrl.BackupFATByGroup(std::move(owned), 1, AVI_EVENT_DELETE_BY_GROUP, 9));
  EXPECT_FALSE(ctrl.m_JobCtx.Start());
  EXPECT_EQ(ctrl.m_JobCtx.JobCode(), AVI_EVENT_UNLOCK_BY_GROUP);
  EXPECT_EQ(ctrl.m_JobCtx.Requests(), &first);
  EXPECT_EQ(ctrl.m_nJobOption.load(), 2u);

  ctrl.StopJob();
  EXPECT_FALSE(ctrl.m_JobCtx.IsJobHeld());
  EXPECT_EQ(ctrl.m_JobCtx.JobCode(), 0u);
  EXPECT_EQ(window.Count(WM_JOB_FINISHED), 1u);  // taken once above, never run again
  EXPECT_EQ(window.Messages().size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(dir.File("PICT0001.AVI")));

  // closed: the next job is taken
  ASSERT_TRUE(ctrl.BackupFATByGroup(&second, 1, AVI_EVENT_DELETE_BY_GROUP, 9));
  ctrl.StopJob();
  EXPECT_EQ(ctrl.m_nJobOption.load(), 9u);
  EXPECT_FALSE(std::filesystem::exists(dir.File("PICT0001.AVI")));
}

// The request block a job owns goes when the job is closed.
TEST_F(SourceBoxCtxTest, AnOwnedRequestBlockIsReleasedWithItsJob) {
  auto owned = std::make_unique<GroupJobRequest[]>(1);
  owned[0] = TestRequest(0, 1);
  const GroupJobRequest* block = owned.get();
  ASSERT_TRUE(ctrl.BackupFATByGroup(std::move(owned), 0, AVI_EVENT_UNLOCK_BY_GROUP, 0));
  EXPECT_EQ(ctrl.m_JobCtx.Requests(), block);
  ctrl.StopJob();
  EXPECT_EQ(ctrl.m_JobCtx.Requests(), nullptr);
  EXPECT_EQ(window.Count(WM_JOB_FINISHED), 1u);
}

// Without a player the thread ends at once and posts nothing.
TEST_F(SourceBoxCtxTest, NoPlayerNoMessage) {
  ctrl.m_JobCtx.SetSource(nullptr);
  ASSERT_EQ(PlayerJobSource(), nullptr);
  platform::TraceCapture traces;
  const GroupJobRequest request = TestRequest(0, 1);
  ASSERT_TRUE(ctrl.BackupFATByGroup(&request, 1, AVI_EVENT_DELETE_BY_GROUP, 0));
  ctrl.StopJob();
  EXPECT_TRUE(traces.Contains("CSourceBoxCtx: player_inst==NULL"));
  EXPECT_TRUE(window.WaitUntilHandled(5000));
  EXPECT_TRUE(window.Messages().empty());
  EXPECT_TRUE(std::filesystem::exists(dir.File("PICT0001.AVI")));
}
