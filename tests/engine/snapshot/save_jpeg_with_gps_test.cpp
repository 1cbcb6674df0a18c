/*
 * Checks the file SaveJPEGWithGPS makes from a recorded MJPEG frame: a header of 622 bytes with
 * the Exif GPS block and Huffman tables, followed by the frame from its first picture segment on.
 * One test pins the layout byte by byte; the others vary the frame's head, the refused inputs and
 * the coordinates. DegMinSec and GpsJpegHeader are also called directly, because the cut to whole
 * seconds and the choice of reference letters show there without a file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/queue/Frame.h"
#include "engine/sidedata/GpsFix.h"
#include "engine/snapshot/JpegSegments.h"
#include "engine/snapshot/SaveJPEGWithGPS.h"
#include "engine/snapshot/SnapshotChecks.h"
#include "engine/video/JpegSamples.h"
#include "engine/video/SaveJPEG.h"
#include "fixtures/MjpegFrame.h"
#include "fixtures/TempDir.h"
#include "platform/LittleEndian.h"

namespace {

// The frame points into jpeg without copying it, so the vector must outlive the frame and must not
// be resized in between.
_frame_t FrameOf(std::vector<uint8_t>& jpeg, double latitude, double longitude, double speed) {
  _frame_t f;
  f.fdata = jpeg.data();
  f.fsize = static_cast<uint32_t>(jpeg.size());
  f.ftype = ft_mjpeg;
  f.gpsStatus = kGpsFix;
  f.latitude = latitude;
  f.longitude = longitude;
  f.speed = speed;
  return f;
}

// at + n must lie within the vector, which is why the tests assert the file's size before they
// take slices.
std::vector<uint8_t> Bytes(const std::vector<uint8_t>& v, size_t at, size_t n) {
  return std::vector<uint8_t>(v.begin() + at, v.begin() + at + n);
}

uint16_t U16(const std::vector<uint8_t>& v, size_t at) { return platform::Le16(&v[at]); }
uint32_t U32(const std::vector<uint8_t>& v, size_t at) { return platform::Le32(&v[at]); }

// A 12-byte TIFF directory entry, read as little-endian: tag at 0, type at 2, count at 4, value at
// 8. When the data does not fit into four bytes, the value is its offset from the TIFF header.
struct Entry {
  uint16_t tag, type;
  uint32_t count, value;
};

Entry EntryAt(const std::vector<uint8_t>& v, size_t at) { return {U16(v, at), U16(v, at + 2), U32(v, at + 4), U32(v, at + 8)}; }

}  // namespace

TEST(SaveJPEGWithGPSTest, TheFileLayoutByteByByte) {
  fixtures::TempDir dir;
  std::vector<uint8_t> jpeg = fixtures::MakeJpegFrame(640, 480, 3);
  ASSERT_EQ(*JpegPictureOffset(jpeg.data(), jpeg.size()), 20u);  // SOI and a 16-byte APP0, as the recorder's
  const _frame_t frame = FrameOf(jpeg, -33.5, -139.263, 42.37);
  const std::string path = dir.File("gps.jpg");
  ASSERT_EQ(SaveJPEGWithGPS(&frame, path), 0);
  const std::vector<uint8_t> file = jpegtest::ReadBytes(path);
  // The first 20 bytes of the frame give way to the 622-byte header; the rest is copied.
  ASSERT_EQ(file.size(), 622 + jpeg.size() - 20);

  EXPECT_EQ(Bytes(file, 0, 20), (std::vector<uint8_t>{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00, 0x01,
                                                      0x02, 0x02, 0, 0, 0, 0, 0, 0}));
  // The segment length 0x00B4 is 180 and counts its own two bytes but not the marker, so the
  // segment ends at 22 + 180 = 202, where the Huffman tables begin.
  EXPECT_EQ(Bytes(file, 20, 10), (std::vector<uint8_t>{0xFF, 0xE1, 0x00, 0xB4, 'E', 'x', 'i', 'f', 0, 0}));
  // The TIFF data starts here, at 30, and the offsets inside it count from this byte: the 8 leads
  // to IFD0 at 38.
  EXPECT_EQ(Bytes(file, 30, 8), (std::vector<uint8_t>{'I', 'I', 42, 0, 8, 0, 0, 0}));
  // IFD0: one entry pointing at the GPS IFD, no next IFD.
  EXPECT_EQ(U16(file, 38), 1);
  const Entry pointer = EntryAt(file, 40);
  EXPECT_EQ(pointer.tag, 0x8825);
  EXPECT_EQ(pointer.type, 4);
  EXPECT_EQ(pointer.count, 1u);
  // 30 + 26 = 56 is where the GPS IFD lies: from 38 on, IFD0 takes 2 bytes for its count, 12 for
  // the entry and 4 for the next offset.
  EXPECT_EQ(pointer.value, 26u);
  EXPECT_EQ(U32(file, 52), 0u);

  EXPECT_EQ(U16(file, 56), 7);
  // Values of up to four bytes stand in the entry itself, first byte first, so a letter and its
  // terminating zero, read as a little-endian number, equal the letter's code.
  const uint32_t letterS = 'S', letterW = 'W', letterK = 'K';
  // The values 116, 140 and 164 are offsets from 30: latitude at 146, longitude at 170, speed at
  // 194. A rational takes 8 bytes, so the speed ends at 202, exactly where the segment does.
  const Entry expected[7] = {{0x0000, 1, 4, platform::Le32(std::vector<uint8_t>{2, 2, 0, 0}.data())},
                             {0x0001, 2, 2, letterS},
                             {0x0002, 5, 3, 116},
                             {0x0003, 2, 2, letterW},
                             {0x0004, 5, 3, 140},
                             {0x000C, 2, 2, letterK},
                             {0x000D, 5, 1, 164}};
  for (int i = 0; i < 7; ++i) {
    const Entry e = EntryAt(file, 58 + 12 * i);
    EXPECT_EQ(e.tag, expected[i].tag) << i;
    EXPECT_EQ(e.type, expected[i].type) << i;
    EXPECT_EQ(e.count, expected[i].count) << i;
    EXPECT_EQ(e.value, expected[i].value) << i;
  }
  EXPECT_EQ(U32(file, 142), 0u);
  // 33.5 S is 33 / 1, 30 / 1, 0 / 1; 139.263 W is 139 / 1, 15 / 1, 46 / 1 (both cut to whole numbers).
  const uint32_t rationals[] = {33, 1, 30, 1, 0, 1, 139, 1, 15, 1, 46, 1, 423, 10};
  // The longitude's parts come from 0.263 * 60 = 15.78 and 0.78 * 60 = 46.8. Speed is cut to
  // tenths, not rounded, so 42.37 is 423 / 10.
  for (size_t i = 0; i < std::size(rationals); ++i) EXPECT_EQ(U32(file, 146 + 4 * i), rationals[i]) << i;

  const auto& dht = TypicalHuffmanSegment();
  // Frames of an MJPEG stream may leave out their Huffman tables, so the typical ones go in before
  // the picture. Tables that a frame brings itself come later and replace them in a decoder.
  EXPECT_EQ(Bytes(file, 202, 420), std::vector<uint8_t>(dht.begin(), dht.end()));
  EXPECT_EQ(Bytes(file, 622, file.size() - 622), Bytes(jpeg, 20, jpeg.size() - 20));

  EXPECT_TRUE(snaptest::JpegInfoAccepts(path));
  const auto tags = snaptest::ExifTags(path);
  EXPECT_EQ(tags.value("GPSLatitudeRef", ""), "S");
  EXPECT_EQ(tags.value("GPSLongitudeRef", ""), "W");
  // The rationals are unsigned; the negative signs come back from the letters S and W.
  EXPECT_NEAR(tags.value("GPSLatitude", 0.0), -33.5, 1e-6);
  EXPECT_NEAR(tags.value("GPSLongitude", 0.0), -(139 + 15 / 60.0 + 46 / 3600.0), 1e-6);
  EXPECT_NEAR(tags.value("GPSSpeed", 0.0), 42.3, 1e-6);
  EXPECT_EQ(tags.value("GPSSpeedRef", ""), "K");
}

TEST(SaveJPEGWithGPSTest, EncodedFramesLoseTheirApplicationAndCommentSegmentsByLength) {
  // FFmpeg's encoder begins with SOI, APP0 and a COM segment; a COM of another length is walked alike.
  fixtures::TempDir dir;
  std::vector<uint8_t> jpeg = fixtures::MakeJpegFrame(320, 240, 1);
  // The length 0x000F is 15: its own two bytes, twelve characters and a zero. With the marker the
  // segment takes 17 bytes.
  const std::vector<uint8_t> comment = {0xFF, 0xFE, 0x00, 0x0F, 'L', 'a', 'v', 'c', '5', '9', '.', '3', '7', '.', '1', '0', 0};
  // Goes in right behind SOI and APP0, and before FrameOf takes the data pointer, because the
  // insertion may move the vector's storage.
  jpeg.insert(jpeg.begin() + 20, comment.begin(), comment.end());
  const _frame_t frame = FrameOf(jpeg, 52.0866, 13.675, 50);
  const std::string path = dir.File("encoded.jpg");
  ASSERT_EQ(SaveJPEGWithGPS(&frame, path), 0);
  const std::vector<uint8_t> file = jpegtest::ReadBytes(path);
  ASSERT_EQ(file.size(), 622 + jpeg.size() - 20 - comment.size());
  EXPECT_EQ(Bytes(file, 622, file.size() - 622), Bytes(jpeg, 20 + comment.size(), jpeg.size() - 20 - comment.size()));
  EXPECT_TRUE(snaptest::JpegInfoAccepts(path));
  const auto tags = snaptest::ExifTags(path);
  EXPECT_EQ(tags.value("GPSLatitudeRef", ""), "N");
  EXPECT_EQ(tags.value("GPSLongitudeRef", ""), "E");
}

TEST(SaveJPEGWithGPSTest, RefusesWhatItCannotWriteWithoutCreatingAFile) {
  fixtures::TempDir dir;
  const std::vector<uint8_t> good = fixtures::MakeJpegFrame(64, 48, 0);
  // The first case ends at byte 12 although its APP0 runs to 20; the second claims a segment of
  // 256 bytes in 8 bytes of data.
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"shorter than its own header", std::vector<uint8_t>(good.begin(), good.begin() + 12)},
      {"an APP0 length past the end", {0xFF, 0xD8, 0xFF, 0xE0, 0x01, 0x00, 'J', 'F'}},
      {"not a JPEG", {'R', 'I', 'F', 'F', 0, 0, 0, 0}},
      {"empty", {}},
  };
  for (Case& c : cases) {
    std::vector<uint8_t> bytes = c.bytes;
    _frame_t frame = FrameOf(bytes, 1, 1, 1);
    const std::string path = dir.File("refused.jpg");
    EXPECT_EQ(SaveJPEGWithGPS(&frame, path), -1) << c.what;
    EXPECT_FALSE(std::filesystem::exists(path)) << c.what;
  }
  std::vector<uint8_t> bytes = good;
  const _frame_t frame = FrameOf(bytes, 1, 1, 1);
  // This frame is usable, so the refusal comes from the path alone.
  EXPECT_EQ(SaveJPEGWithGPS(&frame, dir.File("no-such-folder/x.jpg")), -1);
  EXPECT_EQ(SaveJPEGWithGPS(nullptr, dir.File("x.jpg")), -1);
}

TEST(SaveJPEGWithGPSTest, DegreesMinutesAndSecondsAreCutToWholeNumbers) {
  // 52.0866 leaves 0.0866 * 60 = 5.196 minutes and 0.196 * 60 = 11.76 seconds, cut to 11. For the
  // same reason 179.99999 stays at 59 minutes 59 seconds and does not carry to 180. The sign is
  // dropped here, as the reference letters hold it.
  struct Case {
    double value;
    DegMinSecValue dms;
  } cases[] = {
      {-33.5, {33, 30, 0}}, {52.0866, {52, 5, 11}}, {0.0, {0, 0, 0}}, {179.99999, {179, 59, 59}},
      {-0.25, {0, 15, 0}},
  };
  for (const Case& c : cases) {
    const DegMinSecValue d = DegMinSec(c.value);
    EXPECT_EQ(d.degrees, c.dms.degrees) << c.value;
    EXPECT_EQ(d.minutes, c.dms.minutes) << c.value;
    EXPECT_EQ(d.seconds, c.dms.seconds) << c.value;
  }
  // Converting NaN to an integer is undefined in C++, so it needs a defined result of its own, and
  // that is zero.
  EXPECT_EQ(DegMinSec(std::nan("")).degrees, 0u);
}

// Fixes as the recorder gives them (degrees and decimal minutes): whole seconds must come out whole
// although the degrees that carry them are not exact in binary; a fraction of a second is still cut.
TEST(SaveJPEGWithGPSTest, WholeSecondsOfARecordedFixSurviveTheCut) {
  // 4916 with 1000 means 49 degrees 16.1000 minutes, and 0.1 minute is 6 seconds; a plain cut of a
  // value a hair below that would give 5. With 1999 the seconds are 11.994 and stay 11.
  struct Case {
    uint32_t whole, fraction;  // ddmm and the minutes' four decimals, as NMEA gives them
    DegMinSecValue dms;
  } cases[] = {
      {4916, 1000, {49, 16, 6}},   {824, 5000, {8, 24, 30}},   {4916, 1999, {49, 16, 11}},
      {13942, 0, {139, 42, 0}},    {3559, 9999, {35, 59, 59}}, {17959, 9999, {179, 59, 59}},
      {5959, 5000, {59, 59, 30}},  {100, 1000, {1, 0, 6}},      {0, 1, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    // The hemisphere may change the sign of the degrees but not the three numbers.
    for (char hemisphere : {'N', 'S'}) {
      const double degrees = NmeaToDegrees(c.whole, c.fraction, 4, hemisphere);
      const DegMinSecValue d = DegMinSec(degrees);
      EXPECT_EQ(d.degrees, c.dms.degrees) << c.whole << "." << c.fraction << hemisphere;
      EXPECT_EQ(d.minutes, c.dms.minutes) << c.whole << "." << c.fraction << hemisphere;
      EXPECT_EQ(d.seconds, c.dms.seconds) << c.whole << "." << c.fraction << hemisphere;
    }
  }
  // A value a rounding error under a whole degree carries no negative minutes or seconds.
  const DegMinSecValue d = DegMinSec(50 - 1e-13);
  // The value is less than a billionth of a second short of 50 degrees, so it counts as 50 0 0 and
  // not as 49 59 59.
  EXPECT_EQ(d.degrees, 50u);
  EXPECT_EQ(d.minutes, 0u);
  EXPECT_EQ(d.seconds, 0u);
}

TEST(SaveJPEGWithGPSTest, ExiftoolReadsTheWholeSecondsOfAFixFromTheFrameFile) {
  fixtures::TempDir dir;
  std::vector<uint8_t> jpeg = fixtures::MakeJpegFrame(320, 240, 3);
  const _frame_t frame = FrameOf(jpeg, NmeaToDegrees(4916, 1000, 4, 'N'), NmeaToDegrees(824, 5000, 4, 'E'), 50);
  const std::string path = dir.File("gps.jpg");
  ASSERT_EQ(SaveJPEGWithGPS(&frame, path), 0);
  const auto tags = snaptest::ExifTags(path);
  // One lost second would be 1 / 3600, about 0.00028 degrees, far above the tolerance.
  EXPECT_NEAR(tags.value("GPSLatitude", 0.0), 49 + 16 / 60.0 + 6 / 3600.0, 1e-9);
  EXPECT_NEAR(tags.value("GPSLongitude", 0.0), 8 + 24 / 60.0 + 30 / 3600.0, 1e-9);
}

TEST(SaveJPEGWithGPSTest, ReferenceLettersFollowTheSignZeroCountingAsSouthAndWest) {
  const auto header = GpsJpegHeader(0.0, 0.0, -5);
  // 26 is the offset of the GPS IFD in the TIFF data, 2 skips its entry count, 12 and 36 skip one
  // and three entries, and 8 leads to the value field: the latitude letter here, the longitude
  // letter below.
  EXPECT_EQ(header[kGpsTiffStart + 26 + 2 + 12 + 8], 'S');
  EXPECT_EQ(header[kGpsTiffStart + 26 + 2 + 36 + 8], 'W');
  EXPECT_EQ(platform::Le32(&header[kGpsSpeedOffset]), 0u);  // a negative speed does not wrap
}
