// The real output on SDL's dummy driver: two seconds of PCM played from a looping buffer; SDL's own
// audio thread moves the play cursor.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/Event.h"
#include "platform/dsound/SoundDevice.h"

using namespace platform::dsound;

namespace {

constexpr uint32_t kRate = 8000;
constexpr uint32_t kSecond = kRate * 2;  // mono, 16 bits

TEST(SdlSoundSmokeTest, TwoSecondsOfPcmPlayAndThePlayCursorAdvances) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::unique_ptr<SoundDevice> device;
  ASSERT_EQ(DirectSoundCreate8(&device), DS_OK);
  ASSERT_EQ(device->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DS_OK);

  WaveFormatEx f;
  f.channels = 1;
  f.samplesPerSec = kRate;
  f.bitsPerSample = 16;
  f.blockAlign = 2;
  f.avgBytesPerSec = kSecond;
  BufferDesc desc;
  desc.flags = DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPOSITIONNOTIFY | DSBCAPS_GETCURRENTPOSITION2;
  desc.bufferBytes = 2 * kSecond;
  desc.format = &f;
  std::unique_ptr<SoundBuffer> buffer;
  ASSERT_EQ(device->CreateSoundBuffer(desc, &buffer), DS_OK);

  platform::Event firstHalf, secondHalf;
  const PositionNotify positions[] = {{kSecond / 2, &firstHalf}, {kSecond + kSecond / 2, &secondHalf}};
  ASSERT_EQ(buffer->SetNotificationPositions(2, positions), DS_OK);

  void *p1 = nullptr, *p2 = nullptr;
  uint32_t n1 = 0, n2 = 0;
  ASSERT_EQ(buffer->Lock(0, 2 * kSecond, &p1, &n1, &p2, &n2, 0), DS_OK);
  auto* samples = static_cast<int16_t*>(p1);
  for (uint32_t i = 0; i < n1 / 2; ++i) samples[i] = static_cast<int16_t>(8000 * std::sin(i * 2 * M_PI * 440 / kRate));
  ASSERT_EQ(buffer->Unlock(p1, n1, p2, n2), DS_OK);

  ASSERT_EQ(buffer->SetVolume(-600), DS_OK);
  ASSERT_EQ(buffer->Play(DSBPLAY_LOOPING), DS_OK);
  // both halves come round: the output consumed the two seconds
  EXPECT_TRUE(firstHalf.Wait(20000));
  EXPECT_TRUE(secondHalf.Wait(20000));
  uint32_t play = 0, write = 0;
  ASSERT_EQ(buffer->GetCurrentPosition(&play, &write), DS_OK);
  EXPECT_NE(play, write);  // SDL holds some sound between the cursors
  ASSERT_EQ(buffer->Stop(), DS_OK);
  uint32_t status = 0;
  buffer->GetStatus(&status);
  EXPECT_EQ(status, 0u);
}

}  // namespace
