/*
 * Writes and reads root files on a sparse card image and compares the outcome with what mtools,
 * fsck.fat and a sector comparison see. The image must be made with Cards before anything
 * addresses drive D. The first test formats that card and sends one file through write, read and
 * replacement; the second walks through the states in which no file can be reached and expects a
 * distinct status for a missing drive, a missing area and a failed open.
 */
#include "toolbox/core/CardRootFile.h"

#include <gtest/gtest.h>

#include "engine/jobs/CardChanges.h"
#include "storage/cardwriter/CDiskSystem.h"
#include "toolbox/core/ToolBoxCards.h"

using namespace toolbox;
using toolboxtest::kGiB;

namespace {

std::vector<uint8_t> Ini(size_t size) {
  std::vector<uint8_t> v(size);
  for (size_t i = 0; i < size; ++i) v[i] = static_cast<uint8_t>("[System]\r\nLanguageID=1041\r\n"[i % 28]);
  // The 27 characters and their terminating zero repeat, so index 27 gives a zero byte and long
  // content is not plain text.
  return v;
}

void Format(const toolboxtest::ToolBoxCards&) {
  CDiskSystem writer;
  const std::vector<uint8_t> pcArea = CDiskSystem::MakePcAreaTemplate();
  int error = 0;
  ASSERT_TRUE(writer.FormatCard("D:\\", pcArea.data(), uint32_t(pcArea.size()), nullptr, nullptr, &error));
}

}  // namespace

TEST(CardRootFile, FilesOfTheFatAreaAreWrittenInItAloneAndReadBackByMtools) {
  toolboxtest::ToolBoxCards cards;
  cards.Cards({4 * kGiB});
  Format(cards);
  std::vector<uint8_t> read;
  EXPECT_EQ(ReadCardRootFile('D', "Default_Folder.ini", read), CardFileStatus::NotFound);
  // Copied after the format, so the comparison below sees only what the file write changed.
  const std::string before = cards.Dir().File("before.img");
  fixtures::CopyCardImage(cards.Image(), before);

  const std::vector<uint8_t> ini = Ini(40000);  // more than two clusters
  ASSERT_EQ(WriteCardRootFile('D', "Default_Folder.ini", ini), CardFileStatus::Ok);
  for (uint64_t sector : fixtures::ChangedSectors(before, cards.Image()))
    ASSERT_LT(sector, toolboxtest::kPcAreaBytes) << "written outside the FAT area";
  ASSERT_EQ(ReadCardRootFile('D', "DEFAULT_FOLDER.INI", read), CardFileStatus::Ok);
  EXPECT_EQ(read, ini);
  const auto byMtools = cards.AreaFile("Default_Folder.ini");
  ASSERT_TRUE(byMtools);
  EXPECT_EQ(*byMtools, ini);
  EXPECT_EQ(fixtures::FsckFindings(cards.AreaCopy()), std::vector<std::string>{});
  // replaced by a shorter one
  ASSERT_EQ(WriteCardRootFile('D', "Default_Folder.ini", Ini(10)), CardFileStatus::Ok);
  // The vector still holds the 40000 bytes read earlier, so equality with ten bytes also shows
  // that a read replaces its contents.
  ASSERT_EQ(ReadCardRootFile('D', "Default_Folder.ini", read), CardFileStatus::Ok);
  EXPECT_EQ(read, Ini(10));
}

TEST(CardRootFile, CardsWithoutTheAreaAndMissingDrivesAreTold) {
  toolboxtest::ToolBoxCards cards;
  cards.Cards({4 * kGiB});
  std::vector<uint8_t> read;
  EXPECT_EQ(ReadCardRootFile('E', "x", read), CardFileStatus::NoDrive);
  EXPECT_EQ(WriteCardRootFile('E', "x", {1}), CardFileStatus::NoDrive);
  // a blank card, then one with a plain FAT32 volume: no FAT16 area, nothing written
  EXPECT_EQ(WriteCardRootFile('D', "x", {1}), CardFileStatus::NoArea);
  CDiskSystem writer;
  ASSERT_TRUE(writer.FormatFAT32("D:\\", nullptr, nullptr));
  const std::string before = cards.Dir().File("before.img");
  fixtures::CopyCardImage(cards.Image(), before);
  EXPECT_EQ(ReadCardRootFile('D', "x", read), CardFileStatus::NoArea);
  EXPECT_EQ(WriteCardRootFile('D', "x", {1}), CardFileStatus::NoArea);
  EXPECT_TRUE(fixtures::ChangedSectors(before, cards.Image()).empty());
  // a card that does not open
  Format(cards);
  // Formatting comes first: it needs the card to open, and with an area present the failure can
  // only come from the denied open.
  platform::faults::DenyOpen(cards.Image());
  EXPECT_EQ(WriteCardRootFile('D', "x", {1}), CardFileStatus::Failed);
}
