#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/snapshot/SnapshotRig.h"
#include "fixtures/MjpegFrame.h"
#include "fixtures/TempDir.h"
#include "platform/TimeZone.h"

using snaptest::SnapshotRig;

// Both channel marks are pending while the play thread presents frames and the UI thread serves the
// request from the stored frame: whichever serves it first writes the one file of the request.
TEST(SnapshotServiceThreadTest, ARequestIsServedOnceWhilePlaybackRuns) {
  platform::ScopedTimeZone zone("UTC");
  fixtures::TempDir dir;
  SnapshotRig rig;
  const std::vector<uint8_t> frame = fixtures::MakeJpegFrame(640, 480, 1);
  const uint64_t second = snaptest::kSomeSecond + 300;  // every frame of one second: a second write shows
  ASSERT_EQ(rig.Show(frame, kGpsFix, second), 0u);

  std::atomic<bool> stop{false};
  std::atomic<uint32_t> presented{0};
  std::thread play([&] {
    std::vector<uint8_t> bytes = frame;
    for (uint32_t n = 2; !stop; ++n) {
      _frame_t f = rig.Frame(kGpsFix, second, n);
      f.fdata = bytes.data();
      f.fsize = static_cast<uint32_t>(bytes.size());
      rig.ctx.ShowFrame(&f);
      ++presented;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));  // paced, as the play thread is
    }
  });

  const std::string folder = dir.Path().string() + "/";
  constexpr uint64_t kRequests = 6;
  for (uint64_t k = 0; k < kRequests; ++k) {
    const uint32_t before = presented;
    while (presented < before + 2) std::this_thread::yield();  // a frame in progress now and then
    while (rig.ctrl.TakeSnapshot(1, 0, 0, folder) == 0) std::this_thread::yield();
    while (rig.ctrl.LastSnapshot().served < k + 1) std::this_thread::yield();
    rig.ctx.Repaint();
  }
  stop = true;
  play.join();

  EXPECT_EQ(rig.ctrl.LastSnapshot().served, kRequests);
  size_t frameFiles = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
    frameFiles += e.path().filename().string().rfind("20240309-15-50-28", 0) == 0;
  EXPECT_EQ(frameFiles, kRequests);
  EXPECT_TRUE(std::filesystem::exists(folder + "20240309-15-50-28-5.jpg"));
  EXPECT_FALSE(std::filesystem::exists(folder + "20240309-15-50-28-6.jpg"));
}
