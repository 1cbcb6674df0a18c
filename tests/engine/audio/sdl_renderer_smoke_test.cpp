// The process-wide renderer on SDL's dummy driver: it opens the real output and plays.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/audio/CDSoundRenderer.h"

namespace {

TEST(SdlRendererSmokeTest, TheRendererPlaysPcmThroughTheRealOutput) {
  // Must come before Init opens the output, as SDL reads the variable when it picks a driver; the
  // 1 replaces a value already set.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  CDSoundRenderer& renderer = CDSoundRenderer::Instance();
  ASSERT_TRUE(renderer.Init(nullptr));
  ASSERT_TRUE(renderer.SetFormat(1, 1, 8000, 16));
  // One second of silence: 8000 samples of 2 bytes, mono, make 16000 bytes.
  std::vector<uint8_t> second(16000, 0);
  _frame_t chunk;
  chunk.fdata = second.data();
  chunk.fsize = 16000;
  chunk.ftype = ft_imaadpcm;
  uint32_t delay = 0;
  ASSERT_EQ(renderer.Process(&chunk, &delay), 0);
  ASSERT_EQ(renderer.Process(&chunk, &delay), 0);
  EXPECT_TRUE(renderer.IsPlaying());
  EXPECT_LE(delay, 1000u);
  renderer.Stop();
  EXPECT_FALSE(renderer.IsPlaying());
}

}  // namespace
