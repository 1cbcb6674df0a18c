/*
 * A real worker thread runs a job and reports to a recording target that stands in for the dialog.
 * The tests wait for the end message before they read the result, once for a normal end and once
 * for a cancelled one.
 */
#include "controls/core/WaitWorker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/RecordingTarget.h"

using controls::PBM_SETPOS;
using controls::WM_WAIT_JOB_DONE;
using controls::WaitWorker;

TEST(WaitWorkerThread, TheJobsResultIsThereWhenTheEndArrivesAfterTheBarsEnd) {
  platform::RecordingTarget dialog;
  WaitWorker worker;
  worker.Start([&] { worker.SetResult(7); }, &dialog, 100);
  auto done = dialog.WaitFor(WM_WAIT_JOB_DONE, 5000);
  ASSERT_TRUE(done);
  EXPECT_EQ(worker.Result(), 7);
  auto all = dialog.Messages();
  ASSERT_EQ(all.size(), 2u);
  // The bar is sent to its maximum, the 100 given to Start, before the end message.
  EXPECT_EQ(all[0].id, PBM_SETPOS);
  EXPECT_EQ(all[0].wParam, 100u);
  worker.Join();
  worker.Join();  // nothing to wait for the second time
}

TEST(WaitWorkerThread, CancelWhileTheJobRunsSkipsTheBarAndTheJobSeesIt) {
  platform::RecordingTarget dialog;
  std::atomic<bool> started{false};
  bool sawCancel = false;
  {
    // The inner scope makes the destructor join the thread, so the plain bool sawCancel can be
    // read afterwards without a race.
    WaitWorker worker;
    worker.Start(
        [&] {
          started = true;
          while (!worker.Cancelled()) std::this_thread::yield();
          sawCancel = true;
          worker.SetResult(1);
        },
        &dialog, 100);
    while (!started) std::this_thread::yield();
    worker.Cancel();  // from the dialog's thread: Esc
    ASSERT_TRUE(dialog.WaitFor(WM_WAIT_JOB_DONE, 5000));
    EXPECT_EQ(worker.Result(), 1);
  }  // the destructor waits for the thread
  EXPECT_TRUE(sawCancel);
  EXPECT_EQ(dialog.Count(PBM_SETPOS), 0u);
}
