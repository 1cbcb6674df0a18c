// The card pulled out under the running window: from a given moment its device fails every open, read
// and write (the raw device's fault injection). The card watch reports it, or the report comes before a
// running job has ended; either way the window closes the source without a crash, shows no controls of
// a source that has gone, reports a job's failure, and opens the card again once it is back.
#include <gtest/gtest.h>

#include <algorithm>

#include <QTest>
#include <QThread>

#include "controls/dialog/Window.h"
#include "controls/skin/CVxSkinButton.h"
#include "controls/support/GuiTest.h"
#include "engine/pz/PZ.h"
#include "platform/RawDeviceFaults.h"
#include "platform/TimeZone.h"
#include "viewer/grid/CGridCtrl.h"
#include "viewer/jobs/JobSession.h"

using namespace viewer;
using jobstest::JobSession;

namespace {

constexpr const char* kCheckTheCard = "Please make sure your SD Card is UNLocked !!";

struct FaultsEnd {
  ~FaultsEnd() { platform::faults::Reset(); }
};

// Serves the window for a while: a job's last messages and the card watch's report.
void Serve(int ms) {
  for (int waited = 0; waited < ms; waited += 10) {
    QCoreApplication::processEvents();
    QThread::msleep(10);
  }
}

// What a closed source leaves: the window up, no source, no job, nothing to play, its own commands.
void ExpectClosedAndUsable(CDADADADlg& w) {
  EXPECT_TRUE(w.isVisible());
  EXPECT_NE(w.m_pPlayer, nullptr);
  EXPECT_TRUE(w.m_strCardDrive.empty());
  EXPECT_FALSE(PZ_IsOpen(w.m_pPlayer));
  EXPECT_FALSE(w.m_bJobRunning);
  EXPECT_EQ(w.m_nLastFileIdx, -1);
  EXPECT_EQ(w.Grid()->GetRowCount(), 1);
  for (int id : {IDC_PLAY, IDC_STOP, IDC_SAVE, IDC_NEXT, IDC_PREVIOUS})
    EXPECT_FALSE(w.Button(id)->isEnabled()) << "control " << id << " of the source that has gone";
  for (int id : {IDC_OPEN, IDC_EXIT, IDC_MINIMISE}) EXPECT_TRUE(w.Button(id)->isEnabled()) << id;
}

// The card back: the Open command lists it again.
void ExpectReopens(CDADADADlg& w) {
  platform::faults::Reset();
  viewertest::MainWindowSession::WhenModal([](QWidget* dialog) {
    QTest::mouseClick(controls::GetDlgItem(dialog, CSourcegetDlg::kApplyId), Qt::LeftButton);
  });
  w.OnBnClickedOpen();
  EXPECT_TRUE(PZ_IsOpen(w.m_pPlayer));
  EXPECT_GE(w.m_nLastFileIdx, 0);
  EXPECT_TRUE(w.Button(IDC_PLAY)->isEnabled());
}

// The reads and writes of the card before it is pulled (the window's own reads of side data count too,
// which may bring the pull before the job's first): a delete's lock map and a few recordings, a save's
// first recording and part of its second.
constexpr int kDeleteTransfersBeforeThePull = 6;
constexpr int kTransfersBeforeThePull = 100;

// The card's medium has gone (a VanishAfter pull has come), waited for without serving the window.
bool Pulled(const std::string& card) {
  for (int i = 0; i < 60000; ++i) {
    if (platform::faults::MediumFault(card) != 0) return true;
    QThread::msleep(1);
  }
  return false;
}

bool Shown(const JobSession& s, const std::string& text) {
  return std::find(s.boxes.begin(), s.boxes.end(), text) != s.boxes.end();
}

// The card watch notices the card gone within a few of its probes.
bool WatchReports(CDADADADlg& w) { return guitest::ProcessUntil([&] { return w.m_strCardDrive.empty(); }); }

// Starts a job with start and pulls the card the given number of transfers in, its removal reported
// before the job's end or left to the card watch; returns once the job's failure is shown.
void PullUnderAJob(JobSession& s, CDADADADlg& w, const std::string& card, int transfers, void (CDADADADlg::*start)(),
                   bool reportFirst) {
  platform::faults::VanishAfter(card, transfers);
  (w.*start)();
  ASSERT_TRUE(w.m_bJobRunning);
  if (reportFirst) {
    // the job's end reaches the window only through its messages, which wait meanwhile
    ASSERT_TRUE(Pulled(card));
    w.OnCardRemoved();
  }
  ASSERT_TRUE(WatchReports(w));
  // the job's failure is the last thing it tells the window
  ASSERT_TRUE(guitest::ProcessUntil([&] { return Shown(s, kCheckTheCard); }));
}

}  // namespace

TEST(CardPulled, WhileARecordingPlays) {
  platform::ScopedTimeZone zone("UTC0");
  FaultsEnd faults;
  JobSession s;
  const std::string card = s.MakeGroupedCard("card.img", {3, 2});
  CDADADADlg& w = s.StartOn(card);
  ASSERT_EQ(w.m_strCardDrive, "D:\\");
  w.OnBnClickedPlay();
  ASSERT_TRUE(guitest::ProcessUntil([&] { return PZ_IsPlaying(w.m_pPlayer); }));
  platform::faults::Vanish(card);
  ASSERT_TRUE(WatchReports(w));
  Serve(200);
  ExpectClosedAndUsable(w);
  EXPECT_TRUE(s.boxes.empty());
  ExpectReopens(w);
}

// A delete stopped by the pull ends as a delete whose card could not be written: its message asks the
// user to check the card. The removal's report may come before the job's end or after it.
TEST(CardPulled, WhileADeleteRunsTheJobEndsWithItsFailureReported) {
  platform::ScopedTimeZone zone("UTC0");
  for (const bool reportFirst : {true, false}) {
    SCOPED_TRACE(reportFirst ? "the removal reported before the job's end" : "the card watch's report");
    FaultsEnd faults;
    JobSession s;
    const std::string card = s.MakeGroupedCard("card.img", {5, 5});
    CDADADADlg& w = s.StartOn(card);
    JobSession::MakeCurrent(w, 1);
    JobSession::Tick(w, {0, 1});
    ASSERT_NO_FATAL_FAILURE(
        PullUnderAJob(s, w, card, kDeleteTransfersBeforeThePull, &CDADADADlg::OnDeleteGroups, reportFirst));
    ExpectClosedAndUsable(w);
    EXPECT_EQ(s.boxes.back(), kCheckTheCard);
    ExpectReopens(w);
  }
}

// A save stopped by the pull, a few reads into its first group, ends with its failure reported and
// leaves no file that passes for whole and no job behind. The removal's report may come before the
// job's end (the window stops the job then, perhaps before any of its reads has failed) or after it.
TEST(CardPulled, WhileASaveRuns) {
  platform::ScopedTimeZone zone("UTC0");
  for (const bool reportFirst : {true, false}) {
    SCOPED_TRACE(reportFirst ? "the removal reported before the job's end" : "the card watch's report");
    FaultsEnd faults;
    JobSession s;
    const std::string card = s.MakeGroupedCard("card.img", {5, 5});
    CDADADADlg& w = s.StartOn(card);
    JobSession::Tick(w, {0, 1});
    ASSERT_NO_FATAL_FAILURE(
        PullUnderAJob(s, w, card, kTransfersBeforeThePull, &CDADADADlg::OnBnClickedSave, reportFirst));
    ExpectClosedAndUsable(w);
    for (const std::string& file : JobSession::FilesIn(s.backupFolder))
      EXPECT_EQ(JobSession::FramesOf(s.backupFolder + file), 100) << file << " is left looking whole";
    ExpectReopens(w);
  }
}
