/*
 * Pins down the rules of the emulated DirectSound buffer without a real sound device. Format
 * checks go straight to ValidateBufferDesc, and lock and volume cases work on a SoundBuffer built
 * directly. Cursor and lost-buffer cases get theirs from a FakeSoundHost, whose buffer moves only
 * when the test calls Consume. In the volume case sound goes in through Lock and Unlock and comes
 * out through Render, so input and output can be compared sample by sample.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/Event.h"
#include "platform/dsound/FakeSoundDevice.h"

using namespace platform::dsound;

namespace {

// Derives the two dependent fields so that the format is consistent: 2 channels of 8 bits at 44100
// Hz give a blockAlign of 2 and 88200 bytes per second. Cases that need an inconsistent format
// overwrite one field afterwards.
WaveFormatEx Pcm(uint16_t channels, uint32_t rate, uint16_t bits) {
  WaveFormatEx f;
  f.channels = channels;
  f.samplesPerSec = rate;
  f.bitsPerSample = bits;
  f.blockAlign = static_cast<uint16_t>(bits / 8 * channels);
  f.avgBytesPerSec = f.blockAlign * rate;
  return f;
}

constexpr uint32_t kAllControls = DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPOSITIONNOTIFY;

BufferDesc Desc(const WaveFormatEx* format, uint32_t bytes, uint32_t flags = kAllControls) {
  BufferDesc d;
  d.format = format;
  d.bufferBytes = bytes;
  d.flags = flags;
  return d;
}

// A buffer whose output the test renders by hand.
class RenderedBuffer : public SoundBuffer {
 public:
  using SoundBuffer::SoundBuffer;
  using SoundBuffer::Render;
};

// Copies bytes into the ring through a lock, which may hand out two regions when the range runs
// over the end. The second pointer is null when there is no wrap, hence the check on n2 before the
// copy.
void Write(SoundBuffer& b, uint32_t offset, const std::vector<uint8_t>& bytes) {
  void *p1 = nullptr, *p2 = nullptr;
  uint32_t n1 = 0, n2 = 0;
  ASSERT_EQ(b.Lock(offset, static_cast<uint32_t>(bytes.size()), &p1, &n1, &p2, &n2, 0), DS_OK);
  std::memcpy(p1, bytes.data(), n1);
  if (n2) std::memcpy(p2, bytes.data() + n1, n2);
  ASSERT_EQ(b.Unlock(p1, n1, p2, n2), DS_OK);
}

TEST(SoundBufferTest, OnlyConsistentPcmFormatsMakeABuffer) {
  struct Case {
    WaveFormatEx format;
    uint32_t bytes;
    HRESULT want;
  };
  WaveFormatEx adpcm = Pcm(1, 8000, 16);
  adpcm.formatTag = 17;
  WaveFormatEx badAlign = Pcm(2, 8000, 16);
  badAlign.blockAlign = 2;
  WaveFormatEx badRate = Pcm(1, 8000, 16);
  badRate.avgBytesPerSec = 8000;
  // The rates 99 and 200001 lie just outside DirectSound's range of 100 to 200000 Hz. The last two
  // entries have a good format but a bad length: 16001 bytes is no whole number of 2-byte samples,
  // and 2 bytes is a single sample, too short for a buffer.
  const Case cases[] = {
      {Pcm(1, 8080, 16), 969600, DS_OK},       {Pcm(2, 44100, 8), 44100 * 2, DS_OK},
      {adpcm, 16000, DSERR_BADFORMAT},         {Pcm(1, 8000, 24), 24000, DSERR_BADFORMAT},
      {Pcm(0, 8000, 16), 16000, DSERR_BADFORMAT}, {Pcm(1, 99, 16), 198, DSERR_BADFORMAT},
      {Pcm(1, 200001, 16), 400002, DSERR_BADFORMAT}, {badAlign, 16000, DSERR_BADFORMAT},
      {badRate, 16000, DSERR_BADFORMAT},       {Pcm(1, 8000, 16), 16001, DSERR_INVALIDPARAM},
      {Pcm(1, 8000, 16), 2, DSERR_INVALIDPARAM},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ValidateBufferDesc(Desc(&c.format, c.bytes)), c.want)
        << c.format.channels << "ch " << c.format.samplesPerSec << "Hz " << c.format.bitsPerSample << "bit";
  }
  BufferDesc noFormat;
  EXPECT_EQ(ValidateBufferDesc(noFormat), DSERR_INVALIDPARAM);
  const WaveFormatEx ok = Pcm(1, 8000, 16);
  BufferDesc wrongSize = Desc(&ok, 16000);
  wrongSize.size = 20;
  EXPECT_EQ(ValidateBufferDesc(wrongSize), DSERR_INVALIDPARAM);
}

TEST(SoundBufferTest, ALockAtTheEndWrapsIntoASecondRegionAndOneLockAtATime) {
  const WaveFormatEx f = Pcm(1, 8000, 8);
  SoundBuffer b(Desc(&f, 100));
  void *p1 = nullptr, *p2 = nullptr;
  uint32_t n1 = 0, n2 = 0;
  // From offset 90 only 10 of the 20 bytes fit before the end at 100; the other 10 come from the
  // start of the buffer.
  ASSERT_EQ(b.Lock(90, 20, &p1, &n1, &p2, &n2, 0), DS_OK);
  EXPECT_EQ(n1, 10u);
  EXPECT_EQ(n2, 10u);
  void *q1 = nullptr, *q2 = nullptr;
  uint32_t m1 = 0, m2 = 0;
  EXPECT_EQ(b.Lock(0, 10, &q1, &m1, &q2, &m2, 0), DSERR_INVALIDCALL);
  std::memset(p1, 1, n1);
  std::memset(p2, 2, n2);
  ASSERT_EQ(b.Unlock(p1, n1, p2, n2), DS_OK);

  // Locking the whole buffer shows where the two regions landed: the 2s at 0 to 9, the 1s at 90 to
  // 99.
  ASSERT_EQ(b.Lock(0, 100, &p1, &n1, &p2, &n2, 0), DS_OK);
  const auto* all = static_cast<const uint8_t*>(p1);
  EXPECT_EQ(all[0], 2);
  EXPECT_EQ(all[9], 2);
  EXPECT_EQ(all[10], 0x80);  // untouched 8-bit silence
  EXPECT_EQ(all[90], 1);
  EXPECT_EQ(all[99], 1);
  EXPECT_EQ(n2, 0u);
  EXPECT_EQ(p2, nullptr);
  // The lock has to be given back first, or the calls below would be refused as second locks and
  // not for their arguments.
  b.Unlock(p1, 0, p2, 0);

  EXPECT_EQ(b.Lock(0, 101, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM);
  EXPECT_EQ(b.Lock(100, 1, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM);
  EXPECT_EQ(b.Lock(0, 10, &p1, &n1, &p2, &n2, 1), DSERR_INVALIDPARAM);
}

TEST(SoundBufferTest, TheCursorMovesOnlyWhilePlayingAndSignalsEachPositionItPasses) {
  FakeSoundHost host;
  std::unique_ptr<SoundDevice> device;
  ASSERT_EQ(host.Factory()(&device), DS_OK);
  const WaveFormatEx f = Pcm(1, 8000, 16);
  std::unique_ptr<SoundBuffer> made;
  ASSERT_EQ(device->CreateSoundBuffer(Desc(&f, 4000), &made), DS_OK);
  FakeSoundBuffer* b = host.Buffer();
  // The unique_ptr owns the buffer; b is the same object seen through its fake type, which adds
  // Consume.
  ASSERT_EQ(b, made.get());

  platform::Event mid, late;
  const PositionNotify positions[] = {{1000, &mid}, {3000, &late}};
  ASSERT_EQ(b->SetNotificationPositions(2, positions), DS_OK);
  // Offsets run from 0 to 3999, so 4000 is the first one outside. The refused call leaves the two
  // earlier positions in force, as the signals below show.
  const PositionNotify outside[] = {{4000, &mid}};
  EXPECT_EQ(b->SetNotificationPositions(1, outside), DSERR_INVALIDPARAM);

  EXPECT_FALSE(b->Consume(2000));
  // Starting at 1 makes sure that the 0 read back was really written by the call.
  uint32_t play = 1, write = 1;
  ASSERT_EQ(b->GetCurrentPosition(&play, &write), DS_OK);
  EXPECT_EQ(play, 0u);
  EXPECT_EQ(b->Play(0), DSERR_INVALIDPARAM);  // only looping play
  ASSERT_EQ(b->Play(DSBPLAY_LOOPING), DS_OK);
  EXPECT_EQ(b->SetNotificationPositions(2, positions), DSERR_INVALIDCALL);
  uint32_t status = 0;
  b->GetStatus(&status);
  EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);

  EXPECT_TRUE(b->Consume(999));
  EXPECT_FALSE(mid.Wait(0));
  EXPECT_TRUE(b->Consume(1));  // reaches 1000
  // A successful Wait takes the signal with it, so a later Wait on the same event tells whether
  // the cursor has passed that position again.
  EXPECT_TRUE(mid.Wait(0));
  EXPECT_TRUE(b->Consume(2500));  // 3500: passes 3000
  EXPECT_TRUE(late.Wait(0));
  // 3500 + 1500 = 5000, which is 1000 in a 4000-byte loop: the cursor meets 1000 a second time but
  // not 3000.
  EXPECT_TRUE(b->Consume(1500));  // round the loop to 1000
  EXPECT_TRUE(mid.Wait(0));
  EXPECT_FALSE(late.Wait(0));
  b->GetCurrentPosition(&play, &write);
  EXPECT_EQ(play, 1000u);
  EXPECT_EQ(write, 1000u);

  b->Stop();
  EXPECT_FALSE(b->Consume(10));
  EXPECT_EQ(b->SetCurrentPosition(3), DS_OK);
  b->GetCurrentPosition(&play, nullptr);
  EXPECT_EQ(play, 2u);  // whole samples only
  EXPECT_EQ(b->SetCurrentPosition(4000), DSERR_INVALIDPARAM);
}

TEST(SoundBufferTest, VolumeScalesTheSoundAndAStoppedBufferRendersSilence) {
  const WaveFormatEx f = Pcm(1, 8000, 16);
  // The buffer is exactly as long as each Render call, so every pass while playing starts at the
  // first sample again and the outputs compare directly.
  RenderedBuffer b(Desc(&f, 8));
  const int16_t samples[4] = {10000, -10000, 32767, -32768};
  std::vector<uint8_t> bytes(8);
  std::memcpy(bytes.data(), samples, 8);
  Write(b, 0, bytes);

  int16_t out[4] = {1, 1, 1, 1};
  b.Render(reinterpret_cast<uint8_t*>(out), 8);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[3], 0);

  ASSERT_EQ(b.Play(DSBPLAY_LOOPING), DS_OK);
  b.Render(reinterpret_cast<uint8_t*>(out), 8);
  EXPECT_EQ(std::vector<int16_t>(out, out + 4), std::vector<int16_t>(samples, samples + 4));

  EXPECT_EQ(b.SetVolume(-10001), DSERR_INVALIDPARAM);
  EXPECT_EQ(b.SetVolume(1), DSERR_INVALIDPARAM);
  ASSERT_EQ(b.SetVolume(-2000), DS_OK);  // -20 dB: a tenth of the amplitude
  int32_t volume = 0;
  b.GetVolume(&volume);
  EXPECT_EQ(volume, -2000);
  b.Render(reinterpret_cast<uint8_t*>(out), 8);
  EXPECT_EQ(out[0], 1000);
  EXPECT_EQ(out[1], -1000);
  // A tenth of 32767 is 3276.7, so the scaled sample is rounded to the nearest value and not cut
  // off.
  EXPECT_EQ(out[2], 3277);
  ASSERT_EQ(b.SetVolume(DSBVOLUME_MIN), DS_OK);
  b.Render(reinterpret_cast<uint8_t*>(out), 8);
  EXPECT_EQ(out[2], 0);

  const WaveFormatEx f8 = Pcm(1, 8000, 8);
  RenderedBuffer b8(Desc(&f8, 4));
  // 8-bit samples are unsigned with silence at 0x80, so volume has to scale the distance from
  // 0x80: at -6 dB, a factor of about 0.501, 100 above becomes 50 above. Scaling the raw byte
  // would shift the silence level as well.
  Write(b8, 0, {0x80 + 100, 0x80 - 100, 0xFF, 0x00});
  b8.Play(DSBPLAY_LOOPING);
  b8.SetVolume(-600);  // about half
  uint8_t o8[4];
  b8.Render(o8, 4);
  EXPECT_EQ(o8[0], 0x80 + 50);
  EXPECT_EQ(o8[1], 0x80 - 50);

  const WaveFormatEx plain = Pcm(1, 8000, 16);
  // With no control flags in the description, volume and notification calls are refused even
  // though their arguments are valid.
  SoundBuffer noControls(Desc(&plain, 16, 0));
  EXPECT_EQ(noControls.SetVolume(-100), DSERR_CONTROLUNAVAIL);
  platform::Event e;
  const PositionNotify p[] = {{0, &e}};
  EXPECT_EQ(noControls.SetNotificationPositions(1, p), DSERR_CONTROLUNAVAIL);
}

TEST(SoundBufferTest, ALostBufferRefusesLocksAndPlayUntilRestored) {
  FakeSoundHost host;
  std::unique_ptr<SoundDevice> device;
  host.Factory()(&device);
  const WaveFormatEx f = Pcm(1, 8000, 16);
  std::unique_ptr<SoundBuffer> b;
  ASSERT_EQ(device->CreateSoundBuffer(Desc(&f, 1600), &b), DS_OK);
  host.Buffer()->Lose();
  void *p1 = nullptr, *p2 = nullptr;
  uint32_t n1 = 0, n2 = 0;
  EXPECT_EQ(b->Lock(0, 16, &p1, &n1, &p2, &n2, 0), DSERR_BUFFERLOST);
  EXPECT_EQ(b->Play(DSBPLAY_LOOPING), DSERR_BUFFERLOST);
  uint32_t status = 0;
  b->GetStatus(&status);
  // The status is exactly the lost bit, so the refused Play has left neither the playing nor the
  // looping bit behind.
  EXPECT_EQ(status, DSBSTATUS_BUFFERLOST);
  ASSERT_EQ(b->Restore(), DS_OK);
  EXPECT_EQ(b->Lock(0, 16, &p1, &n1, &p2, &n2, 0), DS_OK);
}

}  // namespace
