#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "controls/list/CColorListCtrl.h"
#include "platform/TimeZone.h"
#include "toolbox/CBackUpDlg.h"
#include "viewer/jobs/GroupRequests.h"
#include "viewer/jobs/JobSession.h"

using namespace viewer;
using jobstest::JobSession;
using toolbox::CBackUpDlg;

namespace {

struct Requested {
  int first, count, row;
  std::string name;  // the path's last component
  bool operator==(const Requested&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Requested& r) {
  return os << "{" << r.first << ", " << r.count << ", " << r.row << ", " << r.name << "}";
}

std::vector<Requested> RequestsOf(const CDADADADlg& w) {
  std::vector<Requested> out;
  for (const GroupJobRequest& r : w.State().m_pJobRequests)
    if (HasRequestPath(r))
      out.push_back({int(r.first), r.count, int(r.row), std::filesystem::path(RequestPath(r)).filename()});
  return out;
}

// The dialog's list: each row's three columns joined by " | ".
std::vector<std::string> Rows(CBackUpDlg& d) {
  std::vector<std::string> rows;
  controls::CColorListCtrl* list = d.VideoList();
  for (int i = 0; i < list->GetItemCount(); ++i)
    rows.push_back((list->GetItemText(i, 0) + " | " + list->GetItemText(i, 1) + " | " + list->GetItemText(i, 2)).toStdString());
  return rows;
}

void TickAndRun(CBackUpDlg& d, const std::vector<int>& rows) {
  for (int i : rows) d.VideoList()->SetCheck(i, true);
  d.ActionButton()->click();
}

}  // namespace

// The current group's recordings, each ticked run of them one request named by its start; the save
// writes each request as an AVI file.
TEST(BackupDialog, SaveListsTheGroupAndSavesEachTickedRun) {
  platform::ScopedTimeZone zone("UTC0");
  struct Case {
    std::vector<int> ticked;
    std::vector<Requested> requests;
    std::vector<int> frames;  // of each file, in name order
  } cases[] = {
      {{0, 2}, {{0, 1, 0, "20260314_093000"}, {2, 1, 0, "20260314_093004"}}, {20, 20}},
      {{0, 1}, {{0, 2, 0, "20260314_093000"}}, {40}},
      {{1}, {{1, 1, 0, "20260314_093002"}}, {20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ticked.front());
    JobSession s;
    CDADADADlg& w = s.StartOn(s.MakeGroupedCard("card.img", {3, 1}));
    JobSession::MakeCurrent(w, 2);
    std::vector<std::string> rows;
    std::string caption, sizeText;
    s.InBackupDialog([&](CBackUpDlg& d) {
      rows = Rows(d);
      for (int i : c.ticked) d.VideoList()->SetCheck(i, true);
      sizeText = d.SizeText()->text().toStdString();
      d.ActionButton()->click();
    });
    w.OnBnClickedSave();
    EXPECT_EQ(rows, (std::vector<std::string>{"01-001 | 2026/03/14 09:30:00 | 2026/03/14 09:30:02",
                                              "01-002 | 2026/03/14 09:30:02 | 2026/03/14 09:30:04",
                                              "01-003 | 2026/03/14 09:30:04 | 2026/03/14 09:30:06"}));
    EXPECT_NE(sizeText, "0   MB");
    EXPECT_EQ(RequestsOf(w), c.requests);
    ASSERT_TRUE(JobSession::WaitForJobEnd(w));
    const std::vector<std::string> files = JobSession::FilesIn(s.backupFolder);
    ASSERT_EQ(files.size(), c.frames.size());
    for (size_t f = 0; f < files.size(); ++f) {
      EXPECT_EQ(files[f], c.requests[f].name + ".avi");
      EXPECT_EQ(JobSession::FramesOf(s.backupFolder + files[f]), c.frames[f]) << files[f];
    }
  }
}

// With List All every recording is listed, and a request's first index is the list row it came from.
TEST(BackupDialog, ListAllListsEveryRecording) {
  platform::ScopedTimeZone zone("UTC0");
  JobSession s;
  CDADADADlg& w = s.StartOn(s.MakeGroupedCard("card.img", {2, 3}));
  JobSession::MakeCurrent(w, 1);
  std::vector<std::string> before, after;
  s.InBackupDialog([&](CBackUpDlg& d) {
    before = Rows(d);
    d.ListAll()->click();
    after = Rows(d);
    TickAndRun(d, {3});
  });
  w.OnBnClickedSave();
  EXPECT_EQ(before.size(), 2u);
  ASSERT_EQ(after.size(), 5u);
  EXPECT_EQ(after[3].substr(0, 6), "02-002");
  EXPECT_EQ(RequestsOf(w), (std::vector<Requested>{{3, 1, 0, "20260314_093102"}}));
  ASSERT_TRUE(JobSession::WaitForJobEnd(w));
}

// In unlock mode the current group's locked recordings are listed; only the ticked ones lose their
// locks, on the card and in the table.
TEST(BackupDialog, UnlockActsOnExactlyTheTickedRecordings) {
  platform::ScopedTimeZone zone("UTC0");
  JobSession s;
  const std::string card = s.MakeGroupedCard("card.img", {1, 3}, {1, 2, 3});
  CDADADADlg& w = s.StartOn(card);
  JobSession::MakeCurrent(w, 2);
  std::vector<std::string> rows;
  std::string caption;
  s.InBackupDialog([&](CBackUpDlg& d) {
    rows = Rows(d);
    caption = d.ActionButton()->text().toStdString();
    TickAndRun(d, {0, 2});
  });
  w.OnUnlock();
  EXPECT_TRUE(s.boxes.empty());  // no question: the dialog is the choice
  EXPECT_EQ(s.backupTitles, std::vector<std::string>{"UnLock"});
  EXPECT_EQ(caption, "UnLock");
  EXPECT_EQ(rows.size(), 3u);
  EXPECT_EQ(RequestsOf(w), (std::vector<Requested>{{1, 1, 0, "20260314_093100"}, {3, 1, 0, "20260314_093104"}}));
  // the chosen rows' lock flags go with the job's start
  EXPECT_FALSE(w.State().m_table[1].Locked());
  EXPECT_TRUE(w.State().m_table[2].Locked());
  EXPECT_FALSE(w.State().m_table[3].Locked());
  ASSERT_TRUE(JobSession::WaitForJobEnd(w));
  EXPECT_EQ(JobSession::LockWord(card, 1), 0);
  EXPECT_EQ(JobSession::LockWord(card, 2), fixtures::kLockManual);
  EXPECT_EQ(JobSession::LockWord(card, 3), 0);
}

// Listing all recordings in unlock mode shows unlocked ones too: each row still stands for its own
// recording, so the unlock reaches the locked recording that was ticked and no neighbour of it.
TEST(BackupDialog, UnlockFromTheWholeListReachesTheTickedRecording) {
  platform::ScopedTimeZone zone("UTC0");
  JobSession s;
  const std::string card = s.MakeGroupedCard("card.img", {2, 1, 1}, {2, 3});
  CDADADADlg& w = s.StartOn(card);
  JobSession::MakeCurrent(w, 3);
  s.InBackupDialog([&](CBackUpDlg& d) {
    d.ListAll()->click();
    TickAndRun(d, {3});
  });
  w.OnUnlock();
  EXPECT_EQ(RequestsOf(w), (std::vector<Requested>{{3, 1, 0, "20260314_093200"}}));
  ASSERT_TRUE(JobSession::WaitForJobEnd(w));
  EXPECT_EQ(JobSession::LockWord(card, 2), fixtures::kLockManual);
  EXPECT_EQ(JobSession::LockWord(card, 3), 0);
}

// A locked recording among the ticked ones is deleted only after the question; Cancel keeps the
// dialog open and starts nothing.
TEST(BackupDialog, DeleteAsksAboutALockedRecording) {
  platform::ScopedTimeZone zone("UTC0");
  JobSession s;
  const std::string card = s.MakeGroupedCard("card.img", {1, 2}, {1, 2});
  CDADADADlg& w = s.StartOn(card);
  JobSession::MakeCurrent(w, 2);
  bool openAfterCancel = false;
  s.InBackupDialog([&](CBackUpDlg& d) {
    s.answer = controls::IDCANCEL;
    TickAndRun(d, {1});
    openAfterCancel = d.isVisible() && !w.m_bJobRunning;
    s.answer = controls::IDOK;
    d.ActionButton()->click();
  });
  w.OnDeleteGroups();
  EXPECT_TRUE(openAfterCancel);
  const std::string question = "Files listed contains protected files. Be sure to continue ?";
  EXPECT_EQ(s.boxes, (std::vector<std::string>{question, question}));
  EXPECT_EQ(RequestsOf(w), (std::vector<Requested>{{2, 1, 0, "20260314_093102"}}));
  ASSERT_TRUE(JobSession::WaitForJobEnd(w));
  ASSERT_EQ(w.State().m_table.size(), 2u);
  EXPECT_EQ(FormatLocalTime(w.State().m_table[1].tStart, "%H:%M:%S"), "09:31:00");
}

// The repair lists every recording without frames, each its own request with its row; the repaired
// recording plays again.
TEST(BackupDialog, RepairOfARecordingWithoutItsIndex) {
  platform::ScopedTimeZone zone("UTC0");
  JobSession s;
  CDADADADlg& w = s.StartOn(s.MakeGroupedCard("card.img", {2, 1, 1}, {}, {2}));
  JobSession::MakeCurrent(w, 1);
  std::vector<std::string> rows;
  std::string sizeBefore, sizeTicked;
  bool listAllShown = true;
  s.InBackupDialog([&](CBackUpDlg& d) {
    rows = Rows(d);
    listAllShown = d.ListAll()->isVisible();
    sizeBefore = d.SizeText()->text().toStdString();
    d.VideoList()->SetCheck(0, true);
    sizeTicked = d.SizeText()->text().toStdString();
    d.ActionButton()->click();
  });
  w.StartRepair();
  EXPECT_EQ(s.backupTitles, std::vector<std::string>{"Repair"});
  EXPECT_EQ(rows, std::vector<std::string>{"2 | 2026/03/14 09:31:00 | ??: ??: ??"});
  EXPECT_FALSE(listAllShown);
  EXPECT_EQ(sizeBefore, "?   MB");
  EXPECT_EQ(sizeTicked, "?   MB");
  EXPECT_EQ(RequestsOf(w), (std::vector<Requested>{{2, 1, 2, "20260314_093100"}}));
  ASSERT_TRUE(JobSession::WaitForJobEnd(w));
  ASSERT_EQ(w.State().m_table.size(), 4u);
  EXPECT_FALSE(w.State().m_table[2].Repairable());
  EXPECT_GT(w.State().m_table[2].dDuration, 0);
}

TEST(BackupDialog, KmlModeHidesTheSizeAndWritesADocument) {
  platform::ScopedTimeZone zone("UTC0");
  JobSession s;
  CDADADADlg& w = s.StartOn(s.MakeGroupedCard("card.img", {2}));
  JobSession::MakeCurrent(w, 1);
  bool sizeShown = true;
  s.InBackupDialog([&](CBackUpDlg& d) {
    sizeShown = d.SizeText()->isVisible();
    TickAndRun(d, {0, 1});
  });
  w.OnExportKml();
  EXPECT_EQ(s.backupTitles, std::vector<std::string>{"Output KML"});
  EXPECT_FALSE(sizeShown);
  EXPECT_EQ(RequestsOf(w), (std::vector<Requested>{{0, 2, 0, "20260314_093000"}}));
  ASSERT_TRUE(JobSession::WaitForJobEnd(w));
  ASSERT_EQ(JobSession::FilesIn(s.backupFolder), std::vector<std::string>{"20260314_093000.kml"});
  EXPECT_TRUE(JobSession::WellFormed(s.backupFolder + "20260314_093000.kml"));
  EXPECT_FALSE(w.m_bKmlMode);
}

// Select All ticks every row; unticking one row unticks Select All. Nothing ticked: the action does
// nothing and the dialog stays.
TEST(BackupDialog, SelectAllAndTheActionWithoutATick) {
  JobSession s;
  CDADADADlg& w = s.StartOn(s.MakeGroupedCard("card.img", {3}));
  JobSession::MakeCurrent(w, 1);
  int tickedByAll = 0;
  bool allAfterUntick = true, openWithoutTick = false;
  s.InBackupDialog([&](CBackUpDlg& d) {
    d.ActionButton()->click();
    openWithoutTick = d.isVisible() && !w.m_bJobRunning;
    d.SelectShown()->click();
    for (int i = 0; i < d.VideoList()->GetItemCount(); ++i) tickedByAll += d.VideoList()->GetCheck(i) ? 1 : 0;
    d.VideoList()->SetCheck(1, false);
    allAfterUntick = d.SelectShown()->isChecked();
    d.close();
  });
  w.OnBnClickedSave();
  EXPECT_TRUE(openWithoutTick);
  EXPECT_EQ(tickedByAll, 3);
  EXPECT_FALSE(allAfterUntick);
  EXPECT_FALSE(w.m_bJobRunning);
}

// A card removal handled while the dialog is open empties the main window's table: the dialog ends,
// and no request names a row of the table it listed.
TEST(BackupDialog, ACardRemovalWhileItIsOpenEndsIt) {
  platform::ScopedTimeZone zone("UTC0");
  JobSession s;
  CDADADADlg& w = s.StartOn(s.MakeGroupedCard("card.img", {3, 1}));
  JobSession::MakeCurrent(w, 2);
  bool openAfterRemoval = true;
  s.InBackupDialog([&](CBackUpDlg& d) {
    d.VideoList()->SetCheck(0, true);
    w.OnCardRemoved();  // what the removal's message does in the dialog's loop
    openAfterRemoval = d.isVisible();
    if (openAfterRemoval) d.ActionButton()->click();
  });
  w.OnBnClickedSave();
  EXPECT_FALSE(openAfterRemoval);
  EXPECT_TRUE(w.State().m_table.empty());
  EXPECT_TRUE(RequestsOf(w).empty());
  EXPECT_FALSE(w.m_bJobRunning);
  EXPECT_TRUE(JobSession::FilesIn(s.backupFolder).empty());
}

// The question about a locked recording has a loop of its own, where the removal may come: the
// delete then starts on nothing and leaves the card as it was.
TEST(BackupDialog, ACardRemovalDuringTheLockedQuestionStartsNoDelete) {
  platform::ScopedTimeZone zone("UTC0");
  JobSession s;
  const std::string card = s.MakeGroupedCard("card.img", {1, 2}, {1, 2});
  CDADADADlg& w = s.StartOn(card);
  JobSession::MakeCurrent(w, 2);
  controls::SetMessageBoxPresenter([&](const controls::MessageBoxRequest& request) {
    s.boxes.push_back(request.text);
    if (s.boxes.size() == 1) w.OnCardRemoved();
    return controls::IDOK;
  });
  s.InBackupDialog([&](CBackUpDlg& d) { TickAndRun(d, {0, 1}); });
  w.OnDeleteGroups();
  EXPECT_EQ(s.boxes.size(), 1u);
  EXPECT_TRUE(RequestsOf(w).empty());
  EXPECT_FALSE(w.m_bJobRunning);
  EXPECT_EQ(JobSession::LockWord(card, 1), fixtures::kLockManual);
  EXPECT_EQ(JobSession::LockWord(card, 2), fixtures::kLockManual);
}
