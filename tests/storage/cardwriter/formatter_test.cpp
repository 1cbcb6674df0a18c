#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <set>

#include "fixtures/Bytes.h"
#include "fixtures/CardImageBuilder.h"
#include "fixtures/SparseImage.h"
#include "fixtures/TempDir.h"
#include "platform/ProgramFile.h"
#include "platform/RawDeviceFaults.h"
#include "platform/TimeZone.h"
#include "storage/cardwriter/CDiskSystem.h"
#include "storage/CardFileSystemSession.h"
#include "storage/card/QDiskSystem.h"
#include "storage/cardwriter/CardWriterChecks.h"

using fixtures::kGiB;
using fixtures::kMiB;
using fixtures::ReadU16;
using fixtures::ReadU32;
namespace faults = platform::faults;

namespace {

constexpr uint64_t kSector = 512;
constexpr uint64_t kVolume = 0x8000000;

void RecordProgress(void* context, int percent) { static_cast<std::vector<int>*>(context)->push_back(percent); }

// The recording volume's layout as read straight from the image's bytes.
struct VolumeLayout {
  std::vector<uint8_t> boot;
  uint32_t reserved, fatSectors, total, spc;
  uint64_t root;  // byte address of the root cluster
  uint32_t clusters;
};

VolumeLayout ReadLayout(const std::string& image) {
  VolumeLayout v;
  v.boot = fixtures::ReadAt(image, kVolume, kSector);
  v.spc = v.boot[13];
  v.reserved = ReadU16(v.boot, 14);
  v.fatSectors = ReadU32(v.boot, 36);
  v.total = ReadU32(v.boot, 32);
  v.root = kVolume + uint64_t(v.reserved + v.boot[16] * v.fatSectors) * kSector;
  v.clusters = v.spc ? (v.total - v.reserved - v.fatSectors) / v.spc : 0;
  return v;
}

class FormatterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    program = dir.File("KRBViewer");
    std::vector<uint8_t> bytes(70000);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    std::ofstream(program, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    platform::SetProgramFileOverride(program);
  }
  void TearDown() override {
    faults::Reset();
    platform::SetProgramFileOverride(std::nullopt);
  }
  std::string Card(uint64_t bytes) {
    const std::string image = dir.File("card" + std::to_string(images.size()) + ".img");
    fixtures::CreateSparseImage(image, bytes);
    images.push_back(image);
    return image;
  }
  bool Format(int* error, std::vector<int>* progress = nullptr) {
    const std::vector<uint8_t> pcArea = CDiskSystem::MakePcAreaTemplate();
    return writer.FormatCard("D:", pcArea.data(), static_cast<uint32_t>(pcArea.size()),
                             progress ? RecordProgress : nullptr, progress, error);
  }

  fixtures::TempDir dir;
  std::string program;
  std::vector<std::string> images;
  CDiskSystem writer;
};

}  // namespace

TEST(CHSGeometry, Table) {
  struct Case {
    uint64_t sectors;
    bool ok;
    uint8_t heads, spt;
    uint16_t cylinders;
  };
  const Case cases[] = {
      {4096, true, 2, 16, 128},           {4097, true, 4, 16, 64},
      {32768, true, 4, 16, 512},          {65536, true, 8, 16, 512},
      {131072, true, 8, 32, 512},         {524288, true, 16, 32, 1024},
      {1048576, true, 16, 63, 1040},      {2097152, true, 33, 63, 1008},
      {4194304, true, 66, 63, 1008},      {8388608, true, 132, 63, 1008},
      {8388609, true, 128, 32, 2048},     {134217728, true, 128, 32, 32768},
      {134217729, false, 0, 0, 0},        {1ull << 32, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sectors);
    CDiskSystem w;
    uint16_t cyl = 0;
    uint8_t heads = 0, spt = 0;
    ASSERT_EQ(w.GetCHSGeometry(c.sectors, &cyl, &heads, &spt), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(heads, c.heads);
    EXPECT_EQ(spt, c.spt);
    EXPECT_EQ(cyl, c.cylinders);
  }
  // 8,388,609 sectors: the total is truncated to a multiple of 4096 sectors
  CDiskSystem w;
  uint16_t cyl;
  uint8_t h, s;
  ASSERT_TRUE(w.GetCHSGeometry(8388609, &cyl, &h, &s));
  EXPECT_EQ(uint32_t(h) * s * cyl, 8388608u);
}

TEST(PcAreaTemplate, MatchesItsTable) {
  const std::vector<uint8_t> t = CDiskSystem::MakePcAreaTemplate();
  ASSERT_EQ(t.size(), 96u * 512);
  fixtures::Bytes want;
  want.U8(0xEB).U8(0x3C).U8(0x90).Text("P&Z TECH").U16(512).U8(32).U16(4).U8(2).U16(512).U16(0).U8(0xF8)
      .U16(30).U16(63).U16(255).U32(0).U32(245760).U8(0).U8(0).U8(0x29).U32(0).Text("PZFSFATDISK").Text("FAT16   ");
  std::vector<uint8_t> expected(t.size(), 0);
  std::copy(want.Data().begin(), want.Data().end(), expected.begin());
  expected[510] = 0x55;
  expected[511] = 0xAA;
  for (uint32_t fat : {4u, 34u}) {
    const uint8_t head[] = {0xF8, 0xFF, 0xFF, 0xFF};
    std::copy(head, head + 4, expected.begin() + fat * 512);
  }
  std::fill(expected.begin() + 64 * 512, expected.begin() + 64 * 512 + 11, ' ');
  expected[64 * 512 + 11] = 0x08;
  EXPECT_EQ(t, expected);
}

// The layout formulas over a sweep of card sizes, checked from the bytes written.
TEST_F(FormatterTest, LayoutSweep) {
  struct Case {
    uint64_t sectors;
    uint32_t files;
  };
  const Case cases[] = {
      {0x400001, 14},          // just above 2 GiB
      {8 * kGiB / kSector, 62},
      {0x40000 + 8388609, 31},  // a volume of 8,388,609 sectors takes 128 heads and 32 sectors per track
      {33296385, 125},         // the data area ends exactly after 126 files' worth with the root cluster:
                               // counted without it, the last file would end past the data area
      {(8 * kGiB - 100 * kMiB) / kSector, 62},
      {16829644, 63},              // a data area of 7.9 GiB
      {32 * kGiB / kSector, 254},
      {64 * kGiB / kSector, 256},  // capped: the directory holds 256
      {0x40000 + 134217728, 256},  // the largest volume of the table
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sectors);
    const std::string image = Card(c.sectors * kSector);
    fixtures::ScopedCardImages cards({image});
    ASSERT_TRUE(writer.OpenDevice(0));
    ASSERT_TRUE(writer.WriteFAT32Volume(c.sectors, 2, nullptr, nullptr));
    uint8_t b1[512], b2[512];
    const uint32_t root = writer.PrepareRecordArea(c.sectors, b1, b2, true);
    ASSERT_TRUE(writer.CloseDevice());
    const VolumeLayout v = ReadLayout(image);
    ASSERT_EQ(v.spc, 64u);
    EXPECT_EQ(root, v.root - kVolume);
    EXPECT_EQ((v.reserved + v.fatSectors) % 64, 0u);
    EXPECT_GE(v.reserved, 8u);
    EXPECT_LE(v.reserved, 71u);
    if (c.sectors - 0x40000 > 8388608) {
      EXPECT_EQ(v.total % 4096, 0u);
    }
    EXPECT_LE(v.total, c.sectors - 0x40000);
    EXPECT_GE(uint64_t(v.fatSectors) * 128, uint64_t(v.clusters) + 2);
    EXPECT_EQ(writer.FileCount(), c.files);
    // every file ends inside the data area, and the card
    const uint64_t lastClusterEnd = 3 + uint64_t(4096) * c.files;  // first cluster past the last file
    EXPECT_LE(lastClusterEnd, uint64_t(v.clusters) + 2);
    const std::vector<uint8_t> entries = fixtures::ReadAt(image, v.root, 0x2000);
    for (uint32_t k = 0; k < 256; ++k) {
      const uint8_t* e = &entries[k * 32];
      if (k >= c.files) {
        EXPECT_EQ(e[0], 0) << k;
        continue;
      }
      char name[12];
      std::snprintf(name, sizeof name, "PICT%04uAVI", k + 1);
      ASSERT_EQ(std::string(reinterpret_cast<const char*>(e), 11), name);
      EXPECT_EQ(e[11], 0x20);
      EXPECT_EQ(uint32_t(ReadU16(entries, k * 32 + 20)) << 16 | ReadU16(entries, k * 32 + 26), 3 + 4096 * k);
      EXPECT_EQ(ReadU32(entries, k * 32 + 28), 0x8000000u);
    }
    const std::vector<uint8_t> sig = fixtures::ReadAt(image, v.root + 0x2200, 8);
    EXPECT_EQ(std::string(sig.begin(), sig.begin() + 2), "PZ");
    EXPECT_EQ(ReadU32(sig, 2), static_cast<uint32_t>(c.sectors - 0x40000));
    EXPECT_EQ(sig[6], 0xAA);
    EXPECT_EQ(sig[7], 0x55);
    // the last file's chain ends where it should
    const uint32_t last = 3 + 4096 * c.files - 1;
    const std::vector<uint8_t> fat = fixtures::ReadAt(image, kVolume + v.reserved * kSector + (last / 128) * 512, 512);
    EXPECT_EQ(ReadU32(fat, (last % 128) * 4), 0x0FFFFFFFu);
    std::filesystem::remove(image);
  }
}

// The full format adds the recordings' chains to the FAT it has just written without reading that
// FAT back; the FAT it leaves must be the one that the volume writer and a build over the FAT read
// from the card give, also on a card whose FAT area held older bytes.
TEST_F(FormatterTest, FormatLeavesTheFatThatAReadBackBuildGives) {
  for (uint64_t bytes : {2 * kGiB + kSector, 32 * kGiB, 64 * kGiB}) {
    SCOPED_TRACE(bytes);
    const uint64_t sectors = bytes / kSector;
    const std::string formatted = Card(bytes), built = Card(bytes);
    for (const std::string& image : {formatted, built}) {
      std::vector<uint8_t> old;
      for (uint64_t s = 0; s < 8300; ++s) {
        const std::vector<uint8_t> sector = fixtures::PatternSector(s);
        old.insert(old.end(), sector.begin(), sector.end());
      }
      fixtures::WriteAt(image, kVolume, old);
    }
    {
      fixtures::ScopedCardImages cards({formatted});
      int error = 5;
      ASSERT_TRUE(Format(&error));
    }
    {
      fixtures::ScopedCardImages cards({built});
      CDiskSystem steps;
      ASSERT_TRUE(steps.OpenDevice(0));
      ASSERT_TRUE(steps.WriteFAT32Volume(sectors, 2, nullptr, nullptr));
      uint8_t b1[512], b2[512];
      ASSERT_NE(steps.PrepareRecordArea(sectors, b1, b2, true), 0u);
      ASSERT_TRUE(steps.CloseDevice());
    }
    const VolumeLayout v = ReadLayout(formatted);
    ASSERT_EQ(v.fatSectors, ReadLayout(built).fatSectors);
    const uint64_t fat = kVolume + uint64_t(v.reserved) * kSector;
    const std::vector<uint8_t> want = fixtures::ReadAt(built, fat, size_t(v.fatSectors) * kSector);
    EXPECT_TRUE(fixtures::ReadAt(formatted, fat, want.size()) == want);
    // the chains are in it: the last recording's last cluster ends its chain
    const uint32_t last = 3 + 4096 * writer.FileCount() - 1;
    EXPECT_EQ(ReadU32(want, last * 4), 0x0FFFFFFFu);
    EXPECT_EQ(ReadU32(want, (last - 1) * 4), last);
    std::filesystem::remove(formatted);
    std::filesystem::remove(built);
  }
}

TEST_F(FormatterTest, FullFormatIsReadByMtoolsAndFsck) {
  const std::string image = Card(32 * kGiB);
  fixtures::ScopedCardImages cards({image});
  platform::ScopedTimeZone tokyo("Asia/Tokyo");
  int error = 5;
  std::vector<int> progress;
  ASSERT_TRUE(Format(&error, &progress));
  EXPECT_EQ(error, 0);
  EXPECT_EQ(writer.FileCount(), 254u);
  // progress: 5 after the program copy, then one step per recording, 100 at the end
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.front(), 5);
  EXPECT_EQ(progress.back(), 100);
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_EQ(progress.size(), 1u + 254 + 1);
  // the image stays sparse: only what the format writes takes space
  EXPECT_LT(fixtures::AllocatedBytes(image), 64 * kMiB);

  // the recording volume, as mtools and fsck.fat see it
  const auto mdir = fixtures::RunTool("MTOOLS_SKIP_CHECK=1 mdir -a -i '" + image + "@@134217728' ::");
  ASSERT_EQ(mdir.exitCode, 0) << mdir.output;
  for (const char* name : {"PICT0001 AVI  134217728", "PICT0002 AVI  134217728", "PICT0254 AVI  134217728"})
    EXPECT_NE(mdir.output.find(name), std::string::npos) << name << "\n" << mdir.output;
  EXPECT_EQ(mdir.output.find("PICT0255"), std::string::npos);
  const VolumeLayout v = ReadLayout(image);
  const std::string volume = dir.File("volume.img");
  fixtures::CarveImage(image, kVolume, uint64_t(v.total) * kSector, volume);
  EXPECT_EQ(fixtures::FsckFindings(volume), std::vector<std::string>{});

  // the PC area, on a copy whose total is the area's own
  const std::string area = dir.File("area.img");
  fixtures::CarveImage(image, 0, 120 * kMiB, area);
  const std::vector<uint8_t> boot = fixtures::ReadAt(image, 0, 512);
  EXPECT_EQ(ReadU32(boot, 32), static_cast<uint32_t>(32 * kGiB / kSector));
  fixtures::Bytes total;
  total.U32(245760);
  fixtures::WriteAt(area, 32, total.Data());
  EXPECT_EQ(fixtures::FsckFindings(area), std::vector<std::string>{});
  const std::string copied = dir.File("copied");
  const auto mcopy = fixtures::RunTool("MTOOLS_SKIP_CHECK=1 mcopy -n -i '" + area + "' ::KRBViewer '" + copied + "'");
  ASSERT_EQ(mcopy.exitCode, 0) << mcopy.output;
  EXPECT_EQ(fixtures::RunTool("cmp '" + copied + "' '" + program + "'").exitCode, 0);

  // firmware slot headers erased, the time zone written, no password, no device options
  EXPECT_EQ(fixtures::ReadAt(image, 0x7800000, 512), std::vector<uint8_t>(512, 0xFF));
  EXPECT_EQ(fixtures::ReadAt(image, 0x7D00000, 512), std::vector<uint8_t>(512, 0xFF));
  std::vector<uint8_t> expected(512, 0);
  expected[40] = 'U';
  expected[41] = 9;
  EXPECT_EQ(fixtures::ReadAt(image, v.root + 0x2400, 512), expected);
  EXPECT_EQ(fixtures::ReadAt(image, v.root + 0x2000, 512), std::vector<uint8_t>(512, 0));  // lock map
  EXPECT_EQ(writer.CheckPassword("D:", u"anything"), 0);
  // every recording's first sector is zero
  fixtures::WriteAt(image, v.root + 32768, std::vector<uint8_t>(512, 0x11));
  ASSERT_TRUE(Format(&error));
  EXPECT_EQ(fixtures::ReadAt(image, v.root + 32768, 512), std::vector<uint8_t>(512, 0));
}

TEST_F(FormatterTest, TwoGibibyteCardIsRefusedUntouched) {
  const std::string image = Card(2 * kGiB);
  fixtures::ScopedCardImages cards({image});
  int error = 0;
  EXPECT_FALSE(Format(&error));
  EXPECT_EQ(error, -8);
  EXPECT_EQ(fixtures::AllocatedBytes(image), 0u);
  // FormatFAT32 has no size rule
  EXPECT_TRUE(writer.FormatFAT32("D:", nullptr, nullptr));
}

// A card beyond the geometry table is refused before anything is written.
TEST_F(FormatterTest, CardBeyondTheGeometryTableIsRefusedUntouched) {
  const std::string large = Card(512ull * (0x40000 + 134217729));
  fixtures::ScopedCardImages cards({large});
  int error = 3;
  EXPECT_FALSE(Format(&error));
  EXPECT_EQ(error, 0);
  EXPECT_FALSE(writer.FormatFAT32("D:", nullptr, nullptr));
  EXPECT_EQ(fixtures::AllocatedBytes(large), 0u);
}

// A plain FAT32 volume needs 65,525 clusters of 4 KiB: a smaller card is refused before anything is
// written, instead of getting a volume that other systems take for no FAT32.
TEST_F(FormatterTest, FormatFat32RefusesACardTooSmallForItsLayoutUntouched) {
  struct Case {
    uint64_t bytes;
    bool fits;
  };
  for (const Case c : {Case{1221, false}, Case{256 * kMiB, false}, Case{300 * kMiB, true}}) {
    SCOPED_TRACE(c.bytes);
    const std::string image = Card(c.bytes);
    std::vector<uint8_t> before(std::min<uint64_t>(c.bytes, 4096), 0x5A);
    fixtures::WriteAt(image, 0, before);
    const uint64_t allocated = fixtures::AllocatedBytes(image);
    fixtures::ScopedCardImages cards({image});
    EXPECT_EQ(writer.PlanFAT32Volume(c.bytes / kSector, 1, nullptr) == CDiskSystem::VolumeFit::Fits, c.fits);
    EXPECT_EQ(writer.FormatFAT32("D:", nullptr, nullptr), c.fits);
    if (c.fits) {
      EXPECT_EQ(fixtures::RunTool("MTOOLS_SKIP_CHECK=1 mdir -i '" + image + "' ::").exitCode, 0);
    } else {
      EXPECT_EQ(std::filesystem::file_size(image), c.bytes);
      EXPECT_EQ(fixtures::ReadAt(image, 0, before.size()), before);
      EXPECT_EQ(fixtures::AllocatedBytes(image), allocated) << "nothing else was written";
    }
  }
  EXPECT_EQ(writer.PlanFAT32Volume(134217728, 1, nullptr), CDiskSystem::VolumeFit::Fits);
  EXPECT_EQ(writer.PlanFAT32Volume(134217729, 1, nullptr), CDiskSystem::VolumeFit::BeyondGeometry);
  EXPECT_EQ(writer.PlanFAT32Volume(0x40000 + 134217729, 2, nullptr), CDiskSystem::VolumeFit::BeyondGeometry);
}

TEST_F(FormatterTest, MissingCardFailsTheQuery) {
  const std::string image = Card(4 * kGiB);
  fixtures::ScopedCardImages cards({image});
  int error = 0;
  const std::vector<uint8_t> pcArea = CDiskSystem::MakePcAreaTemplate();
  EXPECT_FALSE(writer.FormatCard("E:", pcArea.data(), static_cast<uint32_t>(pcArea.size()), nullptr, nullptr, &error));
  EXPECT_EQ(error, -1);
  // no drive letter at all is a failed query too, whatever the caller's variable held
  error = 12345;
  EXPECT_FALSE(writer.FormatCard("", pcArea.data(), static_cast<uint32_t>(pcArea.size()), nullptr, nullptr, &error));
  EXPECT_EQ(error, -1);
  // the card is there, but the drive does not open: no format, and no size error either
  faults::DenyOpen(image);
  EXPECT_FALSE(Format(&error));
  EXPECT_EQ(error, 0);
  EXPECT_EQ(fixtures::AllocatedBytes(image), 0u);
}

// A write that fails anywhere fails the whole format, also the writes after the recording volume.
TEST_F(FormatterTest, EveryFailedWriteFailsTheFormat) {
  const std::string image = Card(4 * kGiB + 256 * kMiB);
  fixtures::ScopedCardImages cards({image});
  int failures = 0;
  for (int okWrites = 0;; ++okWrites) {
    SCOPED_TRACE(okWrites);
    faults::Reset();
    faults::FailWrites(image, okWrites, okWrites % 2 == 1);
    int error = 7;
    if (Format(&error)) {
      EXPECT_EQ(error, 0);
      break;
    }
    ++failures;
    ASSERT_LT(okWrites, 200) << "the format never succeeds";
    if (okWrites == 2) {
      // the FATs were being written: the recording volume is not valid, its backup is complete
      const std::vector<uint8_t> boot = fixtures::ReadAt(image, kVolume, 512);
      EXPECT_EQ(boot[13], 0);
      EXPECT_EQ(boot[510], 0);
      EXPECT_EQ(boot[511], 0);
      const std::vector<uint8_t> backup = fixtures::ReadAt(image, kVolume + 6 * 512, 512);
      EXPECT_EQ(backup[13], 64);
      EXPECT_EQ(backup[510], 0x55);
      uint8_t b1[512], b2[512];
      ASSERT_TRUE(writer.OpenDevice(0));
      EXPECT_EQ(writer.PrepareRecordArea(0, b1, b2, false), 0u);
      writer.CloseDevice();
      EXPECT_EQ(writer.CheckPassword("D:", u""), -1);
    }
  }
  EXPECT_GT(failures, 40);  // header, FATs, every recording, settings, slots, program copy
}

// Both formats hold the card exclusively while they rewrite it, so that an automounter cannot mount
// it again halfway (on a block device the exclusive open also fails while anything is mounted).
TEST_F(FormatterTest, FormatsOpenTheCardExclusively) {
  const std::string image = Card(4 * kGiB);
  fixtures::ScopedCardImages cards({image});
  for (bool full : {true, false}) {
    SCOPED_TRACE(full);
    faults::Reset();
    faults::RecordOpens(image);
    int error = 0;
    ASSERT_TRUE(full ? Format(&error) : writer.FormatFAT32("D:", nullptr, nullptr));
    const std::vector<faults::OpenRecord> opens = faults::RecordedOpens();
    EXPECT_TRUE(std::any_of(opens.begin(), opens.end(), [](const auto& o) { return o.exclusive; }));
  }
}

TEST_F(FormatterTest, FormatFat32IsAPlainVolume) {
  const std::string image = Card(4 * kGiB);
  fixtures::ScopedCardImages cards({image});
  std::vector<int> progress;
  ASSERT_TRUE(writer.FormatFAT32("D:", RecordProgress, &progress));
  ASSERT_FALSE(progress.empty());
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_EQ(progress.back(), 100);
  const std::vector<uint8_t> boot = fixtures::ReadAt(image, 0, 512);
  EXPECT_EQ(std::string(boot.begin() + 82, boot.begin() + 90), "FAT32   ");
  EXPECT_EQ(boot[13], 8);
  EXPECT_EQ(boot[16], 2);
  EXPECT_EQ(fixtures::FsckFindings(image), std::vector<std::string>{});
  const auto mdir = fixtures::RunTool("MTOOLS_SKIP_CHECK=1 mdir -i '" + image + "' ::");
  EXPECT_EQ(mdir.exitCode, 0) << mdir.output;
  EXPECT_LT(fixtures::AllocatedBytes(image), 32 * kMiB);
}

TEST_F(FormatterTest, FormatFat32FailsOnAFailedWrite) {
  const std::string image = Card(4 * kGiB);
  fixtures::ScopedCardImages cards({image});
  faults::FailWrites(image, 3);
  EXPECT_FALSE(writer.FormatFAT32("D:", nullptr, nullptr));
  EXPECT_EQ(fixtures::ReadAt(image, 0, 512)[510], 0);  // never made valid
}

// The card file system reads what the formatter laid down, and what the recorder then put into the
// slots; the card-image builder, written apart from the formatter, finds the same layout.
TEST_F(FormatterTest, FormattedCardIsReadBackByTheCardFileSystem) {
  for (uint64_t size : {4 * kGiB + 256 * kMiB, 33296385 * kSector}) {
    SCOPED_TRACE(size);
    const std::string image = Card(size);
    fixtures::ScopedCardImages cards({image});
    int error = -3;
    ASSERT_TRUE(Format(&error));
    const fixtures::CardLayout layout = fixtures::ReadCardLayout(image);
    EXPECT_EQ(layout.fileCount, writer.FileCount());
    EXPECT_EQ(layout.dataStart, kVolume + writer.DataStart() * kSector);
    const std::string built = dir.File("built.img");
    const fixtures::CardLayout reference = fixtures::FormatCardImage(built, size);
    EXPECT_EQ(reference.dataStart, layout.dataStart);
    EXPECT_LE(reference.fileCount, 256u);
    std::filesystem::remove(built);

    fixtures::CardRecordingSpec rec;
    fixtures::FillRecordingSlot(image, layout, 0, rec);
    fixtures::FillRecordingSlot(image, layout, 1, rec);
    fixtures::SetLockWord(image, layout, 1, fixtures::kLockShock);

    CardFileSystemSession session;

    QDiskSystem& fs = session.fs;
    ASSERT_EQ(fs.Init('D', 1), 0);
    const std::vector<DirFileEntry> entries = fs.GetFileEntries();
    ASSERT_EQ(entries.size(), writer.FileCount());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&entries[0]), 11), "PICT0001AVI");
    EXPECT_EQ(entries[1].LockWord(), fixtures::kLockShock);
    EXPECT_EQ(entries.back().FirstCluster(), 3 + 4096 * (writer.FileCount() - 1));
    EXPECT_EQ(fs.GetLockMapAddr(), layout.LockMapAddr());
    QDiskFileIO file;
    ASSERT_EQ(fs.OpenFile("PICT0002", &file, 'r'), 0);
    file.Close();
    fs.Uninit();
  }
}
