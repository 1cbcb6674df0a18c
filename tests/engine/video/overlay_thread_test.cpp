/*
 * Runs text-mask rendering and date-stamp burning on four threads at once. The first test compares
 * each thread's masks with ones rendered beforehand on a single thread; the second gives every
 * thread its own planes and checks how many stamps were drawn.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/video/COverlayController.h"
#include "engine/video/DateStamp.h"

// Stamps are drawn on the play thread, the UI thread and the job thread at once: each thread's masks
// equal those rendered alone.
TEST(OverlayThreadTest, MasksRenderedOnSeveralThreadsAtOnceAreTheSame) {
  const std::vector<std::string> texts = {"2024/03/09  17:45:28", "1999/12/31  23:59:59", "X1/3", "file save ok"};
  std::vector<TextMask> alone;
  // The text length picks the style: 20, 20, 4 and 12 characters give 2, 2, 1 and 0.
  for (const std::string& t : texts) alone.push_back(RenderTextMask(t, OverlayFontForStyle(t.size() % 3)));

  std::vector<std::thread> threads;
  // Sized before the threads start; each thread writes just its own element and the sums are read
  // after the joins, so no lock is needed.
  std::vector<int> mismatches(4, 0);
  for (int k = 0; k < 4; ++k)
    threads.emplace_back([&, k] {
      for (int round = 0; round < 25; ++round)
        for (size_t i = 0; i < texts.size(); ++i) {
          const TextMask m = RenderTextMask(texts[i], OverlayFontForStyle(texts[i].size() % 3));
          if (m.width != alone[i].width || m.bits != alone[i].bits) ++mismatches[k];
        }
    });
  for (std::thread& t : threads) t.join();
  for (int m : mismatches) EXPECT_EQ(m, 0);
}

TEST(OverlayThreadTest, StampsIntoSeparateFramesOnSeveralThreads) {
  std::vector<std::thread> threads;
  std::vector<int> drawn(4, 0);
  for (int k = 0; k < 4; ++k)
    threads.emplace_back([&, k] {
      std::vector<uint8_t> y(1440 * 240, 16), u(720 * 240, 128), v(720 * 240, 128);
      PlanarImage image;
      image.width = 1440;
      image.height = 240;
      image.planes[0] = y.data();
      image.planes[1] = u.data();
      image.planes[2] = v.data();
      image.strides[0] = 1440;
      image.strides[1] = image.strides[2] = 720;
      for (int round = 0; round < 10; ++round) drawn[k] += BurnDateStamps(image, "2024/03/09  17:45:28");
    });
  for (std::thread& t : threads) t.join();
  // Ten rounds at two stamps a call make 20.
  for (int d : drawn) EXPECT_EQ(d, 20);
}
