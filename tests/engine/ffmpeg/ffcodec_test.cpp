/*
 * Drives an FFCodec with generated JPEGs, and checks the pictures it decodes, the crops it makes
 * of them and the JPEGs it encodes. Both directions follow the same order: Init gives a context,
 * the caller fills in its settings, Open makes it usable, and only then do pictures go through.
 * The encoding tests first decode a source JPEG, then scale or crop the picture to the frame that
 * EncoderFrameFor gives, and encode it on the same codec object. The results are checked through
 * their segments and quantiser table, with ffprobe, and by decoding them again.
 */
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

#include "engine/ffmpeg/FFCodec.h"
#include "engine/ffmpeg/MJPEGEncoderSettings.h"
#include "engine/ffmpeg/Scaler.h"
#include "engine/queue/Frame.h"
#include "engine/video/JpegSamples.h"
#include "fixtures/MjpegFrame.h"
#include "fixtures/TempDir.h"

namespace {

using jpegtest::Layout;

// A codec whose MJPEG decoder is already open, so a test can start with Decode. The constructor
// uses EXPECT because the ASSERT macros return from the function and do not compile in a
// constructor.
struct Decoder {
  FFCodec codec;
  Decoder() {
    AVCodecContext* ctx = codec.InitDecoder(ft_mjpeg);
    EXPECT_NE(ctx, nullptr);
    // No size is fixed before the open, so the picture's size has to come from the JPEG itself.
    // One test relies on this when it sends 640x480 and then 1280x720 through the same decoder.
    ctx->width = ctx->height = 0;
    EXPECT_EQ(codec.OpenDecoder(), 0);
  }
  // The packet only points at the vector's bytes, so jpeg must stay alive and unresized during the
  // call. With native set, the picture comes back in the JPEG's own chroma layout instead of
  // 4:2:2.
  AVFrame* Decode(std::vector<uint8_t>& jpeg, bool native = false) {
    AVPacket* packet = codec.GetPacket();
    packet->data = jpeg.data();
    packet->size = static_cast<int>(jpeg.size());
    return native ? codec.DecodeNative(packet) : codec.DecodeVideo(packet);
  }
};

// The bytes up to (not including) the start-of-scan segment: tables only, no picture.
std::vector<uint8_t> TablesOnly(const std::vector<uint8_t>& jpeg) {
  // The walk ends at the start-of-scan segment, so the last entry's offset is where the tables
  // stop. The input must have at least one segment, as back() is taken unchecked.
  const auto segments = jpegtest::WalkSegments(jpeg);
  return std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + segments.back().offset);
}

}  // namespace

TEST(FFCodecTest, DecodesTheRecordersFramesIn422WithTheirOwnLineSizes) {
  Decoder d;
  auto jpeg = fixtures::MakeJpegFrame(720, 240, 3);
  AVFrame* picture = d.Decode(jpeg);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->width, 720);
  EXPECT_EQ(picture->height, 240);
  EXPECT_EQ(picture->format, AV_PIX_FMT_YUVJ422P);
  // Rows may be padded, so the line sizes are only bounded from below: 720 luma bytes, and 720 / 2
  // = 360 for a chroma plane at half width.
  EXPECT_GE(picture->linesize[0], 720);
  EXPECT_GE(picture->linesize[1], 360);
}

TEST(FFCodecTest, OtherChromaLayoutsAreConvertedTo422) {
  struct Case {
    Layout layout;
    int nativeFormat;
  };
  for (const Case& c : {Case{Layout::k420, AV_PIX_FMT_YUVJ420P}, Case{Layout::kGrey, AV_PIX_FMT_GRAY8},
                        Case{Layout::k444, AV_PIX_FMT_YUVJ444P}}) {
    Decoder d;
    // Neither side is a multiple of 16 (642 = 40 * 16 + 2, 362 = 22 * 16 + 10), so the last blocks
    // are only partly picture. The samples below include the last column, 641, and the last row,
    // 361.
    auto jpeg = jpegtest::MakeJpeg(642, 362, c.layout, 1);
    AVFrame* native = d.Decode(jpeg, true);
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->format, c.nativeFormat);
    AVFrame* picture = d.Decode(jpeg);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->format, AV_PIX_FMT_YUVJ422P);
    EXPECT_EQ(picture->width, 642);
    EXPECT_EQ(picture->height, 362);
    // The converted luma equals the decoder's own.
    for (int y : {0, 181, 361})
      for (int x : {0, 320, 641}) EXPECT_NEAR(picture->data[0][y * picture->linesize[0] + x], native->data[0][y * native->linesize[0] + x], 2);
  }
}

TEST(FFCodecTest, APacketWithoutACompletePictureGivesNoPictureAndTheDecoderGoesOn) {
  Decoder d;
  auto good = fixtures::MakeJpegFrame(640, 480, 1);
  ASSERT_NE(d.Decode(good), nullptr);

  // Each bad packet follows a good picture, so a decoder that handed out its previous frame again
  // would show up here as a non-null result.
  auto tables = TablesOnly(good);
  EXPECT_EQ(d.Decode(tables), nullptr) << "not the previous picture";
  std::vector<uint8_t> empty;
  EXPECT_EQ(d.Decode(empty), nullptr);
  auto truncated = std::vector<uint8_t>(good.begin(), good.begin() + 300);
  EXPECT_EQ(d.Decode(truncated), nullptr);
  std::vector<uint8_t> noise(5000);
  // A fixed pattern, so each run sees the same bytes. Neighbouring bytes differ by 131 modulo 256,
  // so 0xFF is followed by 0x82 and the start-of-image pair FF D8 never occurs.
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(i * 131 + 7);
  EXPECT_EQ(d.Decode(noise), nullptr);

  // A different size from the first picture shows that the decoder neither stays stuck after the
  // failures nor keeps the old dimensions.
  auto next = fixtures::MakeJpegFrame(1280, 720, 2);
  AVFrame* picture = d.Decode(next);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->width, 1280);
}

TEST(FFCodecTest, CropMovesPlanePointersByTheChromaSubsampling) {
  Decoder d;
  auto jpeg = fixtures::MakeJpegFrame(1440, 240, 0);
  AVFrame* picture = d.Decode(jpeg);
  ASSERT_NE(picture, nullptr);
  // The arguments are the top row and then the left column. Column 720 moves luma by 720 bytes but
  // chroma by 360, as 4:2:2 has one chroma sample for two columns. The line sizes stay the same
  // because the crop still points into the full-width rows.
  AVFrame* half = d.codec.CropPicture(picture, 0, 720);
  ASSERT_NE(half, nullptr);
  EXPECT_EQ(half->data[0], picture->data[0] + 720);
  EXPECT_EQ(half->data[1], picture->data[1] + 360);
  EXPECT_EQ(half->data[2], picture->data[2] + 360);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(half->linesize[c], picture->linesize[c]);
  EXPECT_EQ(half->width, 720);
  EXPECT_EQ(half->height, 240);

  // 4:2:2 halves chroma only across, not down, so ten rows down is ten full chroma lines as well.
  AVFrame* lower = d.codec.CropPicture(picture, 10, 0);
  ASSERT_NE(lower, nullptr);
  EXPECT_EQ(lower->data[1], picture->data[1] + 10 * picture->linesize[1]);

  // A left column equal to the width, or below a top row equal to the height, leaves no pixels.
  // Negative offsets and a null picture are refused in the same way.
  EXPECT_EQ(d.codec.CropPicture(picture, 0, 1440), nullptr) << "a frame narrower than the crop";
  EXPECT_EQ(d.codec.CropPicture(picture, 240, 0), nullptr);
  EXPECT_EQ(d.codec.CropPicture(picture, -1, 0), nullptr);
  EXPECT_EQ(d.codec.CropPicture(nullptr, 0, 0), nullptr);
}

TEST(FFCodecTest, SidesThatNeverOpenedCloseCleanly) {
  {
    FFCodec codec;
    EXPECT_EQ(codec.OpenDecoder(), -1);
    EXPECT_EQ(codec.OpenEncoder(), -1);
    // An unknown codec type gives no context, and the open after it must fail just as it does with
    // no init at all.
    EXPECT_EQ(codec.InitDecoder(12345), nullptr);
    EXPECT_EQ(codec.OpenDecoder(), -1);
    codec.CloseDecoder();
    codec.CloseEncoder();
    EXPECT_EQ(codec.DecodeVideo(codec.GetPacket()), nullptr);
  }
  {
    // An encoder whose open fails (no size, no format) keeps its context until it is destroyed.
    FFCodec codec;
    ASSERT_NE(codec.InitEncoder(ft_mjpeg), nullptr);
    EXPECT_EQ(codec.OpenEncoder(), -1);
    uint8_t out[16];
    EXPECT_LT(codec.EncodeVideo(nullptr, out, sizeof out), 0);
  }
}

// A second InitDecoder on an open decoder puts the codec back to the state before OpenDecoder:
// packets give nothing until it is opened again, and then decode normally.
TEST(FFCodecTest, ReinitialisingTheDecoderReplacesItsFrame) {
  Decoder d;
  auto jpeg = fixtures::MakeJpegFrame(640, 480, 0);
  ASSERT_NE(d.Decode(jpeg), nullptr);
  AVCodecContext* again = d.codec.InitDecoder(ft_mjpeg);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(d.Decode(jpeg), nullptr) << "not open yet";
  ASSERT_EQ(d.codec.OpenDecoder(), 0);
  AVFrame* picture = d.Decode(jpeg);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->width, 640);
}

TEST(FFCodecTest, EncoderFramesOfEachUse) {
  struct Case {
    EncoderUse use;
    int width, height;
    EncoderFrame expected;
  };
  // The one-channel uses take half the width, 1280 to 640, and keep the height. The field-frame
  // uses keep the width and double the height, 240 to 480. Of these cases only SaveFieldFrame has
  // quantiser 3.
  const Case cases[] = {
      {EncoderUse::SnapshotOneChannel, 1280, 480, {640, 480, 1}},
      {EncoderUse::SnapshotOneChannel, 1440, 288, {720, 288, 1}},
      {EncoderUse::SnapshotFieldFrame, 1440, 240, {1440, 480, 1}},
      {EncoderUse::SnapshotFieldFrame, 720, 288, {720, 576, 1}},
      {EncoderUse::SaveFieldFrame, 720, 240, {720, 480, 3}},
      {EncoderUse::SaveOneChannel, 1280, 480, {640, 480, 1}},
  };
  for (const Case& c : cases) {
    const EncoderFrame f = EncoderFrameFor(c.use, c.width, c.height);
    EXPECT_EQ(f.width, c.expected.width);
    EXPECT_EQ(f.height, c.expected.height);
    EXPECT_EQ(f.quantiser, c.expected.quantiser);
  }
}

namespace {

// The MPEG-1 default intra matrix (natural order) and the zigzag order of JPEG's tables: the encoder
// folds its fixed quantiser into this matrix, so the table it writes shows the quantiser.
constexpr int kDefaultIntra[64] = {8,  16, 19, 22, 26, 27, 29, 34, 16, 16, 22, 24, 27, 29, 34, 37,
                                   19, 22, 26, 27, 29, 34, 34, 38, 22, 22, 26, 27, 29, 34, 37, 40,
                                   22, 26, 27, 29, 32, 35, 40, 48, 26, 27, 29, 32, 35, 40, 48, 58,
                                   26, 27, 29, 34, 38, 46, 56, 69, 27, 29, 35, 38, 46, 56, 69, 83};
constexpr int kZigzag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                             12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                             35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                             58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// The picture scaled to the encoder's frame as the callers scale it, in a frame with buffers of its
// own; nullptr when the buffers cannot be had.
AVFrame* ScaledTo(const AVFrame* picture, const EncoderFrame& frame) {
  // The format and size must be set before av_frame_get_buffer, which works out the planes from
  // them. The caller owns the returned frame and frees it.
  AVFrame* scaled = av_frame_alloc();
  scaled->format = AV_PIX_FMT_YUVJ422P;
  scaled->width = frame.width;
  scaled->height = frame.height;
  if (av_frame_get_buffer(scaled, 0) != 0) {
    av_frame_free(&scaled);
    return nullptr;
  }
  SwsContext* sws = CreateScaler(picture->width, picture->height, AV_PIX_FMT_YUVJ422P, frame.width, frame.height,
                                 AV_PIX_FMT_YUVJ422P, SWS_BICUBIC);
  sws_scale(sws, picture->data, picture->linesize, 0, picture->height, scaled->data, scaled->linesize);
  sws_freeContext(sws);
  return scaled;
}

// The result is EncodeVideo's return value: the JPEG's length in bytes, or negative on failure, in
// which case jpeg is empty.
struct Encoded {
  std::vector<uint8_t> jpeg;
  int result = 0;
};

// Decodes source, doubles its height for field frames as the callers do, and encodes it for use.
Encoded EncodeFor(EncoderUse use, std::vector<uint8_t> source, int bufferSize = 4 << 20) {
  Decoder d;
  AVFrame* picture = d.Decode(source);
  EXPECT_NE(picture, nullptr);
  // EXPECT does not leave the function, and ASSERT cannot be used in one that returns a value, so
  // the null case needs its own return.
  if (!picture) return {};
  const EncoderFrame frame = EncoderFrameFor(use, picture->width, picture->height);
  AVCodecContext* ctx = d.codec.InitEncoder(ft_mjpeg);
  EXPECT_TRUE(SetMJPEGEncoderSettings(ctx, frame));
  EXPECT_EQ(d.codec.OpenEncoder(), 0);
  AVFrame* input = picture;
  AVFrame* doubled = nullptr;
  // A 720x240 field picture needs 480 rows and is scaled up. A 1280x480 picture needs only 640
  // columns, so it is cropped from column 0, the left channel.
  if (frame.height > picture->height) {
    doubled = ScaledTo(picture, frame);
    EXPECT_NE(doubled, nullptr);
    if (!doubled) return {};
    input = doubled;
  } else if (frame.width < picture->width) {
    input = d.codec.CropPicture(picture, 0, 0);
  }
  input->pict_type = AV_PICTURE_TYPE_I;
  input->pts = 0;
  Encoded out;
  // The encoder is told of bufferSize bytes only. The 64 bytes of 0xEE behind them are a guard
  // that shows any write past the end, also when the encode fails.
  out.jpeg.assign(static_cast<size_t>(bufferSize) + 64, 0xEE);
  out.result = d.codec.EncodeVideo(input, out.jpeg.data(), bufferSize);
  for (size_t i = static_cast<size_t>(bufferSize); i < out.jpeg.size(); ++i) EXPECT_EQ(out.jpeg[i], 0xEE) << "past the buffer";
  out.jpeg.resize(out.result > 0 ? static_cast<size_t>(out.result) : 0);
  // Does nothing when no doubled frame was made. The decoded picture belongs to the codec and is
  // not freed here.
  av_frame_free(&doubled);
  return out;
}

}  // namespace

TEST(FFCodecTest, EachUseEncodesAtItsQuantiserWithSegmentsWalkableByLength) {
  fixtures::TempDir dir;
  struct Case {
    EncoderUse use;
    int width, height;
  };
  for (const Case& c : {Case{EncoderUse::SnapshotOneChannel, 1280, 480}, Case{EncoderUse::SnapshotFieldFrame, 1440, 240},
                        Case{EncoderUse::SaveFieldFrame, 720, 288}, Case{EncoderUse::SaveOneChannel, 1280, 480}}) {
    const auto source = jpegtest::MakeJpeg(c.width, c.height, Layout::k422, 2, 95);
    const Encoded out = EncodeFor(c.use, source);
    ASSERT_GT(out.result, 0);
    const EncoderFrame frame = EncoderFrameFor(c.use, c.width, c.height);

    const auto segments = jpegtest::WalkSegments(out.jpeg);
    ASSERT_FALSE(segments.empty()) << "starts with SOI and every length leads to the next marker";
    EXPECT_EQ(segments.back().marker, 0xDA);
    const auto table = jpegtest::QuantTable(out.jpeg, 0);
    ASSERT_EQ(table.size(), 64u);
    // Entry 0, the DC coefficient, is left out, as it does not follow this formula. For entry 1
    // the matrix value is 16, so quantiser 1 gives 16 >> 3 = 2 and quantiser 3 gives 48 >> 3 = 6.
    for (int i = 1; i < 64; ++i)
      EXPECT_EQ(table[i], (kDefaultIntra[kZigzag[i]] * frame.quantiser) >> 3) << "entry " << i << " q " << frame.quantiser;

    const std::string path = dir.File("out.jpg");
    ASSERT_TRUE(jpegtest::WriteFile(path, out.jpeg));
    // Needs ffprobe on the path. It prints one line per frame, such as "640,480,yuvj422p", so the
    // comparison also proves that the file holds exactly one picture.
    const std::string probe = jpegtest::RunCommand("ffprobe -v error -show_entries frame=width,height,pix_fmt -of csv=p=0 " + path);
    EXPECT_EQ(probe, std::to_string(frame.width) + "," + std::to_string(frame.height) + ",yuvj422p\n");

    // Re-decoded, the picture is the source's (its left part, or the source doubled in height).
    const auto original = jpegtest::DecodeRgb(source);
    const auto again = jpegtest::DecodeRgb(out.jpeg);
    ASSERT_EQ(again.width, frame.width);
    ASSERT_EQ(again.height, frame.height);
    // 2 for a field frame (480 / min(480, 240)) and 1 for one channel (480 / 480). Dividing y by
    // it finds the source row, while x needs no mapping because the crop starts at column 0.
    const int yScale = frame.height / std::min(frame.height, c.height);
    double sum = 0;
    int n = 0;
    // An 8-pixel border is skipped, and steps of 7 and 5 keep the samples from landing on the same
    // place in each 8x8 block.
    for (int y = 8; y < frame.height - 8; y += 7)
      for (int x = 8; x < frame.width - 8; x += 5) {
        for (int k = 0; k < 3; ++k) sum += std::abs(int(again.At(x, y)[k]) - int(original.At(x, y / yScale)[k]));
        n += 3;
      }
    EXPECT_LT(sum / n, 3.0);
  }
}

TEST(FFCodecTest, AJpegThatDoesNotFitTheBufferIsRefusedWithoutWritingPastIt) {
  const auto source = jpegtest::MakeJpeg(1280, 480, Layout::k422, 4, 95);
  // 4000 bytes are too few for this 640x480 picture. The guard check inside EncodeFor covers the
  // second half of the test's name.
  const Encoded tight = EncodeFor(EncoderUse::SaveOneChannel, source, 4000);
  EXPECT_LT(tight.result, 0);
}

TEST(FFCodecTest, APictureSmallerThanTheEncoderFrameIsRefused) {
  Decoder d;
  auto jpeg = fixtures::MakeJpegFrame(640, 240, 0);
  AVFrame* picture = d.Decode(jpeg);
  ASSERT_NE(picture, nullptr);
  AVCodecContext* ctx = d.codec.InitEncoder(ft_mjpeg);
  ASSERT_TRUE(SetMJPEGEncoderSettings(ctx, EncoderFrameFor(EncoderUse::SnapshotFieldFrame, 640, 240)));
  ASSERT_EQ(d.codec.OpenEncoder(), 0);
  std::vector<uint8_t> out(1 << 20);
  // The picture is passed without the doubling that EncodeFor would do, so reading 480 rows from
  // it would run past its planes.
  EXPECT_LT(d.codec.EncodeVideo(picture, out.data(), static_cast<int>(out.size())), 0) << "240 rows for a 480-row frame";
}

// The doubled picture of a field frame is lent to the encoder by reference instead of copied: the JPEG
// is the one a bare picture of the same planes gives, and the picture is the caller's alone again
// afterwards, unchanged, to be scaled over for the next frame.
TEST(FFCodecTest, APictureWithBuffersOfItsOwnEncodesAsABareOneAndIsLeftToTheCaller) {
  Decoder d;
  auto jpeg = fixtures::MakeJpegFrame(720, 288, 5);
  AVFrame* picture = d.Decode(jpeg);
  ASSERT_NE(picture, nullptr);
  const EncoderFrame frame = EncoderFrameFor(EncoderUse::SaveFieldFrame, picture->width, picture->height);
  AVCodecContext* ctx = d.codec.InitEncoder(ft_mjpeg);
  ASSERT_TRUE(SetMJPEGEncoderSettings(ctx, frame));
  ASSERT_EQ(d.codec.OpenEncoder(), 0);
  AVFrame* owned = ScaledTo(picture, frame);
  ASSERT_NE(owned, nullptr);
  // Copies whole lines, padding included, so that it can be compared with the plane in one pass
  // after each encode.
  const std::vector<uint8_t> luma(owned->data[0], owned->data[0] + owned->linesize[0] * frame.height);

  // Has plane pointers but no buffer references, so freeing it releases only the frame itself. The
  // planes stay owned's, and bare may be encoded only while owned is alive.
  AVFrame* bare = av_frame_alloc();
  bare->format = owned->format;
  bare->width = owned->width;
  bare->height = owned->height;
  for (int c = 0; c < 3; ++c) {
    bare->data[c] = owned->data[c];
    bare->linesize[c] = owned->linesize[c];
  }
  std::vector<uint8_t> lent(4 << 20), copied(4 << 20);
  // The second round encodes the same frames again, to show that the first left neither the
  // encoder nor the picture changed.
  for (int round = 0; round < 2; ++round) {
    const int a = d.codec.EncodeVideo(owned, lent.data(), static_cast<int>(lent.size()));
    const int b = d.codec.EncodeVideo(bare, copied.data(), static_cast<int>(copied.size()));
    ASSERT_GT(a, 0);
    ASSERT_EQ(a, b);
    EXPECT_TRUE(std::equal(lent.begin(), lent.begin() + a, copied.begin())) << "round " << round;
    // A frame is writable only while each of its buffers has a single reference, so one still held
    // by the encoder would make this false.
    EXPECT_TRUE(av_frame_is_writable(owned)) << "the encoder keeps no reference past its frame";
    EXPECT_TRUE(std::equal(luma.begin(), luma.end(), owned->data[0])) << "the picture is left as it was";
  }
  av_frame_free(&bare);
  av_frame_free(&owned);
}
