/*
 * Runs format jobs that cannot fully succeed and checks the code carried by the done message.
 * WorkerRun::Finish starts the worker, joins it and returns that message, so the flag and the
 * image are examined only once the thread has ended. The done flag is expected to be set whatever
 * the outcome.
 */
#include "toolbox/core/CardToolWorker.h"

#include <gtest/gtest.h>

#include "toolbox/core/CardRootFile.h"
#include "toolbox/core/ToolBoxCards.h"
#include "toolbox/core/WorkerRun.h"

using namespace toolbox;
using toolboxtest::kGiB;
using toolboxtest::kMiB;
using toolboxtest::WorkerRun;

TEST(CardToolWorker, AFailedFormatEndsWithItsErrorAndTheCardDoneFlagSet) {
  toolboxtest::ToolBoxCards cards;
  cards.Cards({2 * kGiB});
  {
    WorkerRun run;
    EXPECT_EQ(run.Finish(run.Job(CardTool::Format), WM_TOOLBOX_FORMAT_DONE).lParam, kCardTooSmall);
    EXPECT_EQ(run.formatDone.load(), 1);
    // No allocated bytes means the size was refused before anything was written to the sparse
    // image.
    EXPECT_EQ(fixtures::AllocatedBytes(cards.Image()), 0u);
  }
  {
    // no template: the card is not touched
    cards.Cards({4 * kGiB});
    WorkerRun run;
    CardToolJob job = run.Job(CardTool::Format);
    job.loadTemplate = [] { return std::optional<std::vector<uint8_t>>(); };
    EXPECT_EQ(run.Finish(std::move(job), WM_TOOLBOX_FORMAT_DONE).lParam, kCardToolFailed);
    EXPECT_EQ(run.formatDone.load(), 1);
    EXPECT_EQ(fixtures::AllocatedBytes(cards.Image()), 0u);
  }
}

TEST(CardToolWorker, ASettingsFileThatCannotGoBackIsReported) {
  toolboxtest::ToolBoxCards cards;
  cards.Cards({4 * kGiB});
  {
    WorkerRun first;
    ASSERT_EQ(first.Finish(first.Job(CardTool::Format), WM_TOOLBOX_FORMAT_DONE).lParam, kCardToolDone);
  }
  // the area holds the small program and a large settings file; after the next format a larger
  // program takes the room the settings file needs
  ASSERT_EQ(WriteCardRootFile('D', kCardSettingsFileName, std::vector<uint8_t>(100 * kMiB, 'x')), CardFileStatus::Ok);
  const std::string larger = cards.Dir().File("larger");
  fixtures::CreateSparseImage(larger, 25 * kMiB);
  // The override must follow the first format, which needs the small program. In the 120 MiB area,
  // 25 MiB of program leave at most 95 MiB, too little for the 100 MiB settings file.
  platform::SetProgramFileOverride(larger);
  WorkerRun run;
  EXPECT_EQ(run.Finish(run.Job(CardTool::Format), WM_TOOLBOX_FORMAT_DONE).lParam, kFormatDoneSettingsFileLost);
  EXPECT_EQ(run.formatDone.load(), 1);
}
