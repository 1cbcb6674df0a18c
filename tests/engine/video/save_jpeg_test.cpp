/*
 * Checks how a recorded MJPEG frame becomes a JPEG file that can be opened by itself. SaveJPEG
 * puts the bytes of SaveJpegHeader in front of the frame's body, which starts where
 * FrameBodyOffset says; SaveJPEG2 writes the frame as it is. The tests strip the Huffman tables
 * from an encoded frame, save it, and compare the file with the header, the frame and a decode of
 * the source.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/video/JpegSamples.h"
#include "engine/video/SaveJPEG.h"
#include "fixtures/MjpegFrame.h"
#include "fixtures/TempDir.h"
#include "platform/Trace.h"

namespace {

// Huffman tables by id (class << 4 | id): counts and values, from every DHT segment of a JPEG.
std::map<int, std::vector<uint8_t>> HuffmanTables(const std::vector<uint8_t>& jpeg) {
  std::map<int, std::vector<uint8_t>> tables;
  for (const jpegtest::Segment& s : jpegtest::WalkSegments(jpeg)) {
    if (s.marker != 0xC4) continue;
    // The segment's offset is that of its 0xFF byte, so the payload starts after two marker bytes
    // and two length bytes; the length counts itself but not the marker.
    size_t at = s.offset + 4;
    const size_t end = s.offset + 2 + s.length;
    // One segment can hold several tables, each an id byte, 16 counts and as many values as the
    // counts add up to.
    while (at + 17 <= end) {
      size_t values = 0;
      for (int i = 1; i <= 16; ++i) values += jpeg[at + i];
      tables[jpeg[at]] = std::vector<uint8_t>(jpeg.begin() + at + 1, jpeg.begin() + at + 17 + values);
      at += 17 + values;
    }
  }
  return tables;
}

// A recorder-style frame: the JPEG without its Huffman tables.
std::vector<uint8_t> WithoutTables(const std::vector<uint8_t>& jpeg) {
  std::vector<uint8_t> out(jpeg.begin(), jpeg.begin() + 2);
  for (const jpegtest::Segment& s : jpegtest::WalkSegments(jpeg)) {
    if (s.marker == 0xD8) continue;
    // Entropy-coded data follows the SOS segment without a length of its own, so the rest is
    // copied as a whole.
    if (s.marker == 0xDA) {
      out.insert(out.end(), jpeg.begin() + s.offset, jpeg.end());
      break;
    }
    if (s.marker != 0xC4) out.insert(out.end(), jpeg.begin() + s.offset, jpeg.begin() + s.offset + 2 + s.length);
  }
  return out;
}

}  // namespace

TEST(SaveJPEGTest, TheHeaderHoldsJfifAndTheTypicalTables) {
  const auto header = SaveJpegHeader();
  EXPECT_EQ(header.size(), 440u);
  const std::vector<uint8_t> jfif(header.begin(), header.begin() + 20);
  EXPECT_EQ(jfif, (std::vector<uint8_t>{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00, 0x01, 0x01, 0x00,
                                        0x00, 0x01, 0x00, 0x01, 0x00, 0x00}));
  EXPECT_EQ(header[20], 0xFF);
  EXPECT_EQ(header[21], 0xC4);
  // 2 length bytes, four tables of 17 bytes and 12 + 12 + 162 + 162 values make 418; with the 20
  // bytes before and the marker's 2 that is 440.
  EXPECT_EQ(header[22] << 8 | header[23], 418);
  // libjpeg writes the same typical tables of its own into a frame it encodes.
  std::vector<uint8_t> ours(header.begin(), header.end());
  ours.push_back(0xFF);
  ours.push_back(0xDA);
  ours.push_back(0x00);
  ours.push_back(0x02);
  const auto mine = HuffmanTables(ours);
  const auto libjpeg = HuffmanTables(fixtures::MakeJpegFrame(64, 64, 0));
  ASSERT_EQ(mine.size(), 4u);
  for (int id : {0x00, 0x01, 0x10, 0x11}) EXPECT_EQ(mine.at(id), libjpeg.at(id)) << id;
}

TEST(SaveJPEGTest, ARecordedFrameBecomesAStandAloneJpeg) {
  fixtures::TempDir dir;
  const auto jpeg = fixtures::MakeJpegFrame(640, 480, 3);
  const auto frame = WithoutTables(jpeg);
  // Guards the test itself: a frame that kept its tables would prove nothing.
  ASSERT_LT(frame.size(), jpeg.size());
  const std::string path = dir.File("snap.jpg");
  ASSERT_TRUE(SaveJPEG(frame.data(), static_cast<int>(frame.size()), path));
  const auto written = jpegtest::ReadBytes(path);
  // The header takes the place of the frame's first 20 bytes, its SOI and an 18-byte APP0.
  ASSERT_EQ(written.size(), 440 + frame.size() - 20);
  const auto header = SaveJpegHeader();
  EXPECT_TRUE(std::equal(header.begin(), header.end(), written.begin()));
  EXPECT_TRUE(std::equal(frame.begin() + 20, frame.end(), written.begin() + 440));
  // The tool's own output is discarded, so the string holds just its exit status.
  EXPECT_EQ(jpegtest::RunCommand("jpeginfo -c " + path + " >/dev/null 2>&1; echo $?"), "0\n");
  const auto a = jpegtest::DecodeRgb(written), b = jpegtest::DecodeRgb(jpeg);
  EXPECT_EQ(a.rgb, b.rgb);
}

TEST(SaveJPEGTest, SegmentsAreSkippedByTheirLengths) {
  // A frame that begins SOI + COM (as FFmpeg's encoder writes without an aspect): only SOI is dropped.
  const std::vector<uint8_t> com = {0xFF, 0xD8, 0xFF, 0xFE, 0x00, 0x04, 'h', 'i', 0xFF, 0xDB};
  EXPECT_EQ(FrameBodyOffset(com.data(), com.size()), 2);
  // APP0 starts at 2 and ends at 2 + 2 + 6 = 10.
  const std::vector<uint8_t> app0 = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x06, 1, 2, 3, 4, 0xFF, 0xDB};
  EXPECT_EQ(FrameBodyOffset(app0.data(), app0.size()), 10);
  // The length 0x40 would put the end at 68, past the 7 bytes given.
  const std::vector<uint8_t> cut = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x40, 1};
  EXPECT_EQ(FrameBodyOffset(cut.data(), cut.size()), -1);
  const std::vector<uint8_t> notJpeg = {0x00, 0x01, 0x02};
  EXPECT_EQ(FrameBodyOffset(notJpeg.data(), notJpeg.size()), -1);
  EXPECT_EQ(FrameBodyOffset(nullptr, 0), -1);
}

TEST(SaveJPEGTest, FailuresAreReportedAndNothingIsWrittenForANonJpeg) {
  fixtures::TempDir dir;
  platform::TraceCapture trace;
  const auto frame = fixtures::MakeJpegFrame(64, 64, 0);
  // The directory "missing" is not there, so the file cannot be created.
  EXPECT_FALSE(SaveJPEG(frame.data(), static_cast<int>(frame.size()), dir.File("missing/x.jpg")));
  EXPECT_TRUE(trace.Contains("SaveJPEG - Error creating file"));
  EXPECT_FALSE(SaveJPEG2(frame.data(), static_cast<int>(frame.size()), dir.File("missing/x.jpg")));
  EXPECT_TRUE(trace.Contains("SaveJPEG2 - Error creating file"));
  const std::vector<uint8_t> junk(100, 0x55);
  EXPECT_FALSE(SaveJPEG(junk.data(), 100, dir.File("junk.jpg")));
  EXPECT_TRUE(jpegtest::ReadBytes(dir.File("junk.jpg")).empty());
  EXPECT_FALSE(SaveJPEG(frame.data(), 0, dir.File("empty.jpg")));

  EXPECT_TRUE(SaveJPEG2(frame.data(), static_cast<int>(frame.size()), dir.File("raw.jpg")));
  EXPECT_EQ(jpegtest::ReadBytes(dir.File("raw.jpg")), frame);
}
