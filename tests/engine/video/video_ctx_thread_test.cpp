/*
 * Drives one video context from two threads: a play thread that shows MJPEG frames and the test
 * thread that repaints. The first test parks the play thread inside the draw hook, so the overlap
 * is certain; the second lets both run freely until 60 frames have been shown. Both join the play
 * thread before their last checks, so the final counts are read with no frame under way.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/video/VideoCtxHarness.h"
#include "fixtures/MjpegFrame.h"

using videotest::Harness;

// A repaint while the play thread presents a frame draws nothing and does not wait for it.
TEST(VideoCtxThreadTest, ARepaintDuringAFrameIsSkipped) {
  Harness h;
  ASSERT_TRUE(h.Init());
  const auto frame = fixtures::MakeJpegFrame(640, 480, 0);
  ASSERT_EQ(h.Show(frame, 1), 0u);

  std::mutex lock;
  std::condition_variable changed;
  bool inHook = false, release = false;
  // The wait gives up the mutex while the play thread is parked, so the test thread can see inHook
  // and later set release. The predicate covers spurious wake-ups.
  h.ctrl.onDraw = [&](int, platform::SurfaceDC*, const _frame_t*, int, int, AVFrame*) {
    std::unique_lock<std::mutex> guard(lock);
    inHook = true;
    changed.notify_all();
    changed.wait(guard, [&] { return release; });
  };
  std::thread play([&] { h.Show(frame, 2); });
  {
    std::unique_lock<std::mutex> guard(lock);
    changed.wait(guard, [&] { return inHook; });
  }
  const uint64_t before = h.view.Front().PublishedCount();
  h.ctx.Repaint();  // returns at once: the play thread holds the context
  EXPECT_EQ(h.view.Front().PublishedCount(), before);
  {
    std::lock_guard<std::mutex> guard(lock);
    release = true;
  }
  changed.notify_all();
  play.join();
  // release stays true, so a draw from here on would not block even with the hook set.
  h.ctrl.onDraw = nullptr;
  h.ctx.Repaint();
  EXPECT_GT(h.view.Front().PublishedCount(), before);
}

// Playing, repainting, resizing, snapshots and painting from the front buffer at once.
TEST(VideoCtxThreadTest, PlayRepaintSnapshotAndPaintTogether) {
  Harness h({0, 0, 640, 480});
  ASSERT_TRUE(h.Init());
  const auto a = fixtures::MakeJpegFrame(640, 480, 1);
  const auto b = fixtures::MakeJpegFrame(1440, 240, 2);
  std::atomic<bool> done{false};
  std::thread play([&] {
    std::vector<uint8_t> frames[2] = {a, b};
    for (uint32_t n = 1; n <= 60; ++n) {
      _frame_t f;
      // Odd numbers take b and even ones a, so the picture size changes on every frame: 1 is
      // 1440x240, 2 is 640x480.
      f.fdata = frames[n % 2].data();
      f.fsize = static_cast<uint32_t>(frames[n % 2].size());
      f.ftype = ft_mjpeg;
      f.frameNumber = n;
      f.gpsStatus = n % 4;
      h.ctx.ShowFrame(&f);
    }
    done = true;
  });
  int paints = 0;
  while (!done) {
    h.ctx.Repaint();
    h.ctx.SnapshotNow();
    h.view.SetClientRect(paints % 2 ? RECT{0, 0, 640, 480} : RECT{0, 0, 320, 240});
    h.ctrl.m_nDisplayMode = static_cast<uint32_t>(paints % 3);
    const platform::PixelBuffer* shown = h.view.Front().Acquire();
    // Acquire may give null, which is no failure here.
    if (shown) {
      EXPECT_GT(shown->Width(), 0);
    }
    ++paints;
  }
  play.join();
  EXPECT_GT(h.ctrl.draws, 0);
}
