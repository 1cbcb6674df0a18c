#include "viewer/jobs/SnapshotFileName.h"

#include <gtest/gtest.h>

using namespace viewer;

TEST(SnapshotFileName, TheProposedNameCountsGroupRecordingAndFrame) {
  EXPECT_EQ(ProposedSnapshotName(1, 1, 0), "001-001-000000.jpg");
  EXPECT_EQ(ProposedSnapshotName(12, 3, 4567), "012-003-004567.jpg");
  EXPECT_EQ(ProposedSnapshotName(0, -1, -5), "000-000-000000.jpg");  // no current recording yet
}

// The chosen path, the folder's own name, the file written.
TEST(SnapshotFileName, TheFileCarriesTheFoldersNameInFrontOfTheChosenName) {
  struct Case {
    const char* chosen;
    const char* folderName;
    const char* written;
  } cases[] = {
      {"/home/u/Shots/x.jpg", "Shots", "/home/u/Shots/Shots-x.jpg"},
      {"/home/u/Shots/x", "Shots", "/home/u/Shots/Shots-x.jpg"},
      // ".jpg" counts anywhere after the first character, case-sensitive
      {"/home/u/Shots/x.JPG", "Shots", "/home/u/Shots/Shots-x.JPG.jpg"},
      {"/home/u/Shots/a.jpg.old", "Shots", "/home/u/Shots/Shots-a.jpg.old"},
      // the root of a card: the drive letter
      {"/media/u/CARD/x", "E", "/media/u/CARD/E-x.jpg"},
      // the root of the file system has no name: the chosen name alone
      {"/x.jpg", "", "/x.jpg"},
  };
  for (const Case& c : cases) EXPECT_EQ(SnapshotPathOf(c.chosen, c.folderName), c.written) << c.chosen;
}

TEST(SnapshotFileName, FolderAndItsLastComponent) {
  EXPECT_EQ(FolderOfPath("/home/u/Shots/x.jpg"), "/home/u/Shots");
  EXPECT_EQ(FolderOfPath("/home/u/Shots//x.jpg"), "/home/u/Shots");
  EXPECT_EQ(FolderOfPath("/x.jpg"), "/");
  EXPECT_EQ(LastComponentOf("/home/u/Shots"), "Shots");
  EXPECT_EQ(LastComponentOf("/home/u/Shots/"), "Shots");
  EXPECT_EQ(LastComponentOf("/"), "");
}
