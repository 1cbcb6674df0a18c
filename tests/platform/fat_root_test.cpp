/*
 * Exercises the reader and writer for the small FAT16 area at the front of a recorder card. The
 * fixture lays the area down in a sparse 4 GiB image, marks the sector right behind it and opens
 * the image as a raw device. Each test then runs Load first and goes on to write, read, list or
 * remove files. Results are checked from outside too: a second FatRoot reads the same bytes, and
 * mtools and fsck.fat judge a carved copy. Write faults are injected by image path.
 */
#include "platform/FatRoot.h"

#include <gtest/gtest.h>

#include <fstream>

#include "storage/cardwriter/CardWriterChecks.h"
#include "fixtures/Bytes.h"
#include "fixtures/CardImageBuilder.h"
#include "fixtures/SparseImage.h"
#include "fixtures/TempDir.h"
#include "platform/RawDeviceFaults.h"

using fixtures::kGiB;
using fixtures::kMiB;
using platform::FatRoot;

namespace {

constexpr uint64_t kArea = 120 * kMiB;
// 120 MiB in 512-byte sectors: 125829120 / 512 = 245760.
constexpr uint32_t kAreaSectors = 245760;

// The recorder's FAT16 area as a card carries it: the whole card's sector count in the boot sector,
// 16 KiB clusters, 2 FATs of 30 sectors, 512 root entries, a blank volume-label entry.
void LayDownArea(const std::string& image, uint32_t totalSectors) {
  fixtures::Bytes boot;
  boot.U8(0xEB).U8(0x3C).U8(0x90).Text("P&Z TECH").U16(512).U8(32).U16(4).U8(2).U16(512).U16(0).U8(0xF8).U16(30)
      .U16(63).U16(255).U32(0).U32(totalSectors).U8(0).U8(0).U8(0x29).U32(0).Text("PZFSFATDISK").Text("FAT16   ");
  // Zeros fill the sector up to byte 510, where the signature 55 AA has to stand.
  boot.Zeros(510 - boot.Size()).U8(0x55).U8(0xAA);
  fixtures::WriteAt(image, 0, boot.Data());
  // The first two 16-bit entries of a FAT are reserved and belong to no cluster, so file data
  // starts at cluster 2. Both copies get the same head: the first at sector 4, behind the reserved
  // sectors, the second 30 sectors later at 34.
  const std::vector<uint8_t> fatHead = {0xF8, 0xFF, 0xFF, 0xFF};
  fixtures::WriteAt(image, 4 * 512, fatHead);
  fixtures::WriteAt(image, 34 * 512, fatHead);
  fixtures::Bytes label;
  label.Field("", 11).U8(0x08);
  // The root directory follows the second FAT at sector 34 + 30 = 64. Byte 11 of an entry holds
  // the attributes, and 0x08 marks a volume label, which List must not report as a file.
  fixtures::WriteAt(image, 64 * 512, label.Data());
}

// Makes test data that differs from sector to sector. The term i * 31 alone repeats every 256
// bytes, so all sectors would look alike; i >> 9 adds the sector number and lets a swapped or
// repeated cluster show up in a comparison.
std::vector<uint8_t> Content(size_t size, uint8_t seed) {
  std::vector<uint8_t> v(size);
  for (size_t i = 0; i < size; ++i) v[i] = static_cast<uint8_t>(i * 31 + seed + (i >> 9));
  return v;
}

class FatRootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fixtures::CreateSparseImage(image, 4 * kGiB);
    // The boot sector claims all 8388608 sectors of the card, far more than the area's 245760, so
    // the code under test cannot take its limit from there.
    LayDownArea(image, static_cast<uint32_t>(4 * kGiB / 512));
    // what lies behind the area must survive whatever is written into it
    fixtures::WriteAt(image, kArea, fixtures::PatternSector(kArea / 512));
    ASSERT_TRUE(device.Open(image, platform::RawDevice::Access::ReadWrite));
  }
  // Faults are set through free functions and would outlive the fixture, so they are cleared even
  // when a test stops at a failed assertion.
  void TearDown() override { platform::faults::Reset(); }

  // A copy of the area whose total is the area's own, as mtools and fsck.fat want it.
  std::string AreaCopy() {
    const std::string copy = dir.File("area.img");
    fixtures::CarveImage(image, 0, kArea, copy);
    fixtures::Bytes total;
    total.U32(kAreaSectors);
    // Offset 32 is the 32-bit sector count of the boot sector. Only the copy is patched; the image
    // keeps the card's total.
    fixtures::WriteAt(copy, 32, total.Data());
    return copy;
  }

  // The order matters: image is built from dir, and device, declared last, is closed before the
  // folder goes away.
  fixtures::TempDir dir;
  std::string image = dir.File("card.img");
  platform::RawDevice device;
};

}  // namespace

TEST_F(FatRootTest, WrittenFilesAreReadByMtoolsAndFsck) {
  FatRoot area(device);
  ASSERT_EQ(area.Load(), FatRoot::Status::Ok);
  EXPECT_TRUE(area.List().empty());
  // The sizes cover one partly filled cluster, four clusters with only 5 bytes in the last (3 *
  // 16384 + 5), and a file with no data at all.
  const std::vector<uint8_t> ini = Content(1234, 1), program = Content(3 * 16384 + 5, 2), empty;
  ASSERT_EQ(area.WriteFile("Default_Folder.ini", ini), FatRoot::Status::Ok);
  ASSERT_EQ(area.WriteFile("KRBViewer", program), FatRoot::Status::Ok);
  ASSERT_EQ(area.WriteFile("EMPTY.TXT", empty), FatRoot::Status::Ok);
  // At 13 characters per directory entry this 46-character name needs four long-name entries, and
  // the umlaut tests the conversion from UTF-8 to UTF-16.
  ASSERT_EQ(area.WriteFile("a rather long name with blanks and ümlauts.dat", Content(20000, 3)), FatRoot::Status::Ok);
  EXPECT_EQ(area.List(), (std::vector<std::string>{"Default_Folder.ini", "KRBViewer", "EMPTY.TXT",
                                                   "a rather long name with blanks and ümlauts.dat"}));

  // read back by another reader of the same bytes
  FatRoot again(device);
  ASSERT_EQ(again.Load(), FatRoot::Status::Ok);
  std::vector<uint8_t> back;
  ASSERT_EQ(again.ReadFile("default_folder.INI", back), FatRoot::Status::Ok);
  EXPECT_EQ(back, ini);
  ASSERT_EQ(again.ReadFile("DEFAUL~1.INI", back), FatRoot::Status::Ok);  // its 8.3 name
  EXPECT_EQ(back, ini);

  const std::string copy = AreaCopy();
  EXPECT_EQ(fixtures::FsckFindings(copy), std::vector<std::string>{});
  const auto mdir = fixtures::RunTool("MTOOLS_SKIP_CHECK=1 mdir -i '" + copy + "' ::");
  ASSERT_EQ(mdir.exitCode, 0) << mdir.output;
  EXPECT_NE(mdir.output.find("Default_Folder.ini"), std::string::npos) << mdir.output;
  EXPECT_NE(mdir.output.find("a rather long name with blanks and ümlauts.dat"), std::string::npos) << mdir.output;
  for (const auto& [name, bytes] : {std::pair{"Default_Folder.ini", ini}, std::pair{"KRBViewer", program}}) {
    const std::string out = dir.File(std::string("out-") + name);
    const auto mcopy = fixtures::RunTool("MTOOLS_SKIP_CHECK=1 mcopy -n -i '" + copy + "' '::" + name + "' '" + out + "'");
    ASSERT_EQ(mcopy.exitCode, 0) << mcopy.output;
    std::ifstream in(out, std::ios::binary);
    std::vector<uint8_t> got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(got, bytes) << name;
  }
  // the boot sector keeps the card's total
  EXPECT_EQ(fixtures::ReadU32(fixtures::ReadAt(image, 0, 512), 32), static_cast<uint32_t>(4 * kGiB / 512));
}

TEST_F(FatRootTest, ReadsWhatMtoolsWrote) {
  const std::string copy = AreaCopy();
  const std::string src = dir.File("Some Settings File.ini");
  const std::vector<uint8_t> bytes = Content(40000, 9);
  // The stream is a temporary, so the file is flushed and closed at the end of the statement,
  // before mcopy reads it.
  std::ofstream(src, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  ASSERT_EQ(fixtures::RunTool("MTOOLS_SKIP_CHECK=1 mcopy -i '" + copy + "' '" + src + "' ::").exitCode, 0);
  platform::RawDevice other;
  ASSERT_TRUE(other.Open(copy, platform::RawDevice::Access::ReadOnly));
  FatRoot area(other);
  ASSERT_EQ(area.Load(), FatRoot::Status::Ok);
  std::vector<uint8_t> back;
  ASSERT_EQ(area.ReadFile("Some Settings File.ini", back), FatRoot::Status::Ok);
  EXPECT_EQ(back, bytes);
}

TEST_F(FatRootTest, ReplaceAndRemove) {
  FatRoot area(device);
  ASSERT_EQ(area.Load(), FatRoot::Status::Ok);
  ASSERT_EQ(area.WriteFile("Default_Folder.ini", Content(50000, 1)), FatRoot::Status::Ok);
  const uint32_t freeAfterFirst = area.FreeClusters();
  ASSERT_EQ(area.WriteFile("DEFAULT_FOLDER.INI", Content(100, 2)), FatRoot::Status::Ok);  // same file
  EXPECT_EQ(area.List(), std::vector<std::string>{"DEFAULT_FOLDER.INI"});
  // 50000 bytes take four clusters of 16384 and 100 bytes take one, so the replacement must give
  // three back.
  EXPECT_EQ(area.FreeClusters(), freeAfterFirst + 3);
  std::vector<uint8_t> back;
  ASSERT_EQ(area.ReadFile("Default_Folder.ini", back), FatRoot::Status::Ok);
  EXPECT_EQ(back, Content(100, 2));
  ASSERT_EQ(area.RemoveFile("default_folder.ini"), FatRoot::Status::Ok);
  EXPECT_TRUE(area.List().empty());
  EXPECT_EQ(area.ReadFile("Default_Folder.ini", back), FatRoot::Status::NotFound);
  EXPECT_EQ(area.RemoveFile("nothing"), FatRoot::Status::NotFound);
  // In turn: empty, a path separator, a forbidden character, a trailing dot, a control character,
  // and bytes that are not valid UTF-8.
  for (const char* bad : {"", "a/b", "a:b", "trailing.", "x\x01y", "\xff\xfe"})
    EXPECT_EQ(area.WriteFile(bad, {1}), FatRoot::Status::BadName) << bad;
  EXPECT_EQ(fixtures::FsckFindings(AreaCopy()), std::vector<std::string>{});
}

// A replacement is written into clusters the old file does not use: when it fails halfway, the file
// on the card is still the old one.
TEST_F(FatRootTest, AFailedReplacementLeavesTheOldFileWhole) {
  FatRoot area(device);
  ASSERT_EQ(area.Load(), FatRoot::Status::Ok);
  const std::vector<uint8_t> old = Content(50000, 1);
  ASSERT_EQ(area.WriteFile("Default_Folder.ini", old), FatRoot::Status::Ok);
  platform::faults::FailWrites(image, 1);  // one cluster of the new data, then the card fails
  EXPECT_EQ(area.WriteFile("Default_Folder.ini", Content(50000, 9)), FatRoot::Status::IoError);
  platform::faults::Reset();
  // A new reader has to load everything from the card, so the result does not depend on what the
  // failed write left in the first object's memory.
  FatRoot again(device);
  ASSERT_EQ(again.Load(), FatRoot::Status::Ok);
  std::vector<uint8_t> back;
  ASSERT_EQ(again.ReadFile("Default_Folder.ini", back), FatRoot::Status::Ok);
  EXPECT_EQ(back, old);
  EXPECT_EQ(fixtures::FsckFindings(AreaCopy()), std::vector<std::string>{});
}

// The area ends at 120 MiB whatever the boot sector claims: filling it never reaches the firmware slots.
TEST_F(FatRootTest, NeverWritesAtOrBeyond120MiB) {
  FatRoot area(device);
  ASSERT_EQ(area.Load(), FatRoot::Status::Ok);
  const uint32_t clusters = area.FreeClusters();
  // Data starts at sector 96, behind the 32 sectors of the root directory: (245760 - 96) / 32 =
  // 7677 clusters.
  EXPECT_EQ(clusters, (kAreaSectors - 96) / 32u);  // clusters 2 to 7678
  const size_t room = size_t(clusters) * area.ClusterBytes();
  // One byte more than the 7677 clusters hold needs another cluster. The refusal must come without
  // using up any space, which the next check confirms.
  EXPECT_EQ(area.WriteFile("too big", std::vector<uint8_t>(room + 1, 1)), FatRoot::Status::NoRoom);
  EXPECT_EQ(area.FreeClusters(), clusters);
  ASSERT_EQ(area.WriteFile("everything", Content(room, 5)), FatRoot::Status::Ok);
  EXPECT_EQ(area.FreeClusters(), 0u);
  EXPECT_EQ(fixtures::ReadAt(image, kArea, 512), fixtures::PatternSector(kArea / 512));
  EXPECT_EQ(area.WriteFile("one more", {1}), FatRoot::Status::NoRoom);
  std::vector<uint8_t> back;
  ASSERT_EQ(area.ReadFile("everything", back), FatRoot::Status::Ok);
  EXPECT_EQ(back, Content(room, 5));
}

TEST_F(FatRootTest, DamagedAreasAreRefused) {
  FatRoot area(device);
  ASSERT_EQ(area.Load(), FatRoot::Status::Ok);
  ASSERT_EQ(area.WriteFile("loop", Content(40000, 1)), FatRoot::Status::Ok);
  // a chain that runs back onto itself, and one that leaves the area
  fixtures::Bytes loop;
  loop.U16(2);
  // On the empty area the 40000 bytes took clusters 2, 3 and 4. Entry 3 now points back to 2, so
  // the chain runs 2, 3, 2. Load still succeeds, since a damaged chain concerns only the file it
  // belongs to.
  fixtures::WriteAt(image, 4 * 512 + 2 * 3, loop.Data());
  ASSERT_EQ(area.Load(), FatRoot::Status::Ok);
  std::vector<uint8_t> back;
  EXPECT_EQ(area.ReadFile("loop", back), FatRoot::Status::Ok);  // the size ends it before the loop
  fixtures::Bytes away;
  // The FAT's 30 sectors have room for 7680 entries, so 7679 is a valid index into the table, yet
  // its data would start at sector 96 + 7677 * 32 = 245760, the end of the area.
  away.U16(7679);  // the first cluster at 120 MiB
  fixtures::WriteAt(image, 4 * 512 + 2 * 2, away.Data());
  ASSERT_EQ(area.Load(), FatRoot::Status::Ok);
  EXPECT_EQ(area.ReadFile("loop", back), FatRoot::Status::Corrupt);

  // boot sectors that are no FAT16 area of this kind
  const std::vector<uint8_t> good = fixtures::ReadAt(image, 0, 512);
  // Each round spoils one byte of a good sector: the sector size (12), sectors per cluster (13,
  // where 3 is no power of two), the number of FATs (16), the type text (54), the signature (510)
  // and the FAT length (22).
  for (auto [offset, value] : {std::pair{12, 0x00}, std::pair{13, 0}, std::pair{13, 3}, std::pair{16, 0},
                               std::pair{54, int('X')}, std::pair{510, 0}, std::pair{22, 0}}) {
    std::vector<uint8_t> bad = good;
    bad[offset] = static_cast<uint8_t>(value);
    fixtures::WriteAt(image, 0, bad);
    EXPECT_EQ(area.Load(), FatRoot::Status::NoArea) << offset;
  }
  // The good sector must be back before the fault is set, or Load would answer NoArea and the
  // write error would never be reached.
  fixtures::WriteAt(image, 0, good);
  platform::faults::FailWrites(image, 0);
  ASSERT_EQ(area.Load(), FatRoot::Status::Ok);
  EXPECT_EQ(area.WriteFile("x", {1}), FatRoot::Status::IoError);
}
