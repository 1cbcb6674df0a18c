/*
 * Checks the checksum, loading, slot choice and size limits of firmware image files. The tests
 * write patterned files to a temporary directory and compare the results with sums and sizes
 * worked out separately. A file must first pass the length range; then it can be summed, or loaded
 * and padded to whole sectors. The slot comes from a word inside the image unless the caller names
 * one, and the image must fit the room that slot has.
 */
#include "toolbox/core/FirmwareImage.h"

#include <gtest/gtest.h>

#include <fstream>

#include "fixtures/SparseImage.h"
#include "fixtures/TempDir.h"

using namespace toolbox;

namespace {

// The i >> 8 term shifts the pattern from one 256-byte page to the next. Without it the pages
// would be equal, and a sum over the wrong pages could still match.
std::vector<uint8_t> Pattern(size_t size) {
  std::vector<uint8_t> v(size);
  for (size_t i = 0; i < size; ++i) v[i] = static_cast<uint8_t>(i * 13 + (i >> 8));
  return v;
}

std::string Write(const fixtures::TempDir& dir, const std::string& name, const std::vector<uint8_t>& bytes) {
  const std::string path = dir.File(name);
  // Binary mode keeps bytes of value 10 from being expanded on Windows. The stream is a temporary,
  // so the file is closed before its path is returned.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return path;
}

// The sum written out by hand: word by word, low byte first.
uint32_t Sum(const std::vector<uint8_t>& b, size_t from, size_t count) {
  uint32_t s = 0;
  // An odd last byte has no partner and is added with a high byte of 0.
  for (size_t i = from; i < from + count; i += 2) s += b[i] | (i + 1 < b.size() ? b[i + 1] << 8 : 0);
  return s;
}

}  // namespace

TEST(FirmwareImage, LengthsOutsideTheRangeGiveNoSum) {
  fixtures::TempDir dir;
  struct Case {
    uint64_t length;
    bool inRange;
  };
  // The range runs from 640 KiB to 8 MiB less 512 bytes, both ends included; odd lengths are
  // allowed.
  const Case cases[] = {{655359, false}, {655360, true}, {655361, true}, {8388096, true}, {8388097, false}, {0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    const std::vector<uint8_t> bytes = Pattern(c.length);
    const std::string path = Write(dir, "fw.bin", bytes);
    EXPECT_EQ(FirmwareLengthInRange(c.length), c.inRange);
    EXPECT_EQ(CalcFirmwareChecksum(path, kWholeFileSum), c.inRange ? Sum(bytes, 0, bytes.size()) : 0u);
    // The region starts at 0x1000 and ends at 0xA0000 = 655360, exactly the smallest length
    // allowed, so it lies inside each file in range.
    EXPECT_EQ(CalcFirmwareChecksum(path, kRegionSum), c.inRange ? Sum(bytes, 0x1000, 0x9F000) : 0u);
  }
  // the whole 64-bit length counts: 4 GiB more than the smallest image is not a 640 KiB file
  const std::string huge = dir.File("huge.bin");
  // Cut to 32 bits this length would read as 655360 and pass the range check.
  fixtures::CreateSparseImage(huge, 4 * fixtures::kGiB + 655360);
  // Nonzero bytes inside the region, so a sum taken by mistake could not come out as 0.
  fixtures::WriteAt(huge, 0x1000, Pattern(512));
  EXPECT_EQ(CalcFirmwareChecksum(huge, kRegionSum), 0u);
  EXPECT_EQ(CalcFirmwareChecksum(huge, kWholeFileSum), 0u);
  EXPECT_FALSE(LoadFirmwareImage(huge));
  EXPECT_EQ(CalcFirmwareChecksum(dir.File("missing.bin"), kWholeFileSum), 0u);
}

TEST(FirmwareImage, AnOddLastByteIsTheLowByteOfAFinalWord) {
  const uint8_t odd[] = {0x01, 0x02, 0xFF};
  EXPECT_EQ(WordSum(odd, 3), 0x0201u + 0x00FFu);
  fixtures::TempDir dir;
  std::vector<uint8_t> bytes(655361, 0);
  // As the low byte of the last word it adds 0x80; taken as the high byte it would add 0x8000.
  bytes.back() = 0x80;
  EXPECT_EQ(CalcFirmwareChecksum(Write(dir, "odd.bin", bytes), kWholeFileSum), 0x80u);
  // the sum wraps at 32 bits
  const std::vector<uint8_t> ones(0x40000, 0xFF);
  // 0x20000 words of 0xFFFF add up to 0x1FFFE0000, of which 32 bits keep 0xFFFE0000.
  EXPECT_EQ(WordSum(ones.data(), ones.size()), uint32_t(0x20000ull * 0xFFFF));
}

TEST(FirmwareImage, TheImageIsTheFileRaisedToWholeSectors) {
  fixtures::TempDir dir;
  const std::vector<uint8_t> bytes = Pattern(655361);
  const auto image = LoadFirmwareImage(Write(dir, "fw.bin", bytes));
  ASSERT_TRUE(image);
  // 655361 bytes need 1281 sectors of 512, so 511 zero bytes follow the file's own.
  ASSERT_EQ(image->size(), 655872u);
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), image->begin()));
  EXPECT_TRUE(std::all_of(image->begin() + 655361, image->end(), [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(FirmwareImageSize(655360), 655360u);
  EXPECT_FALSE(LoadFirmwareImage(dir.File("missing.bin")));
}

TEST(FirmwareImage, TheSlotWordChoosesTheSlotUnlessOneIsGiven) {
  auto image = [](size_t size, uint32_t word) {
    std::vector<uint8_t> b(size, 0);
    // The shorter test image ends before the slot word, so nothing can be written there.
    if (size >= 0xA81F8 + 4)
      for (int i = 0; i < 4; ++i) b[0xA81F8 + i] = uint8_t(word >> (8 * i));
    return b;
  };
  struct Case {
    std::vector<uint8_t> image;
    uint32_t given, slot;
  };
  // Word 1 chooses slot 120; word 0, or an image too short to hold the word, chooses 125. A given
  // slot other than 0 wins over both.
  const Case cases[] = {
      {image(0xA8200, 1), 0, 120},  {image(0xA8200, 0), 0, 125},     {image(0xA0000, 0), 0, 125},
      {image(0xA8200, 1), 125, 125}, {image(0xA0000, 0), 120, 120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.image.size());
    EXPECT_EQ(FirmwareSlotOf(c.image, c.given), c.slot);
  }
}

TEST(FirmwareImage, HeaderAndBlocksMustEndBeforeWhatFollowsTheSlot) {
  struct Case {
    uint64_t imageSize;
    uint32_t slot;
    bool fits;
  };
  // The sizes on either side of each limit are one 512-byte sector apart. 3072000 is refused
  // although it is 73728 bytes short of 3 MiB, because more than the image itself has to fit.
  const Case cases[] = {
      {655360, 125, true},   {3071488, 125, true},  {3072000, 125, false},  // 3 MiB before the recording volume
      {5221888, 120, true},  {5222400, 120, false},                        // 5 MiB before the 125 MiB slot
      {8388096, 120, false}, {8388096, 125, false},                        // the longest file fits neither
      {655360, 0, false},    {655360, 121, false},                         // only the two slots
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.imageSize) + " in " + std::to_string(c.slot));
    EXPECT_EQ(FirmwareFitsSlot(c.imageSize, c.slot), c.fits);
  }
}
