/*
 * Exercises the hand-over of pictures from one writer to one reader: the writer fills the buffer
 * from Back and calls Publish, and the reader takes the newest published picture with Acquire. The
 * first test pins the rules on one thread, the second runs both sides at once.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/ddraw/FrontBuffer.h"

using platform::FrontBuffer;
using platform::PixelFormat;

TEST(FrontBufferTest, TheReaderKeepsItsPictureWhileTheWriterGoesOn) {
  FrontBuffer front;
  EXPECT_EQ(front.Acquire(), nullptr);
  front.Back(4, 4, PixelFormat::RGB32).FillAll(1);
  front.Publish();
  const platform::PixelBuffer* shown = front.Acquire();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->Pixel(0, 0), 1u);
  // Two pictures are published with no Acquire between them, so the reader skips 2 and gets 3,
  // while PublishedCount still counts both.
  for (uint32_t v = 2; v <= 3; ++v) {
    front.Back(4, 4, PixelFormat::RGB32).FillAll(v);
    front.Publish();
  }
  EXPECT_EQ(shown->Pixel(3, 3), 1u) << "unchanged until the next Acquire";
  EXPECT_EQ(front.Acquire()->Pixel(3, 3), 3u) << "the newest";
  EXPECT_EQ(front.Acquire()->Pixel(3, 3), 3u) << "again, when nothing new came";
  EXPECT_EQ(front.PublishedCount(), 3u);
}

// The play thread publishes while the UI thread paints: every picture the reader sees is whole (one
// value throughout), and pictures never go backwards.
TEST(FrontBufferTest, PicturesArriveWholeAndInOrderAcrossThreads) {
  FrontBuffer front;
  std::atomic<bool> done{false};
  std::thread writer([&] {
    for (uint32_t v = 1; v <= 400; ++v) {
      // The width runs from 64 to 66 with the value, so the reader can tell a picture whose size
      // and pixels come from different publishes.
      platform::PixelBuffer& b = front.Back(64 + static_cast<int>(v % 3), 48, PixelFormat::RGB32);
      b.FillAll(v);
      front.Publish();
    }
    done = true;
  });
  uint32_t last = 0;
  int torn = 0, backwards = 0;
  while (!done) {
    const platform::PixelBuffer* p = front.Acquire();
    if (!p) continue;
    const uint32_t v = p->Pixel(0, 0);
    if (p->Pixel(p->Width() - 1, p->Height() - 1) != v || p->Width() != 64 + static_cast<int>(v % 3)) ++torn;
    // An equal value is fine, since Acquire returns the same picture until a newer one is
    // published.
    if (v < last) ++backwards;
    last = v;
  }
  writer.join();
  EXPECT_EQ(torn, 0);
  EXPECT_EQ(backwards, 0);
  EXPECT_EQ(front.Acquire()->Pixel(0, 0), 400u);
}
