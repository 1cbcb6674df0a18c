/*
 * Checks how a path is turned into a Windows drive type. Each case builds a small sysfs tree in a
 * temporary folder, links the device number of a real file to a made-up block device, and hands
 * the tree to GetDriveType through DriveSources. The file has to exist before Place runs, because
 * Place takes the device number from stat; the constructor sees to that.
 */
#include "platform/DriveType.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <fstream>

#include "fixtures/TempDir.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

void WriteText(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text << "\n";
}

// A sysfs tree in which the block device under a real file's file system is the one a case names.
struct FakeSysfs {
  fixtures::TempDir dir;
  DriveSources sources;
  std::string file = dir.File("recording.avi");

  FakeSysfs() {
    sources.sysRoot = dir.File("sys");
    sources.devRoot = dir.File("dev");
    sources.mountsFile = dir.File("mounts");
    WriteText(file, "x");
    WriteText(sources.mountsFile, "");
  }
  // The file's st_dev leads to disk (or its partition part, when given).
  void Place(const std::string& disk, const std::string& part, const std::string& removable) {
    const fs::path diskDir = fs::path(sources.sysRoot) / "devices" / "virtual" / "block" / disk;
    // The flag lies in the disk's folder while a partition's link points one level deeper, so for
    // sdb1 the lookup has to get from sdb/sdb1 back to sdb.
    WriteText(diskDir / "removable", removable);
    WriteText(diskDir / "size", "1000");
    fs::path target = diskDir;
    if (!part.empty()) {
      target = diskDir / part;
      WriteText(target / "partition", "1");
    }
    struct stat st{};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    const fs::path link = fs::path(sources.sysRoot) / "dev" / "block" /
                          (std::to_string(major(st.st_dev)) + ":" + std::to_string(minor(st.st_dev)));
    fs::create_directories(link.parent_path());
    // Creating a symlink fails when the name is taken, so an earlier link goes first; this lets
    // Place be called again on the same tree.
    fs::remove(link);
    fs::create_directory_symlink(target, link);
  }
};

}  // namespace

TEST(DriveType, FromTheBlockDeviceOfThePath) {
  struct Case {
    const char* disk;
    const char* part;
    const char* removable;
    uint32_t type;
  };
  // The flag alone does not decide: mmcblk0 is removable with a 0, mmcblk1boot0 with the same 0 is
  // fixed, and sr0 is a CD-ROM despite its 1.
  const Case cases[] = {
      {"sdb", "sdb1", "1", DRIVE_REMOVABLE}, {"sdb", "", "1", DRIVE_REMOVABLE},   {"sda", "sda2", "0", DRIVE_FIXED},
      {"mmcblk0", "mmcblk0p1", "0", DRIVE_REMOVABLE}, {"mmcblk1boot0", "", "0", DRIVE_FIXED},
      {"ram0", "", "0", DRIVE_RAMDISK},      {"zram0", "", "0", DRIVE_RAMDISK},   {"sr0", "", "1", DRIVE_CDROM},
      {"loop3", "", "0", DRIVE_FIXED},
  };
  for (const Case& c : cases) {
    FakeSysfs sys;
    sys.Place(c.disk, c.part, c.removable);
    EXPECT_EQ(GetDriveType(sys.file, sys.sources), c.type) << c.disk << " " << c.part;
  }
}

TEST(DriveType, ALoopDeviceOverACardImageOfTheTableIsRemovable) {
  FakeSysfs sys;
  const std::string image = sys.dir.File("card.img");
  WriteText(image, "image");
  sys.sources.images = {image};
  sys.Place("loop7", "", "0");
  WriteText(fs::path(sys.sources.sysRoot) / "devices" / "virtual" / "block" / "loop7" / "loop" / "backing_file", image);
  EXPECT_EQ(GetDriveType(sys.file, sys.sources), DRIVE_REMOVABLE);
  // The sysfs tree stays as it is; with the image gone from the table the same loop device counts
  // as fixed.
  sys.sources.images.clear();
  EXPECT_EQ(GetDriveType(sys.file, sys.sources), DRIVE_FIXED);
}

TEST(DriveType, APathThatDoesNotExistHasNoRoot) {
  FakeSysfs sys;
  EXPECT_EQ(GetDriveType(sys.dir.File("missing/x.avi"), sys.sources), DRIVE_NO_ROOT_DIR);
  EXPECT_FALSE(DriveLetterOf(sys.dir.File("missing/x.avi"), sys.sources));
  EXPECT_FALSE(DriveLetterOf(sys.file, sys.sources));  // no drive of the table holds it
}
