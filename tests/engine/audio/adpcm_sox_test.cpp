// The IMA ADPCM decoder against sox, an independent decoder, on the audio of a recording mkcard writes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/audio/ConvertADPCM.h"
#include "fixtures/TempDir.h"
#include "storage/avi/AVIDec.h"
#include "storage/fileio/DiskFileIO.h"

namespace {

void Put16(std::vector<uint8_t>& v, uint16_t x) {
  v.push_back(static_cast<uint8_t>(x));
  v.push_back(static_cast<uint8_t>(x >> 8));
}
void Put32(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}
void PutId(std::vector<uint8_t>& v, const char* id) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(id[i]));
}

// A WAVE file of IMA ADPCM (tag 0x11) around the blocks, as sox reads it.
std::vector<uint8_t> ImaWave(const std::vector<uint8_t>& blocks, uint32_t rate, uint16_t blockAlign) {
  const uint16_t samplesPerBlock = static_cast<uint16_t>(AdpcmSamplesPerBlock(blockAlign));
  std::vector<uint8_t> fmt;
  Put16(fmt, 0x11);
  Put16(fmt, 1);
  Put32(fmt, rate);
  Put32(fmt, rate / samplesPerBlock * blockAlign);
  Put16(fmt, blockAlign);
  Put16(fmt, 4);
  Put16(fmt, 2);  // extra bytes
  Put16(fmt, samplesPerBlock);
  std::vector<uint8_t> w;
  PutId(w, "RIFF");
  Put32(w, static_cast<uint32_t>(4 + 8 + fmt.size() + 12 + 8 + blocks.size()));
  PutId(w, "WAVE");
  PutId(w, "fmt ");
  Put32(w, static_cast<uint32_t>(fmt.size()));
  w.insert(w.end(), fmt.begin(), fmt.end());
  PutId(w, "fact");
  Put32(w, 4);
  Put32(w, static_cast<uint32_t>(blocks.size() / blockAlign * samplesPerBlock));
  PutId(w, "data");
  Put32(w, static_cast<uint32_t>(blocks.size()));
  w.insert(w.end(), blocks.begin(), blocks.end());
  return w;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST(AdpcmSoxTest, TheRecorderAudioDecodesBitForBitAsSoxDecodesIt) {
  fixtures::TempDir dir;
  const std::string avi = dir.File("adpcm.avi");
  const std::string mkcard = std::string(KRB_TOOLS_DIR) + "/mkcard avi '" + avi + "' --frames 150 --size 64x48 --audio adpcm";
  ASSERT_EQ(std::system((mkcard + " >/dev/null").c_str()), 0) << mkcard;

  DiskFileIO file;
  AVIDec decoder(&file);
  ASSERT_EQ(decoder.Open(avi, true), 0);
  const WaveFormat* format = decoder.GetStreamInfo();
  ASSERT_NE(format, nullptr);
  ASSERT_EQ(format->formatTag, 17);
  ASSERT_EQ(format->blockAlign, 256);

  std::vector<uint8_t> coded, ours;
  int chunks = 0;
  while (MediaPacket* p = decoder.ReadAudioAlloc()) {
    ++chunks;
    coded.insert(coded.end(), p->data, p->data + p->size);
    std::vector<uint8_t> pcm(AdpcmDecodedBytes(p->size, 256, true));
    EXPECT_EQ(ConvertADPCM(p->data, p->size, pcm.data(), static_cast<uint32_t>(pcm.size()), 256, true, false),
              pcm.size());
    EXPECT_EQ(pcm.size(), 32320u);  // a second of 16,160 Hz: one block of the renderer's ring
    ours.insert(ours.end(), pcm.begin(), pcm.end());
    decoder.FreeAudio(p);
  }
  ASSERT_EQ(chunks, 5);

  const std::string wav = dir.File("adpcm.wav"), raw = dir.File("sox.raw");
  {
    const std::vector<uint8_t> w = ImaWave(coded, format->samplesPerSec, format->blockAlign);
    std::ofstream(wav, std::ios::binary).write(reinterpret_cast<const char*>(w.data()), static_cast<std::streamsize>(w.size()));
  }
  const std::string sox = "sox -q '" + wav + "' -t raw -e signed-integer -b 16 -L '" + raw + "'";
  ASSERT_EQ(std::system(sox.c_str()), 0) << sox;
  const std::vector<uint8_t> theirs = ReadFile(raw);
  ASSERT_EQ(theirs.size(), ours.size());
  EXPECT_TRUE(theirs == ours);

  // not silence: the recording's tone came through
  int peak = 0;
  for (size_t i = 0; i + 1 < ours.size(); i += 2) peak = std::max(peak, std::abs(static_cast<int16_t>(ours[i] | ours[i + 1] << 8)));
  EXPECT_GT(peak, 1000);
}

TEST(AdpcmTest, OnlyWholeBlocksThatFitAreDecodedAndEightBitOutputTakesTheHighByte) {
  std::vector<uint8_t> block(256, 0x77);
  block[0] = 0x34;
  block[1] = 0x12;  // first sample 0x1234
  block[2] = 200;   // step index beyond the table: kept at 88
  block[3] = 0;
  std::vector<uint8_t> two = block;
  two.insert(two.end(), block.begin(), block.end());
  two.push_back(0xAA);  // a remainder shorter than a block is ignored

  EXPECT_EQ(AdpcmDecodedBytes(513, 256, true), 2020u);
  std::vector<uint8_t> out(2020 + 4, 0xEE);
  EXPECT_EQ(ConvertADPCM(two.data(), 513, out.data(), 2020, 256, true, false), 2020u);
  EXPECT_EQ(out[0], 0x34);
  EXPECT_EQ(out[1], 0x12);
  EXPECT_EQ(out[2020], 0xEE);  // nothing behind the output
  // nibble 7 at step index 88 raises the predictor by the whole step sum: clamped at the top
  EXPECT_EQ(static_cast<int16_t>(out[2] | out[3] << 8), 32767);
  EXPECT_EQ(ConvertADPCM(two.data(), 513, out.data(), 2019, 256, true, false), 1010u);  // one block fits

  std::vector<uint8_t> eight(505);
  EXPECT_EQ(ConvertADPCM(block.data(), 256, eight.data(), 505, 256, false, false), 505u);
  EXPECT_EQ(eight[0], 0x12);
  std::vector<uint8_t> unsignedEight(505);
  ConvertADPCM(block.data(), 256, unsignedEight.data(), 505, 256, false, true);
  EXPECT_EQ(unsignedEight[0], 0x92);
  EXPECT_EQ(ConvertADPCM(block.data(), 256, eight.data(), 505, 4, true, false), 0u);  // no room for samples
}

}  // namespace
