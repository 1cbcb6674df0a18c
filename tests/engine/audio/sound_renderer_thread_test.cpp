// The renderer's operations come from the play thread (Process, and Stop or SetFormat from its event
// handler) and the UI thread (SetVolume, and Stop or SetFormat from the same handler): none of them
// may overlap another.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/audio/CDSoundRenderer.h"
#include "platform/dsound/FakeSoundDevice.h"

using namespace platform::dsound;

namespace {

TEST(SoundRendererThreadTest, ProcessSetFormatStopAndVolumeFromSeveralThreads) {
  FakeSoundHost host;
  CDSoundRenderer renderer(host.Factory());
  ASSERT_TRUE(renderer.Init(nullptr));
  std::atomic<bool> done{false};

  std::thread play([&] {
    std::vector<uint8_t> pcm(16160, 3), adpcm(8192, 0x42);
    for (int i = 0; i < 3000; ++i) {
      _frame_t chunk;
      chunk.ftype = ft_imaadpcm;
      chunk.fdata = i % 2 ? pcm.data() : adpcm.data();
      chunk.fsize = i % 2 ? 16160 : 8192;
      uint32_t delay = 0;
      renderer.Process(&chunk, &delay);
      if (i % 97 == 0) renderer.Stop();
    }
    done = true;
  });
  std::thread ui([&] {
    for (int i = 0; !done.load(); ++i) {
      renderer.SetVolume(-(i % 10000));
      if (i % 50 == 0) renderer.SetFormat(i % 100 ? 17 : 1, 1, i % 100 ? 16160 : 8080, i % 100 ? 4 : 16);
      if (i % 31 == 0) renderer.Stop();
    }
  });
  play.join();
  ui.join();
  EXPECT_TRUE(renderer.HasBuffer());
}

}  // namespace
