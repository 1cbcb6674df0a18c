// A job that sends to a UI thread which is itself stopping the job: the send gives up, no deadlock.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "engine/ctrl/EngineMessages.h"
#include "engine/ctrl/PZCtrl.h"
#include "platform/RecordingTarget.h"

TEST(PZCtrlJob, ASendOfAStoppingJobGivesUpInsteadOfWaitingForTheWindow) {
  platform::RecordingTarget window;
  window.SetAutoReply(false);  // the window never answers: its thread is busy stopping the job
  PZCtrl ctrl;
  ctrl.m_hNotifyWnd = &window;
  auto job = std::async(std::launch::async, [&] { return ctrl.SendMessage(WM_JOB_PROGRESS, 0); });
  ASSERT_TRUE(window.WaitFor(WM_JOB_PROGRESS, 10000));
  ctrl.StopJob();
  ASSERT_EQ(job.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_FALSE(job.get().has_value());
  EXPECT_FALSE(ctrl.JobStopping());
}

TEST(PZCtrlJob, ASendIsAnsweredWhileNoStopIsUnderWay) {
  platform::RecordingTarget window;
  window.SetHandler([](const platform::Message&) { return intptr_t{5}; });
  PZCtrl ctrl;
  ctrl.m_hNotifyWnd = &window;
  EXPECT_EQ(ctrl.SendMessage(WM_JOB_PROGRESS, 0), std::optional<intptr_t>(5));
}
