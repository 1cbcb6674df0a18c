#include "platform/DriveTable.h"

#include <gtest/gtest.h>

#include <fstream>

#include "fixtures/SparseImage.h"
#include "fixtures/TempDir.h"
#include "platform/Clock.h"

namespace fs = std::filesystem;
using platform::Drive;
using platform::DriveSources;
using platform::DriveTable;

namespace {

void WriteText(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text << "\n";
}

// A sysfs tree with the block devices a laptop with a card reader shows.
struct FakeSystem {
  fixtures::TempDir dir;
  DriveSources sources;

  FakeSystem() {
    sources.sysRoot = dir.File("sys");
    sources.devRoot = "/dev";
    sources.mountsFile = dir.File("mounts");
    AddDisk("sda", "0", "1000");                // the system disk
    AddDisk("sdb", "1", "7864320");             // a USB card reader with a card
    AddPartition("sdb", "sdb1", "1");
    AddDisk("sdc", "1", "0");                   // an empty slot of the reader
    AddDisk("mmcblk0", "0", "15523840");        // the built-in reader, no partition table
    AddDisk("mmcblk1boot0", "0", "8192");       // eMMC hardware partitions are no cards
    AddDisk("mmcblk1rpmb", "0", "8192");
    WriteText(sources.mountsFile,
              "/dev/sda1 / ext4 rw 0 0\n/dev/sdb1 /media/user/CARD\\040A vfat rw 0 0\n");
  }
  void AddDisk(const std::string& name, const std::string& removable, const std::string& size) {
    WriteText(fs::path(sources.sysRoot) / "block" / name / "removable", removable);
    WriteText(fs::path(sources.sysRoot) / "block" / name / "size", size);
  }
  void AddPartition(const std::string& disk, const std::string& name, const std::string& number) {
    WriteText(fs::path(sources.sysRoot) / "block" / disk / name / "partition", number);
  }
};

}  // namespace

TEST(DriveTable, ListsRemovableDisksWithMediaAndEveryMmcCard) {
  FakeSystem sys;
  const std::vector<Drive> drives = DriveTable::Scan(sys.sources);
  ASSERT_EQ(drives.size(), 2u);

  EXPECT_EQ(drives[0].letter, 'D');
  EXPECT_EQ(drives[0].deviceNumber, 0);
  EXPECT_EQ(drives[0].diskPath, "/dev/mmcblk0");
  EXPECT_EQ(drives[0].volumePath, "/dev/mmcblk0");
  EXPECT_EQ(drives[0].partitionNumber, 0);
  EXPECT_EQ(drives[0].mountPoint, "");

  EXPECT_EQ(drives[1].letter, 'E');
  EXPECT_EQ(drives[1].deviceNumber, 1);
  EXPECT_EQ(drives[1].diskPath, "/dev/sdb");
  EXPECT_EQ(drives[1].volumePath, "/dev/sdb1");
  EXPECT_EQ(drives[1].partitionNumber, 1);
  EXPECT_EQ(drives[1].mountPoint, "/media/user/CARD A");

  // by letter the mount point is found (unmounting needs it), unless the caller only opens the drive;
  // by number only what opening needs
  EXPECT_EQ(DriveTable::FindByLetter('E', sys.sources)->mountPoint, "/media/user/CARD A");
  const auto toOpen = DriveTable::FindByLetter('E', sys.sources, false);
  ASSERT_TRUE(toOpen);
  EXPECT_EQ(toOpen->diskPath, "/dev/sdb");
  EXPECT_EQ(toOpen->volumePath, "/dev/sdb1");
  EXPECT_EQ(toOpen->deviceNumber, 1);
  EXPECT_EQ(toOpen->mountPoint, "");
  const auto byNumber = DriveTable::FindByNumber(1, sys.sources);
  ASSERT_TRUE(byNumber);
  EXPECT_EQ(byNumber->diskPath, "/dev/sdb");
  EXPECT_EQ(byNumber->mountPoint, "");
}

TEST(DriveTable, ImagesFollowTheDevicesAndFindTheirFirstVolume) {
  FakeSystem sys;
  const std::string whole = sys.dir.File("whole.img");
  const std::string parted = sys.dir.File("parted.img");
  fixtures::CreateSparseImage(whole, 8 * fixtures::kMiB);
  fixtures::CreateSparseImage(parted, 8 * fixtures::kMiB);

  // whole.img: a FAT boot sector at sector 0 (jump, 512 bytes per sector, signature)
  std::vector<uint8_t> boot(512, 0);
  boot[0] = 0xEB, boot[1] = 0x3C, boot[2] = 0x90, boot[11] = 0x00, boot[12] = 0x02;
  boot[510] = 0x55, boot[511] = 0xAA;
  fixtures::WriteAt(whole, 0, boot);
  // parted.img: a partition table whose first entry starts at sector 2048
  std::vector<uint8_t> mbr(512, 0);
  mbr[0x1BE + 4] = 0x06;
  mbr[0x1BE + 8] = 0x00, mbr[0x1BE + 9] = 0x08;
  mbr[510] = 0x55, mbr[511] = 0xAA;
  fixtures::WriteAt(parted, 0, mbr);

  sys.sources.images = {whole, parted};
  const std::vector<Drive> drives = DriveTable::Scan(sys.sources);
  ASSERT_EQ(drives.size(), 4u);
  EXPECT_EQ(drives[2].letter, 'F');
  EXPECT_TRUE(drives[2].isImage);
  EXPECT_EQ(drives[2].volumeOffset, 0u);
  EXPECT_EQ(drives[2].partitionNumber, 0);
  EXPECT_EQ(drives[3].deviceNumber, 3);
  EXPECT_EQ(drives[3].volumeOffset, 2048u * 512);
  EXPECT_EQ(drives[3].partitionNumber, 1);
}

TEST(DriveTable, HoldsAtMostTenDrivesAndRefusesOtherNumbers) {
  fixtures::TempDir dir;
  DriveSources sources;
  sources.sysRoot = dir.File("nosys");
  for (int i = 0; i < 12; ++i) {
    sources.images.push_back(dir.File("card" + std::to_string(i) + ".img"));
    fixtures::CreateSparseImage(sources.images.back(), fixtures::kMiB);
  }
  EXPECT_EQ(DriveTable::Scan(sources).size(), 10u);
  EXPECT_TRUE(DriveTable::FindByNumber(9, sources));
  EXPECT_FALSE(DriveTable::FindByNumber(10, sources));
  EXPECT_FALSE(DriveTable::FindByNumber(-1, sources));
  ASSERT_TRUE(DriveTable::FindByLetter('m', sources));
  EXPECT_EQ(DriveTable::FindByLetter('m', sources)->deviceNumber, 9);
  EXPECT_FALSE(DriveTable::FindByLetter('N', sources));
}

TEST(DriveTable, ScopedImagesReplaceTheSystemSources) {
  fixtures::TempDir dir;
  const std::string image = dir.File("card.img");
  fixtures::CreateSparseImage(image, fixtures::kMiB);
  fixtures::ScopedCardImages scoped({image});
  const auto drives = DriveTable::Scan();
  ASSERT_EQ(drives.size(), 1u);
  EXPECT_EQ(drives[0].diskPath, image);
  EXPECT_STREQ(std::getenv("KRBVIEWER_CARD_IMAGES"), image.c_str());
}

TEST(DriveTable, NumberLookUpsFollowTheSourcesAndLeaveMountPointsOut) {
  FakeSystem sys;
  const std::string a = sys.dir.File("a.img"), b = sys.dir.File("b.img");
  fixtures::CreateSparseImage(a, fixtures::kMiB);
  fixtures::CreateSparseImage(b, fixtures::kMiB);
  sys.sources.images = {a};
  ASSERT_EQ(DriveTable::Scan(sys.sources)[1].mountPoint, "/media/user/CARD A");
  EXPECT_EQ(DriveTable::FindByNumber(2, sys.sources)->diskPath, a);
  EXPECT_EQ(DriveTable::FindByNumber(1, sys.sources)->mountPoint, "");  // only for opening
  sys.sources.images = {b};  // other sources: a table of their own
  EXPECT_EQ(DriveTable::FindByNumber(2, sys.sources)->diskPath, b);
  {
    fixtures::ScopedCardImages only({a});  // a new override forgets the remembered table
    ASSERT_TRUE(DriveTable::FindByNumber(0));
    EXPECT_EQ(DriveTable::FindByNumber(0)->diskPath, a);
  }
  fixtures::ScopedCardImages other({b});
  EXPECT_EQ(DriveTable::FindByNumber(0)->diskPath, b);
}

// Number look-ups reuse the last table while it is young, so that a card file's open does not scan
// sysfs; an older table is taken again.
TEST(DriveTable, NumberLookUpsReuseAYoungTableAndRescanAnOldOne) {
  platform::ManualClock clock(1000);
  platform::ScopedClock installed(clock.Source());
  FakeSystem sys;
  ASSERT_EQ(DriveTable::Scan(sys.sources).size(), 2u);
  sys.AddDisk("sdd", "1", "2048");  // a card put in after the look-up
  clock.Advance(DriveTable::kNumberLookupMaxAgeMs - 1);
  EXPECT_FALSE(DriveTable::FindByNumber(2, sys.sources)) << "the young table is reused";
  clock.Advance(1);
  const auto fresh = DriveTable::FindByNumber(2, sys.sources);
  ASSERT_TRUE(fresh) << "the table has expired and is taken again";
  EXPECT_EQ(fresh->diskPath, "/dev/sdd");
  // a clock that went back (another clock installed) does not make a table young
  clock.Set(0);
  fs::remove_all(fs::path(sys.sources.sysRoot) / "block" / "sdd");
  EXPECT_FALSE(DriveTable::FindByNumber(2, sys.sources));
}
