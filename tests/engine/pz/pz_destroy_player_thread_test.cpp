// The player goes only after the group job: a job that outlives the stop's wait (a read stuck on a
// pulled card, a long encode) still reads the player, so PZ_DestroyPlayer waits for it, however long.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "engine/ctrl/EngineMessages.h"
#include "engine/ctrl/PZCtrl.h"
#include "engine/jobs/FakeJobSource.h"
#include "engine/list/RecordingFilter.h"
#include "engine/pz/PZ.h"
#include "fixtures/TempDir.h"
#include "platform/RecordingTarget.h"

namespace {

TEST(PZDestroyPlayerTest, WaitsForAJobThatOutlivesTheStopAndClearsTheGlobalPlayer) {
  fixtures::TempDir dir;
  std::ofstream(dir.File("PICT0001.AVI")) << "RIFF";
  FakeJobSource source(kSourceFiles, {FakeJobSource::Recording(dir.File("PICT0001.AVI"))});
  platform::RecordingTarget window;
  PZCtrl* ctrl = PZ_CreateCtrl();
  PZ_SetNotifyWindow(ctrl, &window, &window);
  MediaPlayCtrl* player = PZ_CreatePlayer(ctrl);
  ASSERT_NE(player, nullptr);
  ctrl->m_JobCtx.SetSource(&source);

  const GroupJobRequest request = TestRequest(0, 1);
  source.Hold();
  ASSERT_TRUE(ctrl->BackupFATByGroup(&request, 1, AVI_EVENT_DELETE_BY_GROUP, 0));
  source.WaitUntilEntered(1);

  std::atomic<bool> destroyed{false};
  std::thread ui([&] {
    PZ_DestroyPlayer(player);
    destroyed = true;
  });
  // past the stop's own wait: the job is still held, and the player must still be there
  std::this_thread::sleep_for(std::chrono::milliseconds(CSourceBoxCtx::kCloseTimeoutMs + kJobStopDelayMs + 1000));
  EXPECT_FALSE(destroyed.load()) << "the player went while its job still ran";
  EXPECT_TRUE(ctrl->m_JobCtx.IsThreadRunning());
  source.Release();
  ui.join();

  EXPECT_FALSE(ctrl->m_JobCtx.IsThreadRunning());
  EXPECT_FALSE(ctrl->m_JobCtx.IsJobHeld());
  EXPECT_EQ(g_pPlayer.load(), nullptr);
  EXPECT_TRUE(window.WaitFor(WM_JOB_FINISHED, 10000));
  PZ_DestroyCtrl(ctrl);
}

}  // namespace
