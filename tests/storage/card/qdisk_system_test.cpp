#include "storage/card/QDiskSystem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <type_traits>

#include "fixtures/Bytes.h"
#include "fixtures/CardImageBuilder.h"
#include "fixtures/SparseImage.h"
#include "fixtures/TempDir.h"
#include "platform/RawDeviceFaults.h"
#include "platform/Trace.h"
#include "storage/CardFileSystemSession.h"
#include "storage/recorder/PZCardAVICodec.h"

using fixtures::Bytes;
using fixtures::ReadAt;
using fixtures::WriteAt;

namespace {

constexpr uint64_t kVbr = fixtures::kCardVolumeStart;

class QDiskSystemTest : public ::testing::Test {
 public:
  QDiskSystemTest() : image(dir.File("card.img")) {
    fixtures::CardImageSpec spec;
    spec.recordings.resize(2);
    layout = fixtures::BuildCardImage(image, spec);
  }
  void TearDown() override { platform::faults::Reset(); }
  void TestBody() override {}

  void Patch(uint64_t at, const std::vector<uint8_t>& bytes) { WriteAt(image, at, bytes); }
  void PatchText(uint64_t at, const std::string& text) { Patch(at, std::vector<uint8_t>(text.begin(), text.end())); }
  void PatchU16(uint64_t at, uint16_t v) { Patch(at, {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}); }
  void PatchU32(uint64_t at, uint32_t v) { Patch(at, Bytes().U32(v).Data()); }

  fixtures::TempDir dir;
  std::string image;
  fixtures::CardLayout layout;
};

}  // namespace

TEST_F(QDiskSystemTest, InitResultsForBootSectorVariants) {
  struct Case {
    const char* what;
    std::function<void(QDiskSystemTest&)> patch;
    char letter;
    int32_t result;
    const char* trace;  // a line the failure traces, or null
  };
  const uint64_t sector1 = 512;
  const Case cases[] = {
      {"recorder card", [](QDiskSystemTest&) {}, 'D', 0, "QDiskSystem::Init() - Open drive D , Physical ID 0 , Partition ID 0 \n"},
      {"drive not in the table", [](QDiskSystemTest&) {}, 'Z', -1, "QDiskSystem::Init() - Open drive Z failed \n"},
      {"sector 0 without 0xAA55", [](QDiskSystemTest& t) { t.PatchU16(510, 0); }, 'D', -3,
       "QDiskSystem::LoadMBR() - Signature !=0xAA55 \n"},
      {"total-sector count 0, boot sector in sector 1",
       [&](QDiskSystemTest& t) {
         t.Patch(sector1, ReadAt(t.image, 0, 512));
         t.PatchU32(32, 0);
       },
       'D', 0, nullptr},
      {"total-sector count 0, sector 1 empty", [](QDiskSystemTest& t) { t.PatchU32(32, 0); }, 'D', -4,
       "QDiskSystem::LoadVBR() - Unknown File System Type 1\n"},
      {"total-sector count 0, sector 1 without signature",
       [&](QDiskSystemTest& t) {
         std::vector<uint8_t> s = ReadAt(t.image, 0, 512);
         s[510] = s[511] = 0;
         t.Patch(sector1, s);
         t.PatchU32(32, 0);
       },
       'D', -4, "QDiskSystem::LoadVBR() - bs_fat_1.bs_fat1.Signature !=0xAA55 1-2\n"},
      {"first label NO NAME", [](QDiskSystemTest& t) { t.PatchText(43, "NO NAME    "); }, 'D', -5,
       "QDiskSystem::Init() - Not PZ Disk Format \n"},
      {"first partition FAT32 with PZFS at 71",
       [](QDiskSystemTest& t) {
         t.PatchText(54, "        ");
         t.PatchText(82, "FAT32   ");
         t.PatchText(71, "PZFSFATDISK");
       },
       'D', 0, nullptr},
      {"first partition FAT32 with PZFS only at 43",
       [](QDiskSystemTest& t) {
         t.PatchText(54, "        ");
         t.PatchText(82, "FAT32   ");
       },
       'D', -5, nullptr},
      {"first partition of no known type", [](QDiskSystemTest& t) { t.PatchText(54, "NTFS    "); }, 'D', -4,
       "QDiskSystem::LoadVBR() - Unknown File System Type 1\n"},
      {"recording volume PZFAT", [](QDiskSystemTest& t) { t.PatchText(kVbr + 82, "PZFAT   "); }, 'D', 0, nullptr},
      {"recording volume FAT32", [](QDiskSystemTest& t) { t.PatchText(kVbr + 82, "FAT32   "); }, 'D', 0, nullptr},
      {"recording volume of no type", [](QDiskSystemTest& t) { t.PatchText(kVbr + 82, "EXFAT   "); }, 'D', -4,
       "QDiskSystem::LoadVBR() - Unknown File System Type 2\n"},
      {"recording volume without signature", [](QDiskSystemTest& t) { t.PatchU16(kVbr + 510, 0); }, 'D', -4,
       "QDiskSystem::LoadVBR() - bs_fat_1.bs_fat1.Signature !=0xAA55 2-3\n"},
      {"recording volume 4096 bytes per sector", [](QDiskSystemTest& t) { t.PatchU16(kVbr + 11, 4096); }, 'D', -6,
       "QDiskSystem::LoadFileEntry() - Get VBR Size 0 \n"},
      {"recording volume FAT above 0xFFFFF sectors", [](QDiskSystemTest& t) { t.PatchU32(kVbr + 36, 0x100000); }, 'D',
       -6, "QDiskSystem::Init() - Load file entry failed \n"},
      {"directory beyond the card",
       [](QDiskSystemTest& t) {
         // (7 + 8 x 0xFFFFF) x 512 just fits in 32 bits: the directory would lie 4 GiB in
         t.PatchU16(kVbr + 14, 7);
         t.Patch(kVbr + 16, {8});
         t.PatchU32(kVbr + 36, 0xFFFFF);
       },
       'D', -6,
       "QDiskSystem::LoadFileEntry() - Read File Entry Failed \n"},
      {"data area offset past 32 bits",
       [](QDiskSystemTest& t) {
         // (7 + 9 x 0xFFFFF) x 512 wraps in 32 bits to about 512 MiB: a place on the card that holds
         // no directory; it is refused instead
         t.PatchU16(kVbr + 14, 7);
         t.Patch(kVbr + 16, {9});
         t.PatchU32(kVbr + 36, 0xFFFFF);
       },
       'D', -6, "QDiskSystem::LoadFileEntry() - Get VBR Size 0 \n"},
      {"physical drive denied", [](QDiskSystemTest& t) { platform::faults::DenyOpen(t.image); }, 'D', -8,
       "QDiskSystem::Init() - Open Physical ID 0 failed \n"},
      {"physical drive gone", [](QDiskSystemTest& t) { platform::faults::Vanish(t.image); }, 'D', -2,
       "QDiskSystem::Init() - Open Physical ID 0 failed \n"},
  };
  const std::vector<uint8_t> sector0 = ReadAt(image, 0, 1024), vbr = ReadAt(image, kVbr, 512);
  fixtures::ScopedCardImages cards({image});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Patch(0, sector0);
    Patch(kVbr, vbr);
    platform::faults::Reset();
    c.patch(*this);
    CardFileSystemSession session;
    QDiskSystem& fs = session.fs;
    platform::TraceCapture capture;
    EXPECT_EQ(fs.Init(c.letter, 1), c.result);
    if (c.trace) {
      EXPECT_TRUE(capture.Contains(c.trace));
    }
    EXPECT_EQ(fs.IsInitialized(), c.result == 0);
    if (c.result == 0) {
      EXPECT_EQ(fs.GetFileEntries().size(), 30u);
      EXPECT_EQ(fs.GetFileEntryAddr(), layout.dataStart);
      EXPECT_EQ(fs.GetLockMapAddr(), layout.dataStart + 0x2000);
      EXPECT_EQ(fs.GetVolumeType(), '3');
    } else {
      EXPECT_EQ(fs.GetPhysicalID(), -1);
    }
    fs.Uninit();
  }
}

TEST_F(QDiskSystemTest, RecordingVolumeWithFat16LayoutTakesSectorsPerFatAt22) {
  const auto vbr = ReadAt(image, kVbr, 512);
  const uint32_t fat = fixtures::ReadU32(vbr, 36);
  ASSERT_LT(fat, 0x10000u);
  PatchText(kVbr + 54, "FAT16   ");
  PatchU16(kVbr + 22, static_cast<uint16_t>(fat));
  PatchU32(kVbr + 36, 0xFFFFFFFF);  // ignored for this layout
  fixtures::ScopedCardImages cards({image});
  CardFileSystemSession session;
  QDiskSystem& fs = session.fs;
  ASSERT_EQ(fs.Init('D', 1), 0);
  EXPECT_EQ(fs.GetVolumeType(), '1');
  EXPECT_EQ(fs.GetFileEntryAddr(), layout.dataStart);
  EXPECT_EQ(fs.GetFileEntries().size(), 30u);
}

TEST_F(QDiskSystemTest, ModeZeroSelectsWithoutReading) {
  PatchText(43, "NO NAME    ");  // not even a recorder card
  fixtures::ScopedCardImages cards({image});
  CardFileSystemSession session;
  QDiskSystem& fs = session.fs;
  EXPECT_EQ(fs.Init('d', 0), 0);
  EXPECT_TRUE(fs.IsInitialized());
  EXPECT_EQ(fs.GetPhysicalID(), 0);
  EXPECT_TRUE(fs.GetFileEntries().empty());
  fs.Uninit();
  EXPECT_FALSE(fs.IsInitialized());
  fs.Uninit();  // no card: nothing happens
}

TEST_F(QDiskSystemTest, KeptEntriesAndLockWords) {
  // slots 0-9 archive, 10 a directory, 11-12 archive, 13 zero, 14 archive; then the odd attributes
  struct Slot {
    uint8_t attr;
    bool kept;
  };
  const Slot slots[] = {{0x20, true}, {0x20, true}, {0x20, true}, {0x20, true}, {0x20, true}, {0x20, true},
                        {0x20, true}, {0x20, true}, {0x20, true}, {0x20, true}, {0x10, false}, {0x20, true},
                        {0x20, true}, {0x00, false}, {0x20, true}, {0x80, false}, {0x30, false}, {0xA0, false},
                        {0x21, true}, {0x08, false}};
  Bytes dirBytes, lockMap;
  for (size_t i = 0; i < std::size(slots); ++i) {
    char name[9];
    std::snprintf(name, sizeof name, "PICT%04zu", i + 1);
    if (slots[i].attr == 0) {
      dirBytes.Zeros(32);
      continue;
    }
    dirBytes.Field(name, 8).Text("AVI").U8(slots[i].attr).Zeros(8).U16(0).U16(0x1234).U16(0x5678).U16(3).U32(0x8000000);
  }
  dirBytes.Zeros(32 * 256 - dirBytes.Size());
  for (uint16_t i = 0; i < 256; ++i) lockMap.U16(static_cast<uint16_t>((i << 8) | (0x40 + i)));
  Patch(layout.dataStart, dirBytes.Data());
  Patch(layout.LockMapAddr(), lockMap.Data());

  fixtures::ScopedCardImages cards({image});
  CardFileSystemSession session;
  QDiskSystem& fs = session.fs;
  ASSERT_EQ(fs.Init('D', 1), 0);
  const std::vector<DirFileEntry> entries = fs.GetFileEntries();
  std::vector<std::string> expected;
  for (size_t i = 0; i < std::size(slots); ++i)
    if (slots[i].kept) expected.push_back("PICT" + std::string(4 - std::to_string(i + 1).size(), '0') + std::to_string(i + 1) + ".AVI");
  ASSERT_EQ(entries.size(), expected.size());
  EXPECT_EQ(entries.size(), 14u);
  for (size_t k = 0; k < entries.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(entries[k].Name(), expected[k]);
    EXPECT_EQ(entries[k].index, k);                 // the lock-map slot is the kept index
    EXPECT_EQ(entries[k].lockHigh, k);              // high byte of word k
    EXPECT_EQ(entries[k].lockLow, 0x40 + k);        // low byte of word k, as u16
    EXPECT_EQ(entries[k].LockWord(), (k << 8) | (0x40 + k));
    EXPECT_EQ(entries[k].time, 0x1234);             // carried as on the card
    EXPECT_EQ(entries[k].FirstCluster(), 3u);
  }
  // the entry of slot 11 is the eleventh kept one: lock word 10
  EXPECT_EQ(entries[10].Name(), "PICT0012.AVI");
  EXPECT_EQ(entries[10].LockWord(), (10 << 8) | 0x4A);
  // the recordings behind the zero slot get indices one lower than their slots
  EXPECT_EQ(entries[12].Name(), "PICT0015.AVI");
  EXPECT_EQ(entries[12].index, 12);
  EXPECT_TRUE(fs.IsLockMapKnown());
  // locked: either event bit
  EXPECT_TRUE(entries[2].IsLocked());   // 0x02
  EXPECT_FALSE(entries[1].IsLocked());  // 0x01
  EXPECT_TRUE(entries[8].IsLocked());   // 0x08
  EXPECT_FALSE(entries[4].IsLocked());  // 0x04
}

TEST_F(QDiskSystemTest, UnreadableLockMapIsListedAsZerosButMarkedUnknown) {
  fixtures::SetLockWord(image, layout, 0, fixtures::kLockManual);
  // the card ends right behind the directory: the lock map cannot be read
  std::filesystem::resize_file(image, layout.LockMapAddr());
  fixtures::ScopedCardImages cards({image});
  CardFileSystemSession session;
  QDiskSystem& fs = session.fs;
  platform::TraceCapture capture;
  ASSERT_EQ(fs.Init('D', 1), 0);
  EXPECT_TRUE(capture.Contains("QDiskSystem::LoadFileEntry() - Read Lock Map Failed \n"));
  const auto entries = fs.GetFileEntries();
  ASSERT_EQ(entries.size(), 30u);
  EXPECT_EQ(entries[0].LockWord(), 0);
  EXPECT_FALSE(fs.IsLockMapKnown());

  // once the lock map reads again, a reload knows it
  std::filesystem::resize_file(image, layout.cardSize);
  fixtures::SetLockWord(image, layout, 0, fixtures::kLockManual);
  ASSERT_EQ(fs.LoadFileEntry(), 0);
  EXPECT_TRUE(fs.IsLockMapKnown());
  EXPECT_EQ(fs.GetFileEntries()[0].LockWord(), fixtures::kLockManual);
}

TEST_F(QDiskSystemTest, CardFilesStartAtTheirClusters) {
  // slot 1 names cluster 4099 (4096 clusters behind the first recording)
  fixtures::ScopedCardImages cards({image});
  CardFileSystemSession session;
  QDiskSystem& fs = session.fs;
  ASSERT_EQ(fs.Init('D', 1), 0);
  struct Case {
    std::string name;
    int32_t result;
    uint64_t base;
  };
  char first[16];
  std::snprintf(first, sizeof first, "PICT%04d", 1);
  const Case cases[] = {
      {first, 0, layout.dataStart + 32768},                 // cluster 3
      {"PICT0002", 0, layout.dataStart + 4097ull * 32768},  // cluster 4099
      {"PICT0001.AVI", 0, layout.dataStart + 32768},        // only 8 characters count
      {"PICT0030", 0, layout.dataStart + (3 + 4096ull * 29 - 2) * 32768},
      {"pict0001", -1, 0},
      {"PICT0031", -1, 0},
      {"PICT", -1, 0},
      {"", -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QDiskFileIO file;
    EXPECT_EQ(fs.OpenFile(c.name, &file, 'r'), c.result);
    EXPECT_EQ(file.IsOpen(), c.result == 0);
    if (c.result == 0) {
      EXPECT_EQ(file.Base(), c.base);
      EXPECT_EQ(file.Size(), 0x8000000u);
      EXPECT_EQ(fs.OpenFileCount(), 1u);
      file.Close();
    }
    EXPECT_EQ(fs.OpenFileCount(), 0u);
  }
}

TEST_F(QDiskSystemTest, CardFileOpensThroughTheFileInterface) {
  fixtures::ScopedCardImages cards({image});
  CardFileSystemSession session;
  QDiskSystem& fs = session.fs;
  ASSERT_EQ(fs.Init('D', 1), 0);
  QDiskFileIO file;
  EXPECT_EQ(file.Open("PICT0001", "x"), 0);
  ASSERT_NE(file.Open("PICT0001", "rb"), 0);
  char magic[5] = {};
  ASSERT_EQ(file.Read(magic, 4), 4u);
  EXPECT_STREQ(magic, "QIFF");
  EXPECT_EQ(file.Position(2), 0x8000000);
  QDiskFileIO second;
  ASSERT_NE(second.Open("PICT0002", "w+b"), 0);
  EXPECT_EQ(fs.OpenFileCount(), 2u);
  file.Close();
  second.Close();
  EXPECT_EQ(fs.OpenFileCount(), 0u);
}

// There is one card file system: it cannot be made a second time, and card files open through it.
TEST(CardFileSystem, OneObjectOneRegistration) {
  EXPECT_FALSE(std::is_default_constructible_v<QDiskSystem>);
  // made first: the order in which a call's arguments are evaluated is the compiler's choice
  CardFileSystemHook* const instance = &QDiskSystem::Instance();
  EXPECT_EQ(RegisteredCardFileSystem(), instance);
}

// A window at cluster 0 or 1 lies in the volume's FAT, one at cluster 2 on the directory, lock map and
// settings sector; one past the end of the card reaches nothing. Such a file does not open.
TEST_F(QDiskSystemTest, RecordingWindowsOutsideTheRecordAreaDoNotOpen) {
  fixtures::ScopedCardImages cards({image});
  const uint64_t cardSize = std::filesystem::file_size(image);
  const uint32_t lastFitting = static_cast<uint32_t>((cardSize - layout.dataStart - 0x8000000) / 32768 + 2);
  struct Case {
    uint32_t cluster;
    bool opens;
  };
  const Case cases[] = {{0, false},          {1, false}, {2, false}, {3, true}, {lastFitting, true},
                        {lastFitting + 1, false}, {0xFFFFFFFF, false}};
  const std::vector<uint8_t> entry = ReadAt(image, layout.DirEntryAddr(0), 32);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cluster);
    PatchU16(layout.DirEntryAddr(0) + 20, static_cast<uint16_t>(c.cluster >> 16));
    PatchU16(layout.DirEntryAddr(0) + 26, static_cast<uint16_t>(c.cluster));
    CardFileSystemSession session;
    QDiskSystem& fs = session.fs;
    ASSERT_EQ(fs.Init('D', 1), 0);
    QDiskFileIO file;
    EXPECT_EQ(file.Open("PICT0001", "r") != 0, c.opens);
    EXPECT_EQ(file.IsOpen(), c.opens);
    EXPECT_EQ(fs.OpenFileCount(), c.opens ? 1u : 0u);
    file.Close();
    fs.Uninit();
  }
  Patch(layout.DirEntryAddr(0), entry);
}

// A writer reaches only the one slot of the recording it names. An entry whose first cluster lies
// inside a slot (a damaged directory) would give a window over the end of one recording and the start
// of the next; two kept entries whose names agree in their first 8 characters cannot be told apart by
// the look-up. Neither opens for writing; both still open for reading.
TEST_F(QDiskSystemTest, OnlyAnEntryThatStartsASlotAndHasANameOfItsOwnOpensForWriting) {
  fixtures::ScopedCardImages cards({image});
  struct Case {
    const char* what;
    uint32_t cluster;
    const char* secondName;  // the 8 name bytes of the entry behind it
    bool writable;
  };
  const Case cases[] = {
      {"the first slot", 3, "PICT0002", true},
      {"the second slot's start", 3 + 4096, "PICT0002", true},
      {"a cluster inside the first slot", 4, "PICT0002", false},
      {"a cluster near the first slot's end", 3 + 4095, "PICT0002", false},
      {"a name the next entry shares", 3, "PICT0001", false},
  };
  const std::vector<uint8_t> first = ReadAt(image, layout.DirEntryAddr(0), 32);
  const std::vector<uint8_t> second = ReadAt(image, layout.DirEntryAddr(1), 32);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PatchU16(layout.DirEntryAddr(0) + 20, static_cast<uint16_t>(c.cluster >> 16));
    PatchU16(layout.DirEntryAddr(0) + 26, static_cast<uint16_t>(c.cluster));
    PatchText(layout.DirEntryAddr(1), c.secondName);
    CardFileSystemSession session;
    QDiskSystem& fs = session.fs;
    ASSERT_EQ(fs.Init('D', 1), 0);
    QDiskFileIO writer, reader;
    EXPECT_EQ(writer.Open("PICT0001.AVI", "w") != 0, c.writable);
    EXPECT_NE(reader.Open("PICT0001.AVI", "r"), 0);
    EXPECT_EQ(fs.OpenFileCount(), c.writable ? 2u : 1u);
    writer.Close();
    reader.Close();
    fs.Uninit();
  }
  Patch(layout.DirEntryAddr(0), first);
  Patch(layout.DirEntryAddr(1), second);
}

// However a card file goes, it leaves the list of open card files; letting the card go afterwards
// must not reach the freed object.
TEST_F(QDiskSystemTest, ACardFileLeavesTheListWhenItGoesWithoutClose) {
  fixtures::ScopedCardImages cards({image});
  CardFileSystemSession session;
  QDiskSystem& fs = session.fs;
  ASSERT_EQ(fs.Init('D', 1), 0);
  {
    QDiskFileIO file;
    ASSERT_NE(file.Open("PICT0001", "rb"), 0);
    EXPECT_EQ(fs.OpenFileCount(), 1u);
  }
  EXPECT_EQ(fs.OpenFileCount(), 0u);
  {
    PZCardAVICodec codec;  // its reader opened directly, never closed
    ASSERT_NE(codec.Reader().Open("PICT0002", "rb"), 0);
    EXPECT_EQ(fs.OpenFileCount(), 1u);
  }
  EXPECT_EQ(fs.OpenFileCount(), 0u);
  fs.Uninit();
}

TEST_F(QDiskSystemTest, EntrySizeIsBoundByTheRecordingSlot) {
  PatchU32(layout.DirEntryAddr(0) + 28, 0xFFFFFFFF);
  PatchU32(layout.DirEntryAddr(1) + 28, 1000);
  fixtures::ScopedCardImages cards({image});
  CardFileSystemSession session;
  QDiskSystem& fs = session.fs;
  ASSERT_EQ(fs.Init('D', 1), 0);
  QDiskFileIO a, b;
  ASSERT_EQ(fs.OpenFile("PICT0001", &a, 'r'), 0);
  ASSERT_EQ(fs.OpenFile("PICT0002", &b, 'r'), 0);
  EXPECT_EQ(a.Size(), 0x8000000u);
  EXPECT_EQ(b.Size(), 1000u);
  a.Close();
  b.Close();
}

TEST_F(QDiskSystemTest, UninitInvalidatesOpenCardFiles) {
  fixtures::ScopedCardImages cards({image});
  CardFileSystemSession session;
  QDiskSystem& fs = session.fs;
  ASSERT_EQ(fs.Init('D', 1), 0);
  QDiskFileIO file;
  ASSERT_NE(file.Open("PICT0001", "rb"), 0);
  fs.Uninit();
  EXPECT_FALSE(fs.IsInitialized());
  EXPECT_EQ(fs.OpenFileCount(), 0u);
  EXPECT_FALSE(file.IsOpen());
  char buffer[512];
  EXPECT_EQ(file.Read(buffer, 4), 0u);  // a late read reaches nothing
  EXPECT_EQ(file.Close(), 0);

  // a new card and a new file: the old object still reads nothing and closing it takes nothing else off
  ASSERT_EQ(fs.Init('D', 1), 0);
  QDiskFileIO other;
  ASSERT_NE(other.Open("PICT0002", "rb"), 0);
  EXPECT_EQ(file.Read(buffer, 4), 0u);
  file.Close();
  EXPECT_EQ(fs.OpenFileCount(), 1u);
  EXPECT_EQ(other.Read(buffer, 4), 4u);
  other.Close();
}

TEST_F(QDiskSystemTest, ReloadSeesAChangedDirectory) {
  fixtures::ScopedCardImages cards({image});
  CardFileSystemSession session;
  QDiskSystem& fs = session.fs;
  ASSERT_EQ(fs.Init('D', 1), 0);
  ASSERT_EQ(fs.GetFileEntries().size(), 30u);
  Patch(layout.DirEntryAddr(0) + 11, {0x10});  // the first entry becomes a directory
  fixtures::SetLockWord(image, layout, 0, fixtures::kLockShock);
  ASSERT_EQ(fs.LoadFileEntry(), 0);
  const auto entries = fs.GetFileEntries();
  ASSERT_EQ(entries.size(), 29u);
  EXPECT_EQ(entries[0].Name(), "PICT0002.AVI");
  EXPECT_EQ(entries[0].lockHigh, 0x08);  // slot 0 of the lock map now belongs to the first kept entry
}
