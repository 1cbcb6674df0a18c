// mkcard's card writer commands, run as the program they are: "mkcard card" lays the card down with
// the card writer's format and fills the slots; "mkcard pcformat" gives the image a plain FAT32 format.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "fixtures/CardImageBuilder.h"
#include "fixtures/SparseImage.h"
#include "fixtures/TempDir.h"
#include "storage/cardwriter/CDiskSystem.h"
#include "storage/cardwriter/CardWriterChecks.h"
#include "storage/CardFileSystemSession.h"
#include "storage/card/QDiskSystem.h"

using fixtures::kGiB;

namespace {

// The tools are built beside the tests: <build>/tools/mkcard next to <build>/tests/<layer>_tests.
std::string Tool(const char* name) {
  // The link /proc/self/exe exists on Linux and names the running test program, so the result does
  // not depend on the working directory. read_symlink throws if the link cannot be read.
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "tools" / name).string();
}
std::string Mkcard() { return Tool("mkcard"); }

}  // namespace

TEST(MkcardWriter, CardWithPasswordSettingsAndRecordings) {
  fixtures::TempDir dir;
  const std::string image = dir.File("card.img");
  const auto run = fixtures::RunTool("'" + Mkcard() + "' card '" + image +
                                     "' --recordings 2 --shock 2 --password s3cret --settings 0,1,1,0,4,5,6");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // This has to be in scope before the calls that follow: they name the card by the letter D
  // alone, and only here is the image's path given.
  fixtures::ScopedCardImages cards({image});
  CDiskSystem writer;
  EXPECT_EQ(writer.CheckPassword("D:", u"s3cret"), 0);
  EXPECT_EQ(writer.CheckPassword("D:", u"wrong"), -4);
  const fixtures::CardLayout layout = fixtures::ReadCardLayout(image);
  const std::vector<uint8_t> s = fixtures::ReadAt(image, layout.SettingsAddr(), 512);
  // The range covers bytes 39 to 48. The last three settings, 4, 5 and 6, stand in bytes 45 to 47,
  // between the 'U' marks in bytes 40 and 48. The stored order is not simply that of the command
  // line, so compare by position when changing either.
  EXPECT_EQ(std::vector<uint8_t>(s.begin() + 39, s.begin() + 49), (std::vector<uint8_t>{1, 'U', 0, 1, 0, 0, 4, 5, 6, 'U'}));
  CardFileSystemSession session;
  QDiskSystem& fs = session.fs;
  ASSERT_EQ(fs.Init('D', 1), 0);
  const std::vector<DirFileEntry> entries = fs.GetFileEntries();
  // The listing has one entry for every file the layout provides, not just the two that were
  // filled.
  ASSERT_EQ(entries.size(), layout.fileCount);
  // The number after --shock counts from 1, so recording 2 is entry 1.
  EXPECT_EQ(entries[1].LockWord(), fixtures::kLockShock);
  const std::vector<uint8_t> first = fixtures::ReadAt(image, layout.SlotAddr(1), 4);
  EXPECT_EQ(std::string(first.begin(), first.end()), "QIFF");
  // Slot 2 is the first without a recording; its first sector must still be zero.
  EXPECT_EQ(fixtures::ReadAt(image, layout.SlotAddr(2), 512), std::vector<uint8_t>(512, 0));
  // The session in this process ends before krbinspect starts on the same image.
  fs.Uninit();

  // and krbinspect lists what mkcard wrote
  const auto inspect = fixtures::RunTool("'" + Tool("krbinspect") + "' card '" + image + "'", false);
  ASSERT_EQ(inspect.exitCode, 0) << inspect.output;
  const auto json = nlohmann::json::parse(inspect.output);
  ASSERT_EQ(json["init"], 0);
  ASSERT_EQ(json["entries"].size(), layout.fileCount);
  EXPECT_EQ(json["entries"][0]["name"], "PICT0001.AVI");
  EXPECT_EQ(json["entries"][1]["locked"], true);
  // No --owner is given above, so this is the value mkcard writes by default.
  EXPECT_EQ(json["entries"][1]["header"]["owner_id"], 0x4B52);
}

TEST(MkcardWriter, NoRecordingsLeavesTheFormattedCard) {
  fixtures::TempDir dir;
  const std::string image = dir.File("card.img");
  const auto run = fixtures::RunTool("'" + Mkcard() + "' card '" + image + "' --recordings 0");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const fixtures::CardLayout layout = fixtures::ReadCardLayout(image);
  for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(fixtures::ReadAt(image, layout.SlotAddr(slot), 512), std::vector<uint8_t>(512, 0));
  EXPECT_EQ(fixtures::ReadAt(image, layout.LockMapAddr(), 512), std::vector<uint8_t>(512, 0));
  std::vector<uint8_t> settings(512, 0);
  settings[40] = 'U';
  // Byte 41 is copied from the image itself, so the comparison does not fix its value. The other
  // 511 bytes must be zero, except for the 'U' in byte 40.
  settings[41] = fixtures::ReadAt(image, layout.SettingsAddr(), 512)[41];
  EXPECT_EQ(fixtures::ReadAt(image, layout.SettingsAddr(), 512), settings);
}

TEST(MkcardWriter, PcFormat) {
  fixtures::TempDir dir;
  const std::string image = dir.File("card.img");
  fixtures::CreateSparseImage(image, 4 * kGiB);
  const auto run = fixtures::RunTool("'" + Mkcard() + "' pcformat '" + image + "'");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // An empty list means that the file system check found nothing to report on the new volume.
  EXPECT_EQ(fixtures::FsckFindings(image), std::vector<std::string>{});
  const std::vector<uint8_t> boot = fixtures::ReadAt(image, 0, 512);
  // Bytes 82 to 89 of a FAT32 boot sector hold the file system type, eight characters filled up
  // with blanks.
  EXPECT_EQ(std::string(boot.begin() + 82, boot.begin() + 90), "FAT32   ");
  EXPECT_EQ(fixtures::RunTool("'" + Mkcard() + "' pcformat '" + dir.File("missing.img") + "'").exitCode, 2);
}
