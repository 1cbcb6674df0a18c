#include <gtest/gtest.h>

#include <filesystem>

#include "controls/list/CColorListCtrl.h"
#include "controls/skin/CVxSkinButton.h"
#include "viewer/grid/CGridCtrl.h"
#include "engine/pz/PZ.h"
#include "fixtures/FileSizeLimit.h"
#include "platform/TimeZone.h"
#include "viewer/jobs/GroupRequests.h"
#include "viewer/jobs/JobSession.h"

using namespace viewer;
using jobstest::JobSession;

namespace {

struct Requested {
  int first, count;
  std::string path;
  bool operator==(const Requested&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Requested& r) {
  return os << "{" << r.first << ", " << r.count << ", " << r.path << "}";
}

// The requests a command handed to the engine: they stay in the window until the job's end.
std::vector<Requested> RequestsOf(const CDADADADlg& w) {
  std::vector<Requested> out;
  for (const GroupJobRequest& r : w.State().m_pJobRequests)
    if (HasRequestPath(r)) out.push_back({int(r.first), r.count, RequestPath(r)});
  return out;
}

std::vector<std::string> ListTexts(const CDADADADlg& w) {
  std::vector<std::string> texts;
  for (int g = 0; g < w.FileList()->GetItemCount(); ++g) texts.push_back(w.FileList()->GetItemText(g, 0).toStdString());
  return texts;
}

int TickedCount(const CDADADADlg& w) {
  int n = 0;
  for (int g = 0; g < w.FileList()->GetItemCount(); ++g) n += w.FileList()->GetCheck(g) ? 1 : 0;
  return n;
}

}  // namespace

// Each ticked group is one request from its first row over its recordings, named "G" and its start in
// the backup folder; the save writes each as one AVI file.
TEST(GroupJobs, SaveOfTwoTickedGroupsWritesOneAviEach) {
  platform::ScopedTimeZone zone("UTC0");
  JobSession s;
  CDADADADlg& w = s.StartOn(s.MakeGroupedCard("card.img", {2, 1, 2}));
  ASSERT_EQ(w.FileList()->GetItemCount(), 3);
  JobSession::Tick(w, {0, 2});
  w.OnBnClickedSave();
  EXPECT_EQ(s.chooserTitles, std::vector<std::string>{jobstest::kBackupFolderTitle});
  EXPECT_EQ(RequestsOf(w), (std::vector<Requested>{{0, 2, s.backupFolder + "G2026-03-14-09-30-00"},
                                                   {3, 2, s.backupFolder + "G2026-03-14-09-32-00"}}));
  EXPECT_TRUE(w.m_bJobRunning);
  EXPECT_FALSE(w.Button(IDC_OPEN)->isEnabled());  // the job's state
  EXPECT_EQ(TickedCount(w), 0);
  ASSERT_TRUE(JobSession::WaitForJobEnd(w));
  ASSERT_EQ(JobSession::FilesIn(s.backupFolder),
            (std::vector<std::string>{"G2026-03-14-09-30-00.avi", "G2026-03-14-09-32-00.avi"}));
  EXPECT_EQ(JobSession::FramesOf(s.backupFolder + "G2026-03-14-09-30-00.avi"), 40);
  EXPECT_EQ(JobSession::FramesOf(s.backupFolder + "G2026-03-14-09-32-00.avi"), 40);
  EXPECT_TRUE(w.Button(IDC_OPEN)->isEnabled());
  EXPECT_TRUE(s.boxes.empty());
}

TEST(GroupJobs, KmlOfATickedGroupIsAWellFormedDocument) {
  platform::ScopedTimeZone zone("UTC0");
  JobSession s;
  CDADADADlg& w = s.StartOn(s.MakeGroupedCard("card.img", {1, 3}));
  JobSession::Tick(w, {1});
  w.OnExportKml();
  EXPECT_EQ(RequestsOf(w), (std::vector<Requested>{{1, 3, s.backupFolder + "G2026-03-14-09-31-00"}}));
  ASSERT_TRUE(JobSession::WaitForJobEnd(w));
  ASSERT_EQ(JobSession::FilesIn(s.backupFolder), std::vector<std::string>{"G2026-03-14-09-31-00.kml"});
  const std::string kml = s.backupFolder + "G2026-03-14-09-31-00.kml";
  EXPECT_TRUE(JobSession::WellFormed(kml));
  EXPECT_NE(JobSession::Run("cat '" + kml + "'").find("<coordinates>"), std::string::npos);
  EXPECT_TRUE(w.isEnabled());
}

// The document cannot be made (a folder stands in its name's place): the job reports it by name, the
// window tells the user which file is missing and ends the job as a finished one.
TEST(GroupJobs, AKmlDocumentThatCannotBeWrittenIsNamedInABoxAndTheJobEnds) {
  platform::ScopedTimeZone zone("UTC0");
  JobSession s;
  CDADADADlg& w = s.StartOn(s.MakeGroupedCard("card.img", {1, 3}));
  JobSession::Tick(w, {1});
  const std::string document = s.backupFolder + "G2026-03-14-09-31-00.kml";
  std::filesystem::create_directory(document);
  w.OnExportKml();
  ASSERT_TRUE(JobSession::WaitForJobEnd(w));
  EXPECT_EQ(s.boxes, std::vector<std::string>{"The KML file could not be written:\n" + document});
  EXPECT_TRUE(std::filesystem::is_directory(document));
  EXPECT_FALSE(w.m_bKmlMode);
  EXPECT_FALSE(w.m_bJobRunning);
  EXPECT_TRUE(w.State().m_pJobRequests.empty());
  EXPECT_TRUE(w.Button(IDC_OPEN)->isEnabled());
  EXPECT_TRUE(w.isEnabled());
}

// The disk fills during a save: the job's box (string 353) is shown on the UI thread before the job
// ends, the file met by the full disk keeps no index that would make it pass for whole, and the window
// is usable again.
TEST(GroupJobs, ASaveThatFillsTheDiskIsToldAndLeavesNoFileThatPassesForWhole) {
  platform::ScopedTimeZone zone("UTC0");
  JobSession s;
  CDADADADlg& w = s.StartOn(s.MakeGroupedCard("card.img", {2}));
  JobSession::Tick(w, {0});
  {
    fixtures::FileSizeLimit limit(64 * 1024);
    w.OnBnClickedSave();
    ASSERT_TRUE(JobSession::WaitForJobEnd(w));
  }
  ASSERT_FALSE(s.boxes.empty());
  EXPECT_EQ(s.boxes.front(), "Make sure the disk capacity is adequate !!");
  const std::vector<std::string> files = JobSession::FilesIn(s.backupFolder);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(JobSession::Run("grep -c idx1 '" + s.backupFolder + files[0] + "' || true"), "0\n");
  EXPECT_FALSE(w.m_bJobRunning);
  EXPECT_TRUE(w.Button(IDC_OPEN)->isEnabled());
  EXPECT_TRUE(w.isEnabled());
}

// The delete asks first; OK removes exactly the ticked group's recordings from the card, Cancel
// leaves the card, the ticks and the delete mode as they were before the command.
TEST(GroupJobs, DeleteRemovesTheTickedGroupFromTheCardAfterTheQuestion) {
  platform::ScopedTimeZone zone("UTC0");
  for (const int answer : {controls::IDOK, controls::IDCANCEL}) {
    SCOPED_TRACE(answer);
    JobSession s;
    const std::string card = s.MakeGroupedCard("card.img", {2, 1, 2});
    CDADADADlg& w = s.StartOn(card);
    s.answer = answer;
    JobSession::MakeCurrent(w, 5);
    JobSession::Tick(w, {1});
    w.OnDeleteGroups();
    ASSERT_EQ(s.boxes, std::vector<std::string>{"Sure to delete it ?"});
    if (answer == controls::IDCANCEL) {
      EXPECT_FALSE(w.m_bDeleteMode);
      EXPECT_FALSE(w.m_bJobRunning);
      EXPECT_EQ(TickedCount(w), 0);
      EXPECT_EQ(w.State().m_table.size(), 5u);
      continue;
    }
    EXPECT_EQ(RequestsOf(w), (std::vector<Requested>{{2, 1, s.backupFolder + "G2026-03-14-09-31-00"}}));
    // the recording that was current is the fourth once the one before it has gone
    EXPECT_EQ(w.State().m_nReselectRow, 3);
    ASSERT_TRUE(JobSession::WaitForJobEnd(w));
    EXPECT_FALSE(w.m_bDeleteMode);
    // the table is the card's again: the group of 09:31 is gone, the others stay
    ASSERT_EQ(w.State().m_table.size(), 4u);
    EXPECT_EQ(ListTexts(w).size(), 2u);
    for (const GridFileInfo& row : w.State().m_table) EXPECT_NE(FormatLocalTime(row.tStart, "%H:%M"), "09:31");
    EXPECT_EQ(w.State().m_nCurFileRow, 4);
  }
}

// Unlocking a ticked locked group clears the locks of its recordings on the card and no other lock.
TEST(GroupJobs, UnlockClearsTheTickedGroupsLocksOnTheCard) {
  platform::ScopedTimeZone zone("UTC0");
  JobSession s;
  const std::string card = s.MakeGroupedCard("card.img", {1, 2, 1}, {1, 2, 3});
  CDADADADlg& w = s.StartOn(card);
  ASSERT_EQ(ListTexts(w), (std::vector<std::string>{"001", "002 -Locked", "003 -Locked"}));
  JobSession::Tick(w, {1});
  w.OnUnlock();
  EXPECT_EQ(s.boxes, std::vector<std::string>{"Sure to unlock it ?"});
  EXPECT_EQ(RequestsOf(w), (std::vector<Requested>{{1, 2, s.backupFolder + "G2026-03-14-09-31-00"}}));
  // the mark goes with the job
  EXPECT_EQ(ListTexts(w)[1], "002");
  ASSERT_TRUE(JobSession::WaitForJobEnd(w));
  EXPECT_EQ(JobSession::LockWord(card, 1), 0);
  EXPECT_EQ(JobSession::LockWord(card, 2), 0);
  EXPECT_EQ(JobSession::LockWord(card, 3), fixtures::kLockManual);
  EXPECT_EQ(ListTexts(w), (std::vector<std::string>{"001", "002", "003 -Locked"}));
}

// The repair command (the tool box's and the Repair Video button's) keeps only the repairable groups
// ticked; the repaired recording plays again.
TEST(GroupJobs, RepairOfARepairableGroupGivesTheRecordingItsFrames) {
  platform::ScopedTimeZone zone("UTC0");
  JobSession s;
  const std::string card = s.MakeGroupedCard("card.img", {1, 1}, {}, {1});
  CDADADADlg& w = s.StartOn(card);
  ASSERT_EQ(ListTexts(w), (std::vector<std::string>{"001", "002 -Repairable"}));
  JobSession::Tick(w, {0, 1});
  w.StartRepair();  // the tool box's repair, through its host
  EXPECT_TRUE(s.chooserTitles.empty());  // a repair writes on the card only
  EXPECT_EQ(RequestsOf(w), (std::vector<Requested>{{1, 1, s.backupFolder + "G2026-03-14-09-31-00"}}));
  EXPECT_TRUE(w.m_bRepairRunning);
  ASSERT_TRUE(JobSession::WaitForJobEnd(w));
  EXPECT_FALSE(w.m_bRepairRunning);
  ASSERT_EQ(w.State().m_table.size(), 2u);
  EXPECT_FALSE(w.State().m_table[1].Repairable());
  EXPECT_GT(w.State().m_table[1].dDuration, 0);
  EXPECT_EQ(ListTexts(w), (std::vector<std::string>{"001", "002"}));
}

// Which commands open the backup dialog instead of starting a job, and in which mode.
TEST(GroupJobs, WithoutASuitableTickTheBackupDialogOpensInTheCommandsMode) {
  struct Case {
    const char* name;
    std::vector<int> ticks;
    void (CDADADADlg::*command)();
    const char* title;
  } cases[] = {
      {"save, nothing ticked", {}, &CDADADADlg::OnBnClickedSave, "BackUp"},
      {"save, only a repairable group", {1}, &CDADADADlg::OnBnClickedSave, "BackUp"},
      {"KML, nothing ticked", {}, &CDADADADlg::OnExportKml, "Output KML"},
      {"KML, only a repairable group", {1}, &CDADADADlg::OnExportKml, "Output KML"},
      {"delete, nothing ticked", {}, &CDADADADlg::OnDeleteGroups, "Delete"},
      {"unlock, nothing ticked", {}, &CDADADADlg::OnUnlock, "UnLock"},
      {"repair, only a plain group", {0}, &CDADADADlg::StartRepair, "Repair"},
      {"repair video, only a plain group", {0}, &CDADADADlg::OnRepairVideo, "Repair"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JobSession s;
    CDADADADlg& w = s.StartOn(s.MakeGroupedCard("card.img", {1, 1}, {}, {1}));
    JobSession::MakeCurrent(w, 1);
    JobSession::Tick(w, c.ticks);
    s.InBackupDialog([](toolbox::CBackUpDlg& dialog) { dialog.close(); });
    (w.*c.command)();
    EXPECT_EQ(s.backupTitles, std::vector<std::string>{c.title});
    EXPECT_TRUE(w.State().m_pJobRequests.empty() || RequestsOf(w).empty());
    EXPECT_FALSE(w.m_bJobRunning);
    // a dialog closed without a job leaves no mode behind for the next command
    EXPECT_FALSE(w.m_bDeleteMode || w.m_bUnlockMode || w.m_bKmlMode);
    EXPECT_TRUE(s.boxes.empty());
  }
}

// A job the engine does not start (here: a request without its output path, which it refuses)
// leaves the window as before the job, says so, and waits for nothing.
TEST(GroupJobs, AJobThatDoesNotStartPutsTheWindowBack) {
  JobSession s;
  CDADADADlg& w = s.StartOn(s.MakeGroupedCard("card.img", {2, 1}));
  w.NewJobRequests(1);
  EXPECT_FALSE(w.StartGroupJob(GroupJob::Delete, 1, 4.0));
  EXPECT_EQ(s.boxes, std::vector<std::string>{"The job could not be started."});
  EXPECT_FALSE(w.m_bJobRunning);
  EXPECT_FALSE(w.m_bDeleteMode);
  EXPECT_TRUE(w.State().m_pJobRequests.empty());
  for (int id : {int(IDC_OPEN), int(IDC_PLAY), int(IDC_SAVE), int(IDC_TOOLBOX)}) EXPECT_TRUE(w.Button(id)->isEnabled()) << id;
  EXPECT_TRUE(w.FileList()->isEnabled());
  EXPECT_TRUE(w.Grid()->isEnabled());
  EXPECT_EQ(w.State().m_table.size(), 3u);  // not reloaded
}

// A chosen folder the check after the chooser refuses (its path does not fit the settings file) ends
// the save with the check's message; nothing goes into the folder chosen before.
TEST(GroupJobs, SaveStopsWhenTheChosenFolderIsRefused) {
  JobSession s;
  const std::string deep = s.dir.File(std::string(200, 'a') + "/" + std::string(100, 'b'));
  std::filesystem::create_directories(deep);
  s.backupAnswer = deep;
  CDADADADlg& w = s.StartOn(s.MakeGroupedCard("card.img", {2, 1}));
  JobSession::Tick(w, {0});
  w.OnBnClickedSave();
  ASSERT_FALSE(s.boxes.empty());
  EXPECT_EQ(s.boxes.back(), "You haven't selected the default directory.\nThe backup task cannot be performed.");
  EXPECT_FALSE(w.m_bJobRunning);
  EXPECT_TRUE(w.State().m_pJobRequests.empty());
  EXPECT_TRUE(JobSession::FilesIn(s.backupFolder).empty());
  EXPECT_TRUE(w.Button(IDC_OPEN)->isEnabled());
}

// The grid goes to the first recording of the current recording's group, and playback goes on.
TEST(GroupJobs, DoubleClickPlaysTheCurrentGroup) {
  JobSession s;
  CDADADADlg& w = s.StartOn(s.MakeGroupedCard("card.img", {1, 3}));
  JobSession::MakeCurrent(w, 4);
  w.OnDblclkFileList();
  EXPECT_TRUE(PZ_IsPlaying(w.Player()));
  EXPECT_EQ(w.Grid()->GetFocusCell().row, 2);
  EXPECT_TRUE(w.FileList()->topLevelItem(1)->isSelected());
  EXPECT_TRUE(w.FileList()->isEnabled());
  w.OnBnClickedStop();
}

TEST(GroupJobs, DoubleClickWithoutACurrentRecordingPlaysNothing) {
  JobSession s;
  CDADADADlg& w = s.StartOn(s.MakeGroupedCard("card.img", {2, 1}));
  w.State().m_nCurFileRow = 0;
  w.OnDblclkFileList();
  EXPECT_TRUE(w.FileList()->isEnabled());
  EXPECT_FALSE(PZ_IsPlaying(w.Player()));
}

// The save runs on a card only: on dropped files the engine reports the failure, which puts the
// window back, and nothing is written.
TEST(GroupJobs, SaveOnDroppedFilesEndsInTheEnginesFailure) {
  JobSession s;
  s.UseImages({});
  std::vector<std::string> files;
  for (const char* name : {"a.avi", "b.avi"}) {
    files.push_back(s.dir.File(name));
    ASSERT_EQ(std::system((std::string(KRB_TOOLS_DIR) + "/mkcard avi " + files.back() + " --frames 20 >/dev/null").c_str()), 0);
  }
  platform::WritePrivateProfileString(kSectionFolderPath, kKeyPath, s.backupFolder, GetIniPath());
  CDADADADlg& w = s.Start();
  w.m_nJobStartPauseMs = 0;
  w.OnDropFiles(files);
  ASSERT_EQ(w.State().m_cSourceKind, kSourceList);
  ASSERT_GE(w.FileList()->GetItemCount(), 1);
  JobSession::Tick(w, {0});
  w.OnBnClickedSave();
  EXPECT_TRUE(w.m_bJobRunning);
  ASSERT_TRUE(JobSession::WaitForJobEnd(w));
  // the failure of a job that needs a card (-9) is shown as the card-locked text
  EXPECT_EQ(s.boxes, std::vector<std::string>{"Please make sure your SD Card is UNLocked !!"});
  EXPECT_TRUE(w.Button(IDC_OPEN)->isEnabled());
  EXPECT_TRUE(w.FileList()->isEnabled());
  EXPECT_TRUE(JobSession::FilesIn(s.backupFolder).empty());
}
