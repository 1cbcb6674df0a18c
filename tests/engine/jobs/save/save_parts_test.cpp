// The save job's rules taken one at a time: which frames are encoded again, the stamp's time, the
// audio of a saved second and the user trailer that goes with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include "engine/audio/ConvertADPCM.h"
#include "engine/ffmpeg/FFCodec.h"
#include "engine/ffmpeg/MJPEGEncoderSettings.h"
#include "engine/ffmpeg/Scaler.h"
#include "engine/jobs/save/SaveAudio.h"
#include "engine/jobs/save/SaveFrameClass.h"
#include "engine/jobs/save/SaveFrameCoder.h"
#include "engine/jobs/save/SaveStamp.h"
#include "engine/queue/Frame.h"
#include "engine/video/DateStamp.h"
#include "fixtures/ImaAdpcm.h"
#include "fixtures/MjpegFrame.h"
#include "platform/TimeZone.h"
#include "storage/avi/MediaDecoderInstance.h"

namespace {

TEST(SaveFrameClassTest, FieldFramesAreDoubledAndOnlyTwoCameraFramesAreCut) {
  struct Case {
    uint32_t width, height, option;
    SaveFrameClass frameClass;
    uint32_t writtenWidth, writtenHeight;
  };
  const Case cases[] = {
      {720, 240, 3, SaveFrameClass::FieldFrame, 720, 480},   {720, 288, 1, SaveFrameClass::FieldFrame, 720, 576},
      {1440, 240, 2, SaveFrameClass::FieldFrame, 1440, 480}, {1440, 288, 3, SaveFrameClass::FieldFrame, 1440, 576},
      {1280, 480, 1, SaveFrameClass::CameraCut, 640, 480},   {1280, 480, 2, SaveFrameClass::CameraCut, 640, 480},
      {1280, 480, 3, SaveFrameClass::Copy, 1280, 480},       {1280, 480, 0, SaveFrameClass::Copy, 1280, 480},
      // only the low two bits choose the camera
      {1280, 480, 5, SaveFrameClass::CameraCut, 640, 480},   {1280, 720, 1, SaveFrameClass::Copy, 1280, 720},
      {640, 480, 1, SaveFrameClass::Copy, 640, 480},         {720, 480, 3, SaveFrameClass::Copy, 720, 480},
      {1440, 480, 3, SaveFrameClass::Copy, 1440, 480},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " option " + std::to_string(c.option));
    const SaveFrameClass got = FrameClassOf(c.width, c.height, c.option);
    EXPECT_EQ(got, c.frameClass);
    const VideoFormat written = WrittenVideoFormat(got, c.width, c.height);
    EXPECT_EQ(written.code, kVideoMjpeg);
    EXPECT_EQ(written.width, c.writtenWidth);
    EXPECT_EQ(written.height, c.writtenHeight);
    EXPECT_EQ(written.bytesPerLine, 0u);
  }
}

TEST(SaveStampTest, WholeSecondsCountedByFramesFromTheFilesStart) {
  platform::ScopedTimeZone zone("UTC0");
  const uint8_t date[6] = {26, 3, 14, 9, 30, 0};
  struct Case {
    uint8_t fps;
    uint32_t frame;
    const char* text;
  };
  const Case cases[] = {
      {30, 0, "2026/03/14  09:30:00"},  {30, 29, "2026/03/14  09:30:00"}, {30, 30, "2026/03/14  09:30:01"},
      {30, 59, "2026/03/14  09:30:01"}, {30, 60, "2026/03/14  09:30:02"}, {15, 15 * 3600, "2026/03/14  10:30:00"},
      {0, 60, ""},  // a rate of 0 gives no stamp rather than a division by 0
  };
  for (const Case& c : cases) EXPECT_EQ(SavedStampText(date, c.fps, c.frame), c.text) << int(c.fps) << " " << c.frame;
  // the seconds carry over into the next minute, day and year
  const uint8_t late[6] = {26, 12, 31, 23, 59, 59};
  EXPECT_EQ(SavedStampText(late, 30, 30), "2027/01/01  00:00:00");
}

TEST(SaveAudioTest, ASecondOfAdpcmBecomesASecondOfPcmAndAnythingElseSilence) {
  fixtures::AdpcmEncoder encoder;
  const std::vector<uint8_t> second = fixtures::MakeAdpcmSecond(1, encoder);
  ASSERT_EQ(second.size(), kRecordedAudioChunkMax);
  std::vector<uint8_t> out(kSavedAudioBufferBytes, 0xAB);
  ASSERT_TRUE(ConvertSavedAudio(second.data(), static_cast<uint32_t>(second.size()), out.data()));
  std::vector<uint8_t> expected(kSavedAudioChunkBytes);
  ASSERT_EQ(ConvertADPCM(second.data(), kRecordedAudioChunkMax, expected.data(), kSavedAudioChunkBytes, 256, true, false),
            kSavedAudioChunkBytes);
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), out.begin()));
  EXPECT_NE(std::count(out.begin(), out.begin() + kSavedAudioChunkBytes, 0), int(kSavedAudioChunkBytes));

  // half a second, a chunk above 8192 bytes, a chunk that is no whole number of blocks
  std::vector<uint8_t> big(second);
  big.resize(kRecordedAudioChunkMax + 256, 0x11);
  for (uint32_t size : {4096u, kRecordedAudioChunkMax + 256, kRecordedAudioChunkMax - 1, 0u}) {
    std::fill(out.begin(), out.end(), 0xAB);
    EXPECT_FALSE(ConvertSavedAudio(big.data(), size, out.data())) << size;
    EXPECT_EQ(std::count(out.begin(), out.begin() + kSavedAudioChunkBytes, 0), int(kSavedAudioChunkBytes)) << size;
  }
}

// A chunk record as the reader leaves it: data, then what it read behind the data, in a buffer of
// capacity bytes.
struct ChunkBuffer {
  ChunkBuffer(uint32_t size, uint32_t capacity, const std::vector<uint8_t>& behind) : bytes(capacity, 0) {
    // an empty trailer has no data pointer to copy from
    if (!behind.empty())
      std::memcpy(bytes.data() + size, behind.data(), std::min<size_t>(behind.size(), capacity - size));
    chunk = AVIChunk{0, size, bytes.data(), capacity};
  }
  std::vector<uint8_t> bytes;
  AVIChunk chunk;
};

std::vector<uint8_t> Usr1(uint16_t length) {
  std::vector<uint8_t> t = {'U', 'S', 'R', '1', uint8_t(length & 0xFF), uint8_t(length >> 8)};
  t.resize(6 + length, 'x');
  return t;
}

TEST(SaveAudioTest, AUserTrailerGoesAlongOnlyWhenAllOfItLiesInTheBufferRead) {
  struct Case {
    uint32_t size, capacity;
    std::vector<uint8_t> behind;
    uint32_t trailer;  // bytes taken, 0 for none
  };
  const Case cases[] = {
      {100, 1000, Usr1(20), 26},
      {100, 1000, Usr1(0), 6},
      {100, 1000, Usr1(498), 504},
      {100, 1000, Usr1(499), 0},   // longer than a user block may be
      {100, 126, Usr1(20), 26},    // ends at the buffer's end
      {100, 125, Usr1(20), 0},     // its last byte would lie behind the buffer
      {100, 104, Usr1(20), 0},     // not even its header is there
      {100, 1000, {'U', 'S', 'R', '2', 20, 0}, 0},
      {100, 1000, {}, 0},
  };
  for (const Case& c : cases) {
    ChunkBuffer b(c.size, c.capacity, c.behind);
    const UserTrailer t = SavedUserTrailer(b.chunk);
    EXPECT_EQ(t.size, c.trailer) << c.capacity << " " << c.behind.size();
    EXPECT_EQ(t.data, c.trailer ? b.bytes.data() + c.size : nullptr);
  }
}

TEST(SaveFrameCoderTest, AFrameThatDoesNotFitItsRoomIsRefusedAndNothingIsWrittenPastIt) {
  const std::vector<uint8_t> jpeg = fixtures::MakeJpegFrame(720, 240, 3);
  SaveFrameCoder coder;
  ASSERT_TRUE(coder.Open(SaveFrameClass::FieldFrame, 720, 240, kSaveWholeFrame));
  std::vector<uint8_t> out(kSaveEncodedFrameMax, 0xAB);
  const int whole = coder.Recode(jpeg.data(), uint32_t(jpeg.size()), "2026/03/14  09:00:00", 0, out.data(), int(out.size()));
  ASSERT_GT(whole, 1000);
  std::fill(out.begin(), out.end(), 0xAB);
  // one byte short of what the frame takes: refused, the buffer as it was
  EXPECT_LT(coder.Recode(jpeg.data(), uint32_t(jpeg.size()), "2026/03/14  09:00:00", 0, out.data(), whole - 1), 0);
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](uint8_t b) { return b == 0xAB; }));
  EXPECT_EQ(coder.Recode(jpeg.data(), uint32_t(jpeg.size()), "2026/03/14  09:00:00", 0, out.data(), whole), whole);
}

// A field frame's stamp drawn on a copy of only the rows it covers, and the picture scaled from both,
// makes the JPEG that stamping and scaling a whole writable copy makes, for both widths and for the
// stamp's text changing from frame to frame.
TEST(SaveFrameCoderTest, AFieldFrameStampedOnItsBottomRowsIsTheWholeCopyStamped) {
  for (const int width : {720, 1440}) {
    const int height = 288;
    SaveFrameCoder coder;
    ASSERT_TRUE(coder.Open(SaveFrameClass::FieldFrame, uint32_t(width), uint32_t(height), kSaveWholeFrame));
    FFCodec reference;
    AVCodecContext* dec = reference.InitDecoder(ft_mjpeg);
    ASSERT_NE(dec, nullptr);
    dec->width = dec->height = 0;
    ASSERT_EQ(reference.OpenDecoder(), 0);
    const EncoderFrame target = EncoderFrameFor(EncoderUse::SaveFieldFrame, width, height);
    ASSERT_TRUE(SetMJPEGEncoderSettings(reference.InitEncoder(ft_mjpeg), target));
    ASSERT_EQ(reference.OpenEncoder(), 0);
    std::vector<uint8_t> got(kSaveEncodedFrameMax), expected(kSaveEncodedFrameMax);
    for (int k = 0; k < 3; ++k) {
      std::vector<uint8_t> jpeg = fixtures::MakeJpegFrame(width, height, k);
      const std::string stamp = "2026/03/14  09:00:0" + std::to_string(k);
      const int n = coder.Recode(jpeg.data(), uint32_t(jpeg.size()), stamp, uint32_t(k), got.data(), int(got.size()));
      ASSERT_GT(n, 0);

      AVPacket* packet = reference.GetPacket();
      packet->data = jpeg.data();
      packet->size = int(jpeg.size());
      AVFrame* decoded = reference.DecodeVideo(packet);
      ASSERT_NE(decoded, nullptr);
      AVFrame* whole = av_frame_clone(decoded);
      ASSERT_EQ(av_frame_make_writable(whole), 0);
      EXPECT_GT(BurnDateStamps(whole, RenderStampMask(stamp)), 0);
      AVFrame* doubled = av_frame_alloc();
      doubled->format = AV_PIX_FMT_YUVJ422P;
      doubled->width = target.width;
      doubled->height = target.height;
      ASSERT_EQ(av_frame_get_buffer(doubled, 0), 0);
      SwsContext* sws = CreateScaler(width, height, whole->format, target.width, target.height, AV_PIX_FMT_YUVJ422P,
                                     SWS_BICUBIC);
      ASSERT_EQ(sws_scale(sws, whole->data, whole->linesize, 0, height, doubled->data, doubled->linesize),
                target.height);
      sws_freeContext(sws);
      const int m = reference.EncodeVideo(doubled, expected.data(), int(expected.size()));
      av_frame_free(&doubled);
      av_frame_free(&whole);
      ASSERT_EQ(n, m) << width << " frame " << k;
      EXPECT_TRUE(std::equal(got.begin(), got.begin() + n, expected.begin())) << width << " frame " << k;
    }
  }
}

}  // namespace
