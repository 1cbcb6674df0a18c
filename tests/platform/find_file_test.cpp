/*
 * Checks the Windows-style file lookup: FindFile for one path with its size and attributes,
 * FindFiles for the names in a folder with a given ending. Ordinary temporary folders cover the
 * attributes derived from Unix files. The last test needs a real vfat mount and skips itself where
 * the tools or the rights for one are lacking.
 */
#include "platform/FindFile.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "fixtures/TempDir.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

void Touch(const std::string& path, size_t bytes = 3) { std::ofstream(path) << std::string(bytes, 'x'); }

std::vector<std::string> Names(const std::vector<FoundFile>& found) {
  std::vector<std::string> out;
  for (const FoundFile& f : found) out.push_back(f.name);
  // Directory order is not defined, so the names are sorted before comparing; by byte value '.'
  // comes before capitals and capitals before small letters.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

TEST(FindFile, AttributesOnAnOrdinaryFolder) {
  fixtures::TempDir dir;
  Touch(dir.File("plain.avi"), 10);
  Touch(dir.File("ro.avi"));
  ASSERT_EQ(::chmod(dir.File("ro.avi").c_str(), 0444), 0);
  // Despite its .avi name the folder must carry the directory attribute alone, without the archive
  // one that files get.
  fs::create_directory(dir.File("sub.avi"));

  const auto plain = FindFile(dir.File("plain.avi"));
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->name, "plain.avi");
  EXPECT_EQ(plain->size, 10u);
  EXPECT_EQ(plain->attributes, FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_EQ(FindFile(dir.File("ro.avi"))->attributes, FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(FindFile(dir.File("sub.avi"))->attributes, FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_FALSE(FindFile(dir.File("missing.avi")));
  EXPECT_FALSE(FindFile(""));
}

TEST(FindFile, TheAviPatternMatchesWithoutRegardToCase) {
  fixtures::TempDir dir;
  // The last two names mark the limits: "avi" lacks the dot and does not match, while ".avi" is
  // nothing but the ending and does.
  for (const char* name : {"a.avi", "B.AVI", "c.Avi", "d.avix", "e.txt", "avi", ".avi"}) Touch(dir.File(name));
  EXPECT_EQ(Names(FindFiles(dir.Path().string(), ".avi")), (std::vector<std::string>{".avi", "B.AVI", "a.avi", "c.Avi"}));
  EXPECT_TRUE(FindFiles(dir.File("missing"), ".avi").empty());
}

// The FAT attributes come through FAT_IOCTL_GET_ATTRIBUTES on a vfat mount: an image made and
// attributed with mtools, mounted through a loop device.
TEST(FindFile, AttributesOnAVfatMount) {
  fixtures::TempDir dir;
  const std::string image = dir.File("fat.img"), mnt = dir.File("mnt");
  fs::create_directory(mnt);
  Touch(dir.File("x"));
  // The steps are joined with &&, so the first one that fails ends the chain and the test is
  // skipped, not failed.
  const std::string make = "truncate -s 64M " + image + " && mkfs.fat -F 16 " + image + " >/dev/null && mcopy -i " +
                           image + " " + dir.File("x") + " ::ro.avi && mcopy -i " + image + " " + dir.File("x") +
                           " ::sys.avi && mcopy -i " + image + " " + dir.File("x") + " ::plain.avi && mattrib -i " +
                           image + " +r ::ro.avi && mattrib -i " + image + " +s ::sys.avi";
  if (std::system(make.c_str()) != 0) GTEST_SKIP() << "mkfs.fat or mtools did not make the image";
  if (std::system(("mount -o loop,ro -t vfat " + image + " " + mnt + " 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "a vfat image cannot be mounted here (needs root, loop devices and the vfat module)";
  // All three lookups are done before the unmount, and the unmount comes before the assertions: a
  // failing ASSERT returns at once and would otherwise leave the image mounted inside the
  // temporary folder.
  const auto ro = FindFile(mnt + "/ro.avi"), sys = FindFile(mnt + "/sys.avi"), plain = FindFile(mnt + "/plain.avi");
  ::umount(mnt.c_str());
  ASSERT_TRUE(ro && sys && plain);
  EXPECT_EQ(ro->attributes, FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(sys->attributes, FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_SYSTEM);
  EXPECT_EQ(plain->attributes, FILE_ATTRIBUTE_ARCHIVE);
}
