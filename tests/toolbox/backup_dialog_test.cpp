// The backup dialog made for each job over a viewer state and a host standing in for the main window:
// what it lists and how it is labelled, its end without a current group, the requests it places in
// the state and the job it asks the host to start.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <filesystem>

#include "controls/list/CColorListCtrl.h"
#include "platform/TimeZone.h"
#include "toolbox/CBackUpDlg.h"
#include "toolbox/ToolBoxRig.h"
#include "viewer/jobs/GroupRequests.h"

using namespace toolboxtest;
using toolbox::CBackUpDlg;
using viewer::GroupJob;

namespace {

// Group 0: rows 0 (locked) and 1; group 1: row 2 (repairable); 2026-03-14 09:30:00 UTC on, a minute
// apart, each a minute long.
void FillTable(viewer::ViewerState& state) {
  state.m_table.clear();
  const int groups[] = {0, 0, 1};
  for (int i = 0; i < 3; ++i) {
    viewer::GridFileInfo row;
    row.nGroup = groups[i];
    row.tStart = 1773480600 + 60 * i;
    row.tEnd = row.tStart + 60;
    row.tChainStart = row.tStart;
    row.tChainEnd = row.tEnd;
    row.wSizeMB = uint16_t(10 * (i + 1));
    state.m_table.push_back(row);
  }
  state.m_table[0].byTrigger = viewer::kLockMask;
  state.m_table[2].byRepairable = 1;
  state.m_nCurGroup = 0;
  state.m_settings.folder = "/out";
}

// Runs the dialog modally; step works in it once it is shown.
int RunDialog(CBackUpDlg& dialog, const std::function<void(CBackUpDlg&)>& step) {
  QTimer::singleShot(0, &dialog, [&] {
    if (dialog.isVisible()) step(dialog);
  });
  return dialog.DoModal();
}

std::vector<int> TableRows(const CBackUpDlg& d) {
  std::vector<int> rows;
  for (int i = 0; i < d.VideoList()->GetItemCount(); ++i) rows.push_back(d.TableRowOf(i));
  return rows;
}

}  // namespace

TEST(BackupDialogWithHost, EachJobListsItsRowsUnderItsOwnTitle) {
  platform::ScopedTimeZone zone("UTC0");
  struct Case {
    GroupJob job;
    const char* title;
    std::vector<int> rows;
    bool sizeShown;
  } cases[] = {
      {GroupJob::Save, "BackUp", {0, 1}, true},   {GroupJob::Delete, "Delete", {0, 1}, true},
      {GroupJob::Unlock, "UnLock", {0}, true},    {GroupJob::Kml, "Output KML", {0, 1}, false},
      {GroupJob::Repair, "Repair", {2}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    ToolBoxRig rig;
    FillTable(rig.state);
    CBackUpDlg dialog(c.job, rig.state, rig.host);
    std::vector<int> rows;
    std::string title, action;
    bool sizeShown = false;
    RunDialog(dialog, [&](CBackUpDlg& d) {
      rows = TableRows(d);
      title = d.windowTitle().toStdString();
      action = d.ActionButton()->text().toStdString();
      sizeShown = d.SizeText()->isVisible();
      d.close();
    });
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(title, c.title);
    if (c.job != GroupJob::Save) EXPECT_EQ(action, c.title) << "the action is named as the job";
    EXPECT_EQ(sizeShown, c.sizeShown);
    EXPECT_TRUE(rig.host.jobs.empty()) << "closed without a job";
    EXPECT_TRUE(rig.boxes.empty());
  }
}

TEST(BackupDialogWithHost, WithoutACurrentGroupItEndsAtOnce) {
  for (const GroupJob job : {GroupJob::Save, GroupJob::Repair}) {
    ToolBoxRig rig;
    FillTable(rig.state);
    rig.state.m_nCurGroup = -1;
    CBackUpDlg dialog(job, rig.state, rig.host);
    EXPECT_EQ(dialog.DoModal(), QDialog::Accepted);
    // the repair lists the table's repairable rows and so warns of nothing
    EXPECT_EQ(rig.Texts(), job == GroupJob::Repair ? std::vector<std::string>{} : std::vector<std::string>{rig.S(303)});
  }
}

// The action places the requests in the state and asks the host for the dialog's own job; a delete
// of a locked recording asks first.
TEST(BackupDialogWithHost, TheActionStartsTheDialogsJobThroughTheHost) {
  platform::ScopedTimeZone zone("UTC0");
  struct Case {
    GroupJob job;
    int answer;  // to the question about locked recordings
    bool started;
    int requests;
    const char* jobPath;
  } cases[] = {
      {GroupJob::Save, controls::IDOK, true, 1, "/out/20260314_093000"},
      {GroupJob::Kml, controls::IDOK, true, 1, "/out/20260314_093000"},
      {GroupJob::Delete, controls::IDOK, true, 1, "/out/20260314_093000"},
      {GroupJob::Delete, controls::IDCANCEL, false, 0, ""},
  };
  for (const Case& c : cases) {
    ToolBoxRig rig;
    rig.okCancelAnswer = c.answer;
    FillTable(rig.state);
    rig.state.m_nReselectRow = 1;
    CBackUpDlg dialog(c.job, rig.state, rig.host);
    bool stillOpen = false;
    RunDialog(dialog, [&](CBackUpDlg& d) {
      d.VideoList()->SetCheck(0, true);
      d.VideoList()->SetCheck(1, true);
      d.ActionButton()->click();
      stillOpen = d.isVisible();
      if (stillOpen) d.close();
    });
    ASSERT_EQ(rig.host.jobs.size(), c.started ? 1u : 0u) << int(c.job);
    EXPECT_EQ(stillOpen, !c.started);
    if (!c.started) continue;
    const JobStart& start = rig.host.jobs[0];
    EXPECT_EQ(start.job, c.job);
    EXPECT_EQ(start.requestCount, c.requests);
    EXPECT_DOUBLE_EQ(start.total, 120);
    ASSERT_GE(start.requests.size(), 1u);
    EXPECT_EQ(start.requests[0].first, 0u);
    EXPECT_EQ(start.requests[0].count, 2);
    EXPECT_EQ(rig.state.m_strJobPath, c.jobPath);
    EXPECT_EQ(rig.state.m_nReselectRow, -1) << "both rows at or before the row to play went";
    EXPECT_EQ(rig.Texts().size(), c.job == GroupJob::Delete ? 1u : 0u);
  }
}

// The repair asks the host for a repair with one request per ticked recording, its row kept.
TEST(BackupDialogWithHost, TheRepairAsksForOneRequestARecording) {
  platform::ScopedTimeZone zone("UTC0");
  ToolBoxRig rig;
  FillTable(rig.state);
  rig.state.m_table[1].byRepairable = 1;
  rig.host.startSucceeds = false;
  CBackUpDlg dialog(GroupJob::Repair, rig.state, rig.host);
  RunDialog(dialog, [&](CBackUpDlg& d) {
    d.SelectShown()->click();
    d.ActionButton()->click();
  });
  ASSERT_EQ(rig.host.jobs.size(), 1u);
  EXPECT_EQ(rig.host.jobs[0].job, GroupJob::Repair);
  ASSERT_EQ(rig.host.jobs[0].requestCount, 2);
  EXPECT_EQ(rig.host.jobs[0].requests[0].row, 1u);
  EXPECT_EQ(rig.host.jobs[0].requests[1].row, 2u);
  EXPECT_EQ(RequestPath(rig.host.jobs[0].requests[1]), "/out/20260314_093200");
  EXPECT_EQ(rig.state.m_nReselectRow, 0) << "a repair moves no row";
}
