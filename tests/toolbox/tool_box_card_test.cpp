// The tool box's long card operations through its buttons, on sparse card images: format (the card's
// Default_Folder.ini kept), remove format and the speed test, and what ends the program.
#include <gtest/gtest.h>

#include <QTest>

#include "controls/misc/CTextProgressCtrl.h"
#include "engine/jobs/CardChanges.h"
#include "platform/TimeZone.h"
#include "toolbox/ToolBoxRig.h"
#include "toolbox/core/CardRootFile.h"

using namespace toolboxtest;
using enum toolbox::CFormatDlgIds::ControlId;

namespace {

// Formats through the controller instead of the tool box, so a test starts with a formatted card
// and no message boxes recorded. A failed ASSERT_TRUE returns from this helper, not from the
// calling test.
void FormatDirectly(ToolBoxRig& rig, const char* drive = "D:\\") {
  const std::vector<uint8_t> pcArea = CDiskSystem::MakePcAreaTemplate();
  int error = 0;
  ASSERT_TRUE(PZ_FormatCard(rig.Controller(), drive, pcArea.data(), uint32_t(pcArea.size()), nullptr, nullptr, &error));
}

// Keeps events going until the worker has ended. Tests assert on this before they look at the
// final texts, the window and the image.
bool Finished(const toolbox::CFormatDlg& box) {
  return guitest::ProcessUntil([&] { return !box.WorkerRunning(); });
}

}  // namespace

TEST(ToolBoxCard, FormatThroughTheToolBoxKeepsTheCardsSettingsFileAndEndsTheProgram) {
  // Each size gets a fresh rig, so the counts of boxes and exits below start anew.
  for (uint64_t size : {4 * kGiB, 32 * kGiB}) {
    SCOPED_TRACE(size / kGiB);
    ToolBoxRig rig;
    rig.cards.Cards({size});
    platform::ScopedTimeZone utc("UTC");
    FormatDirectly(rig);
    // The two bytes above 0x7F and the closing zero would expose a copy that converts text or
    // stops at a terminator.
    const std::vector<uint8_t> ini = {'[', 'F', 'o', 'l', 'd', 'e', 'r', 'P', 'a', 't', 'h', ']', '\r', '\n', 0xC3, 0xA9, 0};
    // Written after the direct format, so the file is on the card before the tool box formats it
    // again.
    ASSERT_EQ(toolbox::WriteCardRootFile('D', "Default_Folder.ini", ini), toolbox::CardFileStatus::Ok);
    auto box = rig.Open();
    Click(box.get(), IDC_FORMAT_CARD);
    // while the worker runs: the commands are off and the bar is in its place
    EXPECT_TRUE(box->WorkerRunning());
    for (int id : {IDC_FORMAT_CARD, IDC_REMOVE_FORMAT, IDC_SELECT_BACKUP_FOLDER, IDC_FW_UPLOAD, IDC_SET_PASSWORD,
                   IDC_SET_DEVICE, IDC_LANGUAGE_BOX, IDC_LANGUAGE_APPLY, IDC_SPEED_TEST, IDC_ABOUT, IDC_TAB})
      EXPECT_FALSE(ItemOf(box.get(), id)->isEnabled()) << id;
    EXPECT_EQ(box->ProgressBar()->geometry(), QRect(20, 375, 750, 16));
    EXPECT_FALSE(box->ProgressBar()->isHidden());
    ASSERT_TRUE(Finished(*box));
    // 308 is the question before the format and 306 the message after it. The order of the list is
    // the order in which the boxes appeared.
    EXPECT_EQ(rig.Texts(), (std::vector<std::string>{rig.S(308), rig.S(306)}));
    EXPECT_EQ(rig.boxes[0].type & controls::MB_DEFBUTTON2, controls::MB_DEFBUTTON2) << "No is preselected";
    EXPECT_EQ(box->ProgressBar()->GetPos(), 100);
    EXPECT_EQ(box->m_bFormatDone.load(), 1);
    EXPECT_FALSE(box->isVisible()) << "the tool box has closed";
    EXPECT_EQ(rig.state.m_driveList, std::vector<std::string>{"D:\\"});
    EXPECT_EQ(rig.host.exits, 1) << "the main window was asked to end the program";
    EXPECT_EQ(rig.cards.AreaFile("Default_Folder.ini"), ini) << "the same bytes after the format";
    // The file count comes from the image itself, so the layout is checked against what this card
    // size received and not against a fixed number.
    rig.cards.ExpectRecorderLayout(fixtures::ReadCardLayout(rig.cards.Image()).fileCount);
  }
}

TEST(ToolBoxCard, ACardWithoutSettingsFileHasNoneAfterTheFormat) {
  ToolBoxRig rig;
  rig.cards.Cards({4 * kGiB});
  auto box = rig.Open();
  Click(box.get(), IDC_FORMAT_CARD);
  ASSERT_TRUE(Finished(*box));
  EXPECT_EQ(rig.Texts(), (std::vector<std::string>{rig.S(308), rig.S(306)}));
  // nullopt means that the file is absent, which differs from a file that is there but empty.
  EXPECT_EQ(rig.cards.AreaFile("Default_Folder.ini"), std::nullopt);
  EXPECT_TRUE(rig.cards.AreaFile("KRBViewer"));
}

TEST(ToolBoxCard, ACardOfTwoGibibytesIsRefusedAndTheProgramEndsAllTheSame) {
  ToolBoxRig rig;
  rig.cards.Cards({2 * kGiB});
  auto box = rig.Open();
  Click(box.get(), IDC_FORMAT_CARD);
  ASSERT_TRUE(Finished(*box));
  // The question still comes first; the refusal 332 and then 328 take the place of the success
  // message 306.
  EXPECT_EQ(rig.Texts(), (std::vector<std::string>{rig.S(308), rig.S(332), rig.S(328)}));
  EXPECT_EQ(rig.boxes[1].type & controls::MB_ICONMASK, controls::MB_ICONERROR);
  EXPECT_EQ(box->m_bFormatDone.load(), 1) << "the card is in an unknown state: the program ends";
  EXPECT_FALSE(box->isVisible());
  EXPECT_EQ(rig.host.exits, 1);
  // The image is sparse, so zero allocated bytes shows that the refused format wrote nothing to
  // it.
  EXPECT_EQ(fixtures::AllocatedBytes(rig.cards.Image()), 0u);
}

// Two rigs: the first has no drive at all, the second has a card but answers No to every question.
TEST(ToolBoxCard, NoDriveOrADeclinedQuestionStartsNothing) {
  {
    ToolBoxRig rig;
    rig.cards.Cards({});
    auto box = rig.Open();
    Click(box.get(), IDC_FORMAT_CARD);
    EXPECT_EQ(rig.Texts(), std::vector<std::string>{rig.S(304)});
    Click(box.get(), IDC_SPEED_TEST);
    // The texts add up over the clicks, so the second 304 stands beside the first.
    EXPECT_EQ(rig.Texts(), (std::vector<std::string>{rig.S(304), rig.S(304)}));
    Click(box.get(), IDC_REMOVE_FORMAT);  // remove format: nothing at all
    EXPECT_EQ(rig.boxes.size(), 2u);
    EXPECT_FALSE(box->WorkerRunning());
    EXPECT_TRUE(box->isEnabled());
  }
  ToolBoxRig rig;
  rig.cards.Cards({4 * kGiB});
  rig.answer = controls::IDNO;
  auto box = rig.Open();
  Click(box.get(), IDC_FORMAT_CARD);
  Click(box.get(), IDC_REMOVE_FORMAT);
  // Both questions were asked and neither is followed by a result message, so each command stopped
  // at the No.
  EXPECT_EQ(rig.Texts(), (std::vector<std::string>{rig.S(308), rig.S(325)}));
  EXPECT_FALSE(box->WorkerRunning());
  EXPECT_TRUE(box->isVisible());
  EXPECT_EQ(box->m_bFormatDone.load(), 0);
  EXPECT_EQ(fixtures::AllocatedBytes(rig.cards.Image()), 0u);
}

TEST(ToolBoxCard, RemoveFormatLeavesAVolumeMtoolsReads) {
  ToolBoxRig rig;
  rig.cards.Cards({4 * kGiB});
  FormatDirectly(rig);
  auto box = rig.Open();
  Click(box.get(), IDC_REMOVE_FORMAT);
  ASSERT_TRUE(Finished(*box));
  EXPECT_EQ(rig.Texts(), (std::vector<std::string>{rig.S(325), rig.S(323)}));
  EXPECT_EQ(box->m_bFormatDone.load(), 1);
  EXPECT_FALSE(box->isVisible());
  EXPECT_EQ(rig.host.exits, 1);
  // The variable makes mtools skip its own sanity checks on the volume, and "::" names the root
  // directory of the image given with -i.
  const auto mdir = fixtures::RunTool("MTOOLS_SKIP_CHECK=1 mdir -i '" + rig.cards.Image() + "' ::");
  EXPECT_EQ(mdir.exitCode, 0) << mdir.output;
  EXPECT_EQ(fixtures::FsckFindings(rig.cards.Image()), std::vector<std::string>{});
  // a card that cannot be written: message 324, and the program ends
  ToolBoxRig failing;
  failing.cards.Cards({4 * kGiB});
  // The fault is set before the tool box opens. The question 325 is still asked, and m_bFormatDone
  // ends at 1 just as it does after a success.
  platform::faults::FailWrites(failing.cards.Image(), 0);
  auto second = failing.Open();
  Click(second.get(), IDC_REMOVE_FORMAT);
  ASSERT_TRUE(Finished(*second));
  EXPECT_EQ(failing.Texts(), (std::vector<std::string>{failing.S(325), failing.S(324)}));
  EXPECT_EQ(second->m_bFormatDone.load(), 1);
}

TEST(ToolBoxCard, TheSpeedTestLeavesTheCardUnchangedAndTheToolBoxLockedUntilItEnds) {
  ToolBoxRig rig;
  rig.cards.Cards({4 * kGiB});
  FormatDirectly(rig);
  // Puts known data at 4096 - 64 = 4032 MiB, near the end of the card. It must be there before the
  // copy is taken, so that the comparison at the end covers it.
  fixtures::WriteAt(rig.cards.Image(), 4 * kGiB - 64 * kMiB, fixtures::PatternSector(3));
  const std::string before = rig.cards.Dir().File("before.img");
  fixtures::CopyCardImage(rig.cards.Image(), before);
  auto box = rig.Open();
  // while the figures are shown the worker still runs: nothing closes the tool box
  bool refusedWhileRunning = false;
  // Called for each message box as it is shown. It captures box by reference, so box has to exist
  // before this is set and outlive the run.
  rig.onBox = [&](const ShownBox& shown) {
    if (shown.text.find("kB/sec") == std::string::npos) return;
    EXPECT_TRUE(box->WorkerRunning());
    EXPECT_FALSE(box->isEnabled());
    // Three ways to close a dialog are tried in turn: the close box, Escape and Return.
    box->close();
    QTest::keyClick(box.get(), Qt::Key_Escape);
    QTest::keyClick(box.get(), Qt::Key_Return);
    // Becomes true only if the window survived all three attempts, so the check further down also
    // proves that this callback reached the figures.
    refusedWhileRunning = box->isVisible();
  };
  Click(box.get(), IDC_SPEED_TEST);
  ASSERT_TRUE(Finished(*box));
  ASSERT_EQ(rig.boxes.size(), 1u) << "the figures, once";
  // rfind with position 0 can match only at the start, so this asks whether the text begins with
  // message 132.
  EXPECT_EQ(rig.boxes[0].text.rfind(rig.S(132), 0), 0u) << rig.boxes[0].text;
  EXPECT_NE(rig.boxes[0].text.find(rig.S(133)), std::string::npos);
  EXPECT_TRUE(refusedWhileRunning);
  EXPECT_TRUE(box->isEnabled());
  EXPECT_TRUE(box->ProgressBar()->isHidden());
  // Unlike the two format commands, a speed test leaves this at 0 and the tool box open for
  // further use.
  EXPECT_EQ(box->m_bFormatDone.load(), 0);
  EXPECT_TRUE(fixtures::ChangedSectors(before, rig.cards.Image()).empty());
  // afterwards the close box works and hands the drive back
  box->close();
  EXPECT_FALSE(box->isVisible());
  EXPECT_EQ(rig.state.m_driveList, std::vector<std::string>{"D:\\"});
}

TEST(ToolBoxCard, ASpeedTestOnACardThatDoesNotOpenNamesTheDrive) {
  ToolBoxRig rig;
  rig.cards.Cards({4 * kGiB});
  FormatDirectly(rig);
  // Denied after the format, which needs to open the image itself.
  platform::faults::DenyOpen(rig.cards.Image());
  auto box = rig.Open();
  Click(box.get(), IDC_SPEED_TEST);
  ASSERT_TRUE(Finished(*box));
  std::string expected = rig.S(314);
  // The message carries a two-character "%c" where the drive letter goes, so "D" replaces both
  // characters.
  expected.replace(expected.find("%c"), 2, "D");
  EXPECT_EQ(rig.Texts(), std::vector<std::string>{expected});
  EXPECT_TRUE(box->isEnabled());
  EXPECT_TRUE(box->isVisible());
}
