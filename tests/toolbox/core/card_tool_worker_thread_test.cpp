/*
 * Follows complete worker runs for format, format removal and speed test, from the start of the
 * job to the last message posted to the recording target. The card image outlives the individual
 * runs, so one run prepares the state that the next must keep, clear or restore. Results are read
 * after Finish has joined the worker, through the recorded messages, the done flag and the bytes
 * left on the image.
 */
#include "toolbox/core/CardToolWorker.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ctrl/PZCtrl.h"
#include "engine/jobs/CardChanges.h"
#include "platform/RecordingTarget.h"
#include "storage/cardwriter/CDiskSystem.h"
#include "storage/cardwriter/UiServices.h"
#include "toolbox/core/CardRootFile.h"
#include "toolbox/core/ToolBoxCards.h"
#include "toolbox/core/WorkerRun.h"

using namespace toolbox;
using toolboxtest::kGiB;
using toolboxtest::WorkerRun;


TEST(CardToolWorker, FormatKeepsTheCardsSettingsFileAndReportsProgressToTheEnd) {
  toolboxtest::ToolBoxCards cards;
  cards.Cards({4 * kGiB});
  WorkerRun run;
  // a card that has been formatted and carries its own Default_Folder.ini
  ASSERT_EQ(run.Finish(run.Job(CardTool::Format), WM_TOOLBOX_FORMAT_DONE).lParam, kCardToolDone);
  // Non-ASCII bytes and a final zero would expose a text conversion or a copy that stops at the
  // terminator.
  const std::vector<uint8_t> ini = {'[', 'S', 'y', 's', 't', 'e', 'm', ']', '\r', '\n', 0xE6, 0x97, 0xA5, 0};
  ASSERT_EQ(WriteCardRootFile('D', kCardSettingsFileName, ini), CardFileStatus::Ok);
  // Marks the start of the first recording slot with sevens; the zeros expected there later prove
  // that the second format cleared it.
  fixtures::WriteAt(cards.Image(), fixtures::ReadCardLayout(cards.Image()).SlotAddr(0), std::vector<uint8_t>(512, 7));

  // A new run has its own message list and flag. Reusing the first would leave two done messages
  // on one target, while Finish expects exactly one.
  WorkerRun again;
  const platform::Message done = again.Finish(again.Job(CardTool::Format), WM_TOOLBOX_FORMAT_DONE);
  EXPECT_EQ(done.lParam, kCardToolDone);
  EXPECT_EQ(again.formatDone.load(), 1);
  const std::vector<int> progress = again.Progress();
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.front(), 5);
  EXPECT_EQ(progress.back(), 100);
  // Equal neighbours pass, so a repeated percentage is allowed but a step backwards is not.
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_EQ(cards.AreaFile(kCardSettingsFileName), ini) << "the same bytes after the format";
  const fixtures::CardLayout layout = fixtures::ReadCardLayout(cards.Image());
  EXPECT_EQ(fixtures::ReadAt(cards.Image(), layout.SlotAddr(0), 512), std::vector<uint8_t>(512, 0));
  cards.ExpectRecorderLayout(layout.fileCount);
}

TEST(CardToolWorker, RemoveFormatLeavesAPlainVolume) {
  toolboxtest::ToolBoxCards cards;
  cards.Cards({4 * kGiB});
  WorkerRun run;
  EXPECT_EQ(run.Finish(run.Job(CardTool::RemoveFormat), WM_TOOLBOX_FORMAT_DONE).lParam, kCardToolDone);
  EXPECT_EQ(run.formatDone.load(), 1);
  EXPECT_EQ(run.Progress().back(), 100);
  // No offset is given, so mtools must find the volume at the very start of the image, unlike the
  // recorder layout, whose volume lies 128 MiB in.
  EXPECT_EQ(fixtures::RunTool("MTOOLS_SKIP_CHECK=1 mdir -i '" + cards.Image() + "' ::").exitCode, 0);
  EXPECT_EQ(fixtures::FsckFindings(cards.Image()), std::vector<std::string>{});
  // a card that cannot be reached
  cards.Cards({});
  // With an empty list no drive is mapped, so D: does not exist; the flag must be set even then.
  WorkerRun none;
  EXPECT_EQ(none.Finish(none.Job(CardTool::RemoveFormat), WM_TOOLBOX_FORMAT_DONE).lParam, kCardToolFailed);
  EXPECT_EQ(none.formatDone.load(), 1);
}

TEST(CardToolWorker, SpeedTestLeavesTheCardAsItWasAndShowsItsFiguresOnce) {
  toolboxtest::ToolBoxCards cards;
  cards.Cards({4 * kGiB});
  {
    WorkerRun format;
    ASSERT_EQ(format.Finish(format.Job(CardTool::Format), WM_TOOLBOX_FORMAT_DONE).lParam, kCardToolDone);
  }
  // bytes in the test area, so that a write of anything else would show
  fixtures::WriteAt(cards.Image(), 4 * kGiB - 100 * toolboxtest::kMiB, fixtures::PatternSector(77));
  // Taken after the pattern is written, so the pattern counts as card content that the speed test
  // has to leave in place.
  const std::string before = cards.Dir().File("before.img");
  fixtures::CopyCardImage(cards.Image(), before);
  std::atomic<int> boxes{0};
  SetInformationMessageProvider([&](const std::string& text) {
    EXPECT_NE(text.find(" kB/sec  "), std::string::npos) << text;
    ++boxes;
  });
  WorkerRun run;
  const platform::Message done = run.Finish(run.Job(CardTool::SpeedTest), WM_TOOLBOX_SPEEDTEST_DONE);
  // The provider refers to the local counter and must be removed before that goes out of scope.
  // Finish has already joined the worker, so the count is final.
  SetInformationMessageProvider(nullptr);
  EXPECT_EQ(done.lParam, 0);
  EXPECT_EQ(boxes.load(), 1);
  EXPECT_EQ(run.formatDone.load(), 0) << "the speed test is no format";
  EXPECT_EQ(run.Progress().back(), 100);
  EXPECT_TRUE(fixtures::ChangedSectors(before, cards.Image()).empty());
  // no card: -1, and no box
  cards.Cards({});
  WorkerRun none;
  EXPECT_EQ(none.Finish(none.Job(CardTool::SpeedTest), WM_TOOLBOX_SPEEDTEST_DONE).lParam, -1);
}
