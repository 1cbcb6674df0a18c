/*
 * Feeds one-second sound chunks to CDSoundRenderer over a fake DirectSound host and checks ring
 * bytes, writer position, reported delay, play calls and trace lines. The fixture initialises the
 * renderer; a test then moves the fake play cursor by hand and passes the next chunk to Process,
 * which weighs that cursor against its own writer before it queues the chunk or restarts play.
 * Queued time thus depends on PlayTo and not on a real clock. Failures are set in the host's
 * fields before the call that is to meet them, and the last test puts CAudioCtx on the same kind
 * of host.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/audio/CAudioCtx.h"
#include "engine/audio/CDSoundRenderer.h"
#include "engine/audio/ConvertADPCM.h"
#include "platform/Trace.h"
#include "platform/dsound/FakeSoundDevice.h"

using namespace platform::dsound;

namespace {

constexpr uint32_t kBlock = 16160;  // one second at the initial format: 8080 Hz, mono, 16 bits
// A whole number of blocks, so a block written from a block boundary ends at the ring's end at the
// latest: 59 x 16,160 + 16,160 = 969,600.
constexpr uint32_t kRing = kBlock * 60;

// Owns the bytes its frame points into, so it has to outlive the Process call; a temporary in the
// argument list does. A copy would still point at the bytes of the Chunk it was copied from.
struct Chunk {
  std::vector<uint8_t> bytes;
  _frame_t frame;
  explicit Chunk(std::vector<uint8_t> b, uint32_t ftype = ft_imaadpcm) : bytes(std::move(b)) {
    frame.fdata = bytes.data();
    frame.fsize = static_cast<uint32_t>(bytes.size());
    frame.ftype = ftype;
  }
  Chunk(uint32_t size, uint8_t fill, uint32_t ftype = ft_imaadpcm) : Chunk(std::vector<uint8_t>(size, fill), ftype) {}
};

// IMA ADPCM blocks of 256 bytes: header (first sample, step index), then nibbles.
std::vector<uint8_t> AdpcmBlocks(uint32_t blocks, uint8_t nibbles) {
  // Each block decodes to 505 samples, one from the header and two from each of the 252 bytes
  // behind it: 1,010 bytes of 16-bit PCM.
  std::vector<uint8_t> v(blocks * 256, nibbles);
  for (uint32_t b = 0; b < blocks; ++b) {
    v[b * 256] = 0x10;
    v[b * 256 + 1] = 0x00;
    // The IMA step table has 89 entries, so the index has to stay within 0 to 88; the modulo keeps
    // it there for any number of blocks.
    v[b * 256 + 2] = static_cast<uint8_t>(b % 89);
    v[b * 256 + 3] = 0;
  }
  return v;
}

class RendererTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(renderer.Init(nullptr)); }
  // Asks the host anew at each call, because SetFormat replaces the buffer and a pointer kept from
  // before would be stale.
  FakeSoundBuffer* Buf() { return host.Buffer(); }
  // The output plays on to position (forward, round the ring when needed).
  void PlayTo(uint32_t position) { Buf()->PutPlayCursor(position); }
  int Process(const Chunk& c, uint32_t* delay = nullptr) { return renderer.Process(&c.frame, delay); }

  // Declared before the renderer, so it is built first and destroyed last: the renderer's factory
  // and buffer come from it.
  FakeSoundHost host;
  CDSoundRenderer renderer{host.Factory()};
};

TEST(RendererSetupTest, TheBufferIsSixtyOneSecondBlocksWithTheStreamFlags) {
  FakeSoundHost host;
  CDSoundRenderer renderer(host.Factory());
  platform::TraceCapture trace;
  ASSERT_TRUE(renderer.Init(nullptr));
  EXPECT_TRUE(trace.Contains("DirectSound: create buffer ok"));
  FakeSoundBuffer* b = host.Buffer();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Size(), 969600u);
  EXPECT_EQ(b->Desc().flags, 0x181A8u);
  EXPECT_EQ(b->Format().formatTag, 1);
  EXPECT_EQ(b->Format().samplesPerSec, 8080u);
  EXPECT_EQ(b->Format().blockAlign, 2);
  EXPECT_EQ(b->Format().avgBytesPerSec, 16160u);
  ASSERT_TRUE(renderer.Init(nullptr));  // repeated: keeps what exists
  EXPECT_EQ(host.Buffer(), b);
  EXPECT_EQ(host.DevicesMade(), 1u);
}

TEST(RendererSetupTest, WithoutADeviceEveryProcessFailsAndPlaybackGoesOn) {
  FakeSoundHost host;
  host.createDeviceResult = DSERR_NODRIVER;
  CDSoundRenderer renderer(host.Factory());
  platform::TraceCapture trace;
  EXPECT_FALSE(renderer.Init(nullptr));
  EXPECT_TRUE(trace.Contains("DirectSound: DirectSoundCreate8 cannot create DirectSound Object!"));
  EXPECT_TRUE(trace.Contains("CAudioCtx: can't create DirectSound Object..."));
  Chunk c(kBlock, 1);
  // A value other than 0, so that the check below proves Process writes the delay even when it
  // fails.
  uint32_t delay = 77;
  EXPECT_EQ(renderer.Process(&c.frame, &delay), -1);
  EXPECT_EQ(delay, 0u);
  EXPECT_TRUE(trace.Contains("CAudioCtx::Process ddsound init failed cuz no device or something"));
  EXPECT_FALSE(renderer.SetFormat(1, 1, 8000, 16));
}

TEST(RendererSetupTest, EachBufferCreationResultHasItsLine) {
  struct Case {
    HRESULT result;
    const char* line;
  };
  const Case cases[] = {
      {DSERR_ALLOCATED, "resources, such as a priority level, were already in use"},
      {DSERR_BADFORMAT, "wave format is not supported"},
      {DSERR_BUFFERTOOSMALL, "buffer size is not great enough"},
      {DSERR_CONTROLUNAVAIL, "the buffer control (volume, pan, and so on)"},
      {DSERR_DS8_REQUIRED, "CLSID_DirectSound8 or later is required"},
      {DSERR_INVALIDCALL, "this function is not valid for the current state"},
      {DSERR_INVALIDPARAM, "an invalid parameter was passed"},
      {DSERR_NOAGGREGATION, "the object does not support aggregation"},
      {DSERR_OUTOFMEMORY, "could not allocate sufficient memory"},
      {DSERR_UNSUPPORTED, "the function called is not supported at this time"},
      {DSERR_UNINITIALIZED, "Initialize() method has not been called"},
      {-12345, "create buffer failed with 0xffffcfc7"},
  };
  // Host and renderer are new for each result, so no case inherits a device or a trace line from
  // the one before. The last result has no text of its own and is printed as 32-bit hex: 2^32 -
  // 12,345 is 0xffffcfc7.
  for (const Case& c : cases) {
    FakeSoundHost host;
    host.createBufferResult = c.result;
    CDSoundRenderer renderer(host.Factory());
    platform::TraceCapture trace;
    EXPECT_FALSE(renderer.Init(nullptr));
    EXPECT_TRUE(trace.Contains(c.line)) << c.line;
    EXPECT_FALSE(renderer.HasBuffer());
  }
}

TEST_F(RendererTest, TheFirstChunkGoesToTheStartAndStartsPlayTheNextReportsWhatIsQueued) {
  Chunk c(kBlock, 0x11);
  uint32_t delay = 99;
  ASSERT_EQ(Process(c, &delay), 0);
  EXPECT_EQ(delay, 0u);
  EXPECT_TRUE(renderer.IsPlaying());
  EXPECT_EQ(renderer.WritePosition(), kBlock);
  EXPECT_EQ(Buf()->PlayCalls(), 1u);
  PlayTo(kBlock / 2);
  ASSERT_EQ(Process(c, &delay), 0);
  // The delay is what was queued before this chunk is added: (16,160 - 8,080) x 1000 / 16,160 =
  // 500 ms.
  EXPECT_EQ(delay, 500u);  // half a block left ahead of the cursor
  ASSERT_EQ(Process(c, nullptr), 0);  // no delay asked for
  EXPECT_EQ(renderer.WritePosition(), 3 * kBlock);
  const std::vector<uint8_t> ring = Buf()->Contents();
  EXPECT_EQ(ring[0], 0x11);
  EXPECT_EQ(ring[3 * kBlock - 1], 0x11);
  EXPECT_EQ(ring[3 * kBlock], 0);
}

TEST_F(RendererTest, AfterTheSixtiethBlockTheWriterWrapsAndTheQueuedTimeCountsRoundTheRing) {
  Chunk c(kBlock, 1);
  for (uint32_t i = 0; i < 60; ++i) {
    // the output follows ten blocks behind, so the writer is never overtaken nor too far ahead
    if (renderer.WritePosition() > 10 * kBlock) PlayTo(renderer.WritePosition() - 10 * kBlock);
    ASSERT_EQ(Process(c), 0) << i;
  }
  // The sixtieth block ends exactly at the ring's end, so the writer returns to 0 and the wrap
  // mark keeps the end it left. While the mark is set, a cursor ahead of the writer is one still
  // finishing the old round, not one that has overtaken it.
  EXPECT_EQ(renderer.WritePosition(), 0u);
  EXPECT_EQ(renderer.WrapMark(), kRing);
  PlayTo(900000);
  uint32_t delay = 0;
  ASSERT_EQ(Process(c, &delay), 0);
  // Nothing is written in the new round yet, so only the rest of the old one counts: 69,600 x 1000
  // / 16,160, cut to 4,306 ms.
  EXPECT_EQ(delay, (kRing - 900000) * 1000 / kBlock);
  ASSERT_EQ(Process(c, &delay), 0);
  EXPECT_EQ(delay, 5306u);  // (969,600 - 900,000 + 16,160) x 1000 / 16,160
  PlayTo(kBlock);  // the cursor went round as well: the wrap is behind both
  ASSERT_EQ(Process(c, &delay), 0);
  EXPECT_EQ(renderer.WrapMark(), 0u);
  // With the mark cleared the plain difference counts again: (32,320 - 16,160) x 1000 / 16,160.
  EXPECT_EQ(delay, 1000u);
}

TEST_F(RendererTest, AnOvertakenOrRunawayWriterRestartsPlayWithTheCurrentChunk) {
  Chunk c(kBlock, 2);
  ASSERT_EQ(Process(c), 0);
  ASSERT_EQ(Process(c), 0);
  platform::TraceCapture trace;
  PlayTo(3 * kBlock);  // beyond the writer, no wrap pending
  uint32_t delay = 9;
  ASSERT_EQ(Process(c, &delay), 0);
  EXPECT_EQ(delay, 0u);
  EXPECT_TRUE(trace.Contains("Stop playing, &&&&&&&&&&&&&&&&&&&& play pos 48480 > current pos 32320"));
  // The restart puts the current chunk at the ring's start, so the writer stands one block on, as
  // after a first chunk, and the chunk is not lost.
  EXPECT_EQ(renderer.WritePosition(), kBlock);
  EXPECT_EQ(Buf()->PlayCalls(), 2u);
  // Starts at 1 so that the 0 below has to come from the buffer.
  uint32_t play = 1;
  Buf()->GetCurrentPosition(&play, nullptr);
  EXPECT_EQ(play, 0u);

  // The last call of the loop finds 30 blocks queued, exactly half the ring, and still goes
  // through; the next one finds 31 and restarts play.
  for (int i = 0; i < 30; ++i) ASSERT_EQ(Process(c), 0);  // 31 blocks ahead of a cursor at 0: past half
  trace.Clear();
  ASSERT_EQ(Process(c, &delay), 0);
  EXPECT_TRUE(trace.Contains("too much"));
  EXPECT_EQ(renderer.WritePosition(), kBlock);
  EXPECT_EQ(Buf()->PlayCalls(), 3u);
}

TEST_F(RendererTest, ChunksThatAreNotOneBlockBecomeSilenceAndNothingIsWrittenPastTheBlock) {
  platform::TraceCapture trace;
  // PCM of the block's size is copied as it stands (the stream tag stays IMA ADPCM: size decides)
  ASSERT_EQ(Process(Chunk(kBlock, 0x33)), 0);
  // 16 ADPCM blocks of 256 bytes: exactly 8080 samples
  const std::vector<uint8_t> adpcm = AdpcmBlocks(16, 0x71);
  // 16 x 505 samples of two bytes make 16,160 bytes, so this chunk fills its block to the last
  // byte.
  ASSERT_EQ(Process(Chunk(adpcm)), 0);
  // 4000 bytes: 15 whole blocks, 15,150 bytes: not one block
  ASSERT_EQ(Process(Chunk(std::vector<uint8_t>(adpcm.begin(), adpcm.begin() + 4000))), 0);
  EXPECT_TRUE(trace.Contains("CAudioCtx::Process used!=DSB8_NOTIFY_SIZE"));
  // a chunk that would decode to more than one block is not decoded into it at all
  trace.Clear();
  // 17 blocks would decode to 17,170 bytes, 1,010 more than the block has room for.
  ASSERT_EQ(Process(Chunk(AdpcmBlocks(17, 0x71))), 0);
  EXPECT_TRUE(trace.Contains("used!=DSB8_NOTIFY_SIZE"));

  const std::vector<uint8_t> ring = Buf()->Contents();
  EXPECT_EQ(ring[0], 0x33);
  std::vector<uint8_t> decoded(kBlock);
  ASSERT_EQ(ConvertADPCM(adpcm.data(), 4096, decoded.data(), kBlock, 256, true, false), kBlock);
  EXPECT_TRUE(std::equal(decoded.begin(), decoded.end(), ring.begin() + kBlock));
  // The third and fourth blocks hold no part of the refused chunks: a wrong size gives a whole
  // block of silence, not a decoded beginning with a silent rest.
  EXPECT_TRUE(std::all_of(ring.begin() + 2 * kBlock, ring.begin() + 4 * kBlock, [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(renderer.WritePosition(), 4 * kBlock);
}

TEST_F(RendererTest, AnEmptyChunkOrOneOfAnotherTypeMovesTheWriterOnWithoutWriting) {
  ASSERT_EQ(Process(Chunk(kBlock, 5)), 0);
  platform::TraceCapture trace;
  ASSERT_EQ(Process(Chunk(0, 0)), 0);
  ASSERT_EQ(Process(Chunk(kBlock, 6, ft_mjpeg)), 0);
  EXPECT_TRUE(trace.Contains("afrm.fsize 0 < 1 || afrm.ftype 48 != ft_imaadpcm"));
  EXPECT_TRUE(trace.Contains("afrm.fsize 16160 < 1 || afrm.ftype 8 != ft_imaadpcm"));
  // Both calls return 0 and move the writer by a full block, so a chunk without usable sound still
  // takes up its second in the ring.
  EXPECT_EQ(renderer.WritePosition(), 3 * kBlock);
  const std::vector<uint8_t> ring = Buf()->Contents();
  EXPECT_EQ(ring[kBlock], 0);
  EXPECT_EQ(ring[2 * kBlock], 0);
}

TEST_F(RendererTest, AFormatChangeReplacesTheBufferAndAdpcmPlaysThroughSixteenBits) {
  FakeSoundBuffer* first = Buf();
  ASSERT_EQ(Process(Chunk(kBlock, 1)), 0);
  EXPECT_TRUE(renderer.SetFormat(17, 1, 8080, 8));  // same tag, channels and rate: nothing changes
  EXPECT_EQ(Buf(), first);
  EXPECT_TRUE(renderer.IsPlaying());

  // Four-bit ADPCM needs a 16-bit buffer, since it is decoded before it is written: 16,160 samples
  // x 2 bytes = 32,320 bytes a block.
  ASSERT_TRUE(renderer.SetFormat(17, 1, 16160, 4));
  EXPECT_FALSE(renderer.IsPlaying());
  FakeSoundBuffer* b = Buf();
  // One live buffer means the old one was released, so first must not be used from here on.
  EXPECT_EQ(host.LiveBuffers(), 1u);
  EXPECT_EQ(b->Format().bitsPerSample, 16);
  EXPECT_EQ(renderer.BlockSize(), 32320u);
  EXPECT_EQ(b->Size(), 32320u * 60);
  // the recorder's chunk: 32 blocks of 256 bytes, a second of 16,160 Hz
  const std::vector<uint8_t> adpcm = AdpcmBlocks(32, 0x19);
  ASSERT_EQ(Process(Chunk(adpcm)), 0);
  std::vector<uint8_t> decoded(32320);
  ConvertADPCM(adpcm.data(), 8192, decoded.data(), 32320, 256, true, false);
  const std::vector<uint8_t> ring = b->Contents();
  EXPECT_TRUE(std::equal(decoded.begin(), decoded.end(), ring.begin()));

  ASSERT_TRUE(renderer.SetFormat(1, 2, 8000, 16));
  // 8,000 samples x 2 channels x 2 bytes.
  EXPECT_EQ(renderer.BlockSize(), 32000u);
  EXPECT_EQ(Buf()->Format().channels, 2);
  EXPECT_FALSE(renderer.SetFormat(1, 1, 8000, 24));  // no buffer for it: no sound, and Process says so
  EXPECT_EQ(Process(Chunk(48000, 1)), -1);
}

TEST_F(RendererTest, TheStoredVolumeIsAppliedAtEachStart) {
  FakeSoundHost other;
  CDSoundRenderer noBuffer(other.Factory());
  EXPECT_TRUE(noBuffer.SetVolume(-500));
  EXPECT_EQ(noBuffer.Volume(), 0);  // lost: there was no buffer

  EXPECT_TRUE(renderer.SetVolume(-500));
  int32_t v = 0;
  Buf()->GetVolume(&v);
  EXPECT_EQ(v, -500);
  ASSERT_EQ(Process(Chunk(kBlock, 1)), 0);
  // Stop turns the buffer down to the minimum but leaves the stored volume alone; the next start
  // puts the stored -500 back.
  renderer.Stop();
  Buf()->GetVolume(&v);
  EXPECT_EQ(v, DSBVOLUME_MIN);
  EXPECT_FALSE(renderer.IsPlaying());
  EXPECT_EQ(renderer.WritePosition(), 0u);
  ASSERT_EQ(Process(Chunk(kBlock, 1)), 0);
  Buf()->GetVolume(&v);
  EXPECT_EQ(v, -500);
  EXPECT_TRUE(renderer.SetVolume(-20000));  // kept within the buffer's range
  EXPECT_EQ(renderer.Volume(), DSBVOLUME_MIN);
}

TEST_F(RendererTest, DeviceFailuresReturnMinusOneAndTheNextChunkTriesAgain) {
  Chunk c(kBlock, 1);
  ASSERT_EQ(Process(c), 0);
  platform::TraceCapture trace;

  host.failPositionCalls = 1;
  EXPECT_EQ(Process(c), -1);
  EXPECT_TRUE(trace.Contains("CAudioCtx::Process GetCurrentPosition failed"));
  EXPECT_FALSE(renderer.IsPlaying());
  // A failed position query ends play and sends the writer back to 0, so the next chunk starts
  // afresh.
  EXPECT_EQ(renderer.WritePosition(), 0u);
  ASSERT_EQ(Process(c), 0);

  host.lostLocks = 1;
  EXPECT_EQ(Process(c), 0);  // restored, locked again
  EXPECT_TRUE(trace.Contains("CAudioCtx::Process1 DSERR_BUFFERLOST"));
  // Process restores and locks again just once: one lost lock is made good, a second in a row
  // gives up the chunk.
  host.lostLocks = 2;
  EXPECT_EQ(Process(c), -1);
  EXPECT_TRUE(trace.Contains("CAudioCtx::Process2 DSERR_BUFFERLOST"));
  // Makes the buffer lockable again, so that the next failure is the split lock and not a lost
  // buffer.
  Buf()->Restore();

  // A lock that comes back in two parts is unlocked unwritten. The writer stays where it was, so
  // the next chunk goes to the same place.
  host.splitLocks = 1;
  const uint32_t at = renderer.WritePosition();
  EXPECT_EQ(Process(c), -1);
  EXPECT_TRUE(trace.Contains("CAudioCtx::Process m_pDSBuf8->Unlock continue"));
  EXPECT_EQ(renderer.WritePosition(), at);

  // Play is called when a chunk starts the output, so the renderer has to be stopped first for
  // playResult to matter.
  renderer.Stop();
  host.playResult = DSERR_NODRIVER;
  EXPECT_EQ(Process(c), -1);
  EXPECT_TRUE(trace.Contains("CAudioCtx::Process Start to play failed XXX"));
  EXPECT_EQ(renderer.WritePosition(), 0u);
  host.playResult = DS_OK;
  EXPECT_EQ(Process(c), 0);
  EXPECT_TRUE(trace.Contains("CAudioCtx::Process Audio start to play"));
}

TEST(AudioCtxTest, EachChannelHasADeviceAndABufferOfTheFixedFormat) {
  FakeSoundHost host;
  {
    CAudioCtx first(nullptr, host.Factory()), second(nullptr, host.Factory());
    ASSERT_TRUE(first.Init(nullptr));
    ASSERT_TRUE(second.Init(nullptr));
    EXPECT_EQ(host.DevicesMade(), 2u);
    EXPECT_EQ(host.LiveBuffers(), 2u);
    EXPECT_EQ(host.Buffer()->Size(), 969600u);
    EXPECT_EQ(host.Buffer()->Format().samplesPerSec, 8080u);
    EXPECT_EQ(first.Run(), 0u);
  }
  // Both contexts went with the scope above; the host outlives them and can count that each
  // released its buffer.
  EXPECT_EQ(host.LiveBuffers(), 0u);
  host.cooperativeResult = DSERR_ALLOCATED;
  CAudioCtx refused(nullptr, host.Factory());
  EXPECT_FALSE(refused.Init(nullptr));
  EXPECT_FALSE(refused.HasBuffer());
}

}  // namespace
