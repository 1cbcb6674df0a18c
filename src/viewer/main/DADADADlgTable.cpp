// The table of recordings: built on the wait dialog's worker from the player's list and handed to the
// UI thread, shown in the file grid (a row per recording) and the file list (a row per group), the
// current row followed in both, the clicks that open a recording, and the rebuild after a job.
#include <QCoreApplication>
#include <QScrollBar>
#include <atomic>

#include "controls/list/CColorListCtrl.h"
#include "controls/misc/CTextProgressCtrl.h"
#include "controls/skin/CVxSkinButton.h"
#include "controls/slider/CBitmapSlider.h"
#include "controls/message/QtMessageTarget.h"
#include "controls/wait/CWaitDialog.h"
#include "controls/wait/ScopedInputBlock.h"
#include "engine/ctrl/EngineMessages.h"
#include "engine/pz/PZ.h"
#include "platform/Trace.h"
#include "viewer/grid/CGridCtrl.h"
#include "toolbox/gsensor/CGSensor.h"
#include "viewer/lang/TextIds.h"
#include "viewer/main/CDADADADlg.h"
#include "viewer/table/GridTexts.h"

namespace viewer {
namespace {

constexpr int kWaitEndPosition = 100;
constexpr QSize kWaitDialogSize(450, 200);
constexpr unsigned kNormalSpeed = 4;
// The grid's visible rows: its height less the header, in rows of 24 pixels.
constexpr int kGridHeaderPixels = 23;
// The hidden orientation's column widths.
constexpr int kHiddenFirstColumn = 44;
// Fewer than ten recordings share this width, so four get 200 pixels each. From ten on each gets
// the fixed 80, which at ten comes to the same total of 800.
constexpr int kHiddenSpreadWidth = 800;
constexpr int kHiddenColumn = 80;
constexpr int kHiddenSpreadBelow = 10;
constexpr int kScrollBarWidth = 17;
// The widths add up to 900 and are scaled to the grid's real width in SetGridDate.
constexpr int kVerticalWidths[kGridColumns] = {100, 100, 100, 110, 100, 130, 130, 130};

}  // namespace

// What the worker and the UI thread share for one build: the window and its handle (taken on the UI
// thread: the worker touches nothing of Qt), the source kind read before it began, and the text of a
// failure.
struct TableBuildJob {
  CDADADADlg* window;
  platform::HWND target;
  char sourceKind;
  // Written by the worker and read by the UI thread after the wait ends; zero means there is no
  // failure to report.
  std::atomic<uint32_t> failText{0};
};

// The build, on the worker: it reads the player's list and touches nothing of the window; the table
// travels to the UI thread as the payload of a sent message, which the UI thread serves while it
// waits in the wait dialog.
int CDADADADlg::BuildFileTable(TableBuildJob& job) {
  int status = 0;
  const PZFileInfo* info = nullptr;
  if (job.sourceKind == kSourceCard || job.sourceKind == kSourceList || job.sourceKind == kSourceFile)
    info = PZ_GetFirstFileInfo(m_pPlayer, &status);
  // An unformatted source is named as such; any other missing first entry, including a source kind
  // that was not read, counts as no video.
  if (status == kListNotFormatted || !info) {
    job.failText = status == kListNotFormatted ? text::kNotFormatted : text::kNoVideo;
    return 0;
  }
  FileTableBuilder builder;
  for (; info; info = PZ_GetNextFileInfo(m_pPlayer, info)) builder.Enter(*info);
  auto delivered = platform::SendMessage(job.target, WM_FILE_TABLE_BUILT, 0, 0, [] { return false; },
                                         platform::MakePayload(builder.Finish()));
  // An undelivered or refused table also gives 0, but leaves failText at zero, so RunTableBuild
  // shows no warning for it.
  return delivered && *delivered ? 1 : 0;
}

// Runs BuildFileTable behind the wait dialog and returns its result: 1 when the table was taken
// over, 0 on failure or when a build is already running. The grid is filled again in both finished
// cases.
int CDADADADlg::RunTableBuild() {
  // the wait dialog's loop serves messages, so a build may be asked for from inside one
  if (m_bTableBuilding) return 0;
  m_bJobRunning = false;
  controls::CVxSkinButton* toolbox = Button(IDC_TOOLBOX);
  // The toolbox button gets its earlier state back afterwards, so a build does not enable it for a
  // source that had it disabled.
  const bool toolboxEnabled = toolbox->isEnabled();
  toolbox->setEnabled(false);
  // Handle and source kind are read here on the UI thread. The job lives in this stack frame and
  // the worker works on its address while Run waits.
  TableBuildJob job{this, controls::TargetOf(this), m_state.m_cSourceKind};
  int result = 0;
  {
    // the worker's sent table must still be served: input is blocked, not the message loop
    controls::ScopedInputBlock noInput(this);
    m_bTableBuilding = true;
    controls::CWaitDialog wait;
    wait.RequestCentreOver(this, kWaitDialogSize);
    result = wait.Run(
        [](controls::CWaitDialog& dialog) {
          auto* build = static_cast<TableBuildJob*>(dialog.GetParam());
          dialog.SetResult(build->window->BuildFileTable(*build));
          return 0;
        },
        &job, kWaitEndPosition, false);
    m_bTableBuilding = false;
  }
  toolbox->setEnabled(toolboxEnabled);
  // A removal handled during the wait would empty the table under the build, so it is only
  // remembered in the flag and posted from here.
  if (m_bCardRemovedDuringBuild) {
    // handled once the caller's own step has ended, as if it had come just after the build
    m_bCardRemovedDuringBuild = false;
    platform::PostMessage(job.target, WM_CARD_REMOVED, 0, 0);
  }
  if (result == 0 && job.failText != 0) {
    m_strSourcePath.clear();
    ShowWarning(job.failText);
  }
  // Fills the grid from m_table and m_nLastFileIdx as they now stand, so a failed build shows
  // whatever rows are left there.
  SetGridDate();
  return result;
}

// Puts a finished table into the window's state and fills the file list; the grid follows later
// through SetGridDate. The serial goes up here, in EmptyTable and in CloseSource, so work begun
// for an earlier table can be told apart.
void CDADADADlg::TakeBuiltTable(FileTable table) {
  ++m_state.m_nSourceSerial;
  m_state.m_table = std::move(table.rows);
  m_list->DeleteAllItems();
  // One item per group, inserted in order. Other methods use a recording's nGroup directly as the
  // item's index, so this order must be kept.
  for (size_t g = 0; g < table.groups.size(); ++g) {
    const FileListRow& group = table.groups[g];
    int row = m_list->InsertItem(int(g), QString::fromStdString(group.texts[kColumnId]), group.image);
    for (int c = kColumnResolution; c < kListColumns; ++c)
      m_list->SetItemText(row, c, QString::fromStdString(group.texts[c]));
  }
  m_position->Enable(true);
  m_volume->Enable(true);
  // The current row counts from 1, as the grid does with its header in row 0, while m_nLastFileIdx
  // counts from 0. Three recordings give rows 1 to 3 and a last index of 2.
  m_state.m_nCurFileRow = 1;
  m_nLastFileIdx = int(m_state.m_table.size()) - 1;
  if (!m_state.m_table.empty()) {
    m_strDate = FormatLocalTime(m_state.m_table[0].tStart, "%Y/%m/%d");
    m_strTime = FormatLocalTime(m_state.m_table[0].tStart, "%H:%M:%S");
  }
}

// A last index of -1, row 0 and group -1 together stand for no source. SetGridDate then draws only
// the header, and UiStateAfterJob picks the closed state.
void CDADADADlg::EmptyTable() {
  ++m_state.m_nSourceSerial;
  m_nLastFileIdx = -1;
  m_state.m_nCurFileRow = 0;
  m_state.m_nCurGroup = -1;
  m_state.m_table.clear();
  m_list->DeleteAllItems();
  m_list->update();
  m_grid->DeleteAllItems();
  m_grid->Refresh();
}

// Builds the whole grid anew from m_table. The number of recordings comes from m_nLastFileIdx and
// is used to index the table, so the two must be changed together.
void CDADADADlg::SetGridDate() {
  KRB_TRACE("CDADADADlg::SetGridDate()");
  m_grid->DeleteAllItems();
  m_grid->setEnabled(false);
  m_grid->EnableSelection(false);
  m_grid->SetTrackFocusCell(false);
  m_grid->SetAutoSizeStyle(GVS_BOTH);
  m_grid->SetEditable(false);
  m_grid->EnableDragAndDrop(false);
  m_grid->SetRowResize(false);
  m_grid->SetColumnResize(false);
  const int recordings = m_nLastFileIdx + 1;
  const bool live = m_bGridVertical;
  // the live grid: a row per recording; the hidden one: a row per field, a column per recording
  const int rows = live ? recordings + 1 : kGridColumns;
  // With three recordings the live grid has four rows, the header included; the hidden one has
  // four columns, the first holding the field names.
  const int columns = live ? kGridColumns : recordings + 1;
  m_grid->SetRowCount(rows);
  m_grid->SetColumnCount(columns);
  m_grid->SetFixedRowCount(1);
  m_grid->SetFixedColumnCount(live ? 0 : 1);

  if (live) {
    // A visible scroll bar is added back, so the result does not depend on whether it is shown.
    const int w = m_grid->viewport()->width() + (m_grid->verticalScrollBar()->isVisible() ? m_grid->verticalScrollBar()->width() : 0);
    const int s = m_grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Whole-number scaling for the real scroll bar width: with w 917 and s 17 a column of 130
    // stays 130, and with s 10 it becomes 907 * 130 / 900, which is 131.
    for (int c = 0; c < kGridColumns; ++c) m_grid->SetColumnWidth(c, (w - s) * kVerticalWidths[c] / (w - kScrollBarWidth));
  } else {
    m_grid->SetColumnWidth(0, kHiddenFirstColumn);
    for (int c = 1; c < columns; ++c)
      m_grid->SetColumnWidth(c, recordings < kHiddenSpreadBelow ? kHiddenSpreadWidth / std::max(recordings, 1) : kHiddenColumn);
  }

  const GridTexts header = GridHeaderTexts();
  int numberInGroup = 1;
  // Row 0 keeps the header's texts and look; row r shows the recording at index r - 1.
  for (int r = 0; r <= recordings; ++r) {
    GridTexts texts = header;
    GridRowLook look{kGridHeaderBackground, kGridHeaderText, -1};
    if (r > 0) {
      const GridFileInfo& row = m_state.m_table[size_t(r - 1)];
      texts = GridRowTexts(row, numberInGroup);
      look = LookOfRow(row);
      if (!live) look.text = kGridHiddenText;
      // As r counts from 1, index r is already the next recording. Groups 0, 0, 1 therefore number
      // their rows 1, 2, 1, and the bound keeps the last row from reading past the table.
      const bool sameGroupNext = r < recordings && m_state.m_table[size_t(r)].nGroup == row.nGroup;
      numberInGroup = sameGroupNext ? numberInGroup + 1 : 1;
      if (!live) texts[1] = FormatLocalTime(row.tStart, " %H:%M:%S ");
    }
    for (int c = 0; c < kGridColumns; ++c) {
      // The hidden orientation is the same table with rows and columns exchanged, so one loop
      // serves both.
      const int gridRow = live ? r : c, gridColumn = live ? c : r;
      m_grid->SetItemText(gridRow, gridColumn, QString::fromStdString(texts[size_t(c)]));
      m_grid->SetItemBkColour(gridRow, gridColumn, look.background);
      m_grid->SetItemFgColour(gridRow, gridColumn, look.text);
      if (look.image >= 0 && c == 0) m_grid->SetItemImage(gridRow, gridColumn, look.image);
    }
    if (live) m_grid->SetRowHeight(r, r == 0 ? kGridHeaderHeight : kGridRowHeight);
  }
  m_grid->SetGridLineColor(kGridLineColour);
  m_grid->Refresh();
  // Focus and mark go to the first recording, whatever the current row is. A caller that wants
  // another row moves them afterwards, as OnJobFinished does after a delete.
  if (recordings > 0) {
    m_grid->SetFocusCell(1, 1);
    m_grid->SetMarkCell(1, 1);
    if (QTreeWidgetItem* first = m_list->topLevelItem(0)) {
      m_list->setCurrentItem(first);
      first->setSelected(true);
    }
    m_list->setFocus();
    m_state.m_nCurGroup = m_state.m_nCurFileRow > 0 ? m_state.m_table[size_t(m_state.m_nCurFileRow - 1)].nGroup : -1;
  }
  m_grid->setEnabled(true);
}

// Returns -1 without a valid current row. The list has no item at -1 and gives null, which is why
// callers test the item rather than the group.
int CDADADADlg::CurrentGroup() const {
  if (m_state.m_nCurFileRow < 1 || m_state.m_nCurFileRow > int(m_state.m_table.size())) return -1;
  return m_state.m_table[size_t(m_state.m_nCurFileRow - 1)].nGroup;
}

// Makes a row, counted from 1, the current one and moves the list's selection to its group. It
// neither opens the recording nor moves the grid's focus. With no source, or a row outside the
// table, nothing changes.
void CDADADADlg::CheckGridFileIndx(int row) {
  KRB_TRACE("CDADADADlg::CheckGridFileIndx");
  if (m_state.m_nCurFileRow == 0 || row < 1 || row > int(m_state.m_table.size())) return;
  // The old group must be deselected before the row changes, because CurrentGroup works from
  // m_nCurFileRow.
  if (QTreeWidgetItem* old = m_list->topLevelItem(CurrentGroup())) old->setSelected(false);
  m_state.m_nCurFileRow = row;
  if (QTreeWidgetItem* item = m_list->topLevelItem(CurrentGroup())) {
    m_list->setCurrentItem(item);
    item->setSelected(true);
  }
}

// Scrolls the grid towards a row. For the focus the row is an index from 0, and the added 1 skips
// the header.
void CDADADADlg::UpdateGridScroll(int row, bool setFocus) {
  KRB_TRACE("CDADADADlg::UpdateGridScroll");
  if (setFocus) {
    m_grid->SetFocusCell(row + 1, 1);
    m_grid->SetMarkCell(row + 1, 1);
  }
  if (row == 0) {
    m_grid->SetScrollPos32(SB_VERT, 0, false);
    m_grid->SendVScroll(SB_LINEDOWN);
    m_grid->SendVScroll(SB_LINEUP);
  } else if (row > 0) {
    // Only whole rows count: with rows of 24 pixels, a grid 263 pixels high shows (263 - 23) / 24
    // = 10.
    const int visible = (m_grid->height() - kGridHeaderPixels) / kGridRowHeight;
    const int over = row - visible;
    if (over > 0) {
      const int top = m_grid->GetScrollPos32(SB_VERT) / kGridRowHeight;
      // With 10 visible rows and row 15, over is 5. A top row from 6 to 14 already shows the row
      // and the position is kept; otherwise the grid scrolls to 5 rows and one line further.
      if (!(over < top && top <= row - 1)) {
        m_grid->SetScrollPos32(SB_VERT, over * kGridRowHeight, false);
        m_grid->SendVScroll(SB_LINEDOWN);
      }
    }
  }
  m_grid->Refresh();
}

// Brings list and grid to the current recording or, with advance, to the one after it. It moves
// only the row and the focus; opening the recording is left to the caller.
void CDADADADlg::UpdateFileFocus(bool advance) {
  KRB_TRACE("CDADADADlg::UpdateFileFocus");
  if (m_state.m_nCurFileRow < 1) return;
  m_state.m_nCurGroup = CurrentGroup();
  if (QTreeWidgetItem* old = m_list->topLevelItem(m_state.m_nCurGroup)) old->setSelected(false);
  // The current row counts from 1, so the same number is the index of the next recording.
  const size_t next = size_t(m_state.m_nCurFileRow);  // the next row's index
  int group = advance && next < m_state.m_table.size() ? m_state.m_table[next].nGroup : m_state.m_nCurGroup;
  if (QTreeWidgetItem* item = m_list->topLevelItem(group)) {
    m_list->setCurrentItem(item);
    item->setSelected(true);
    m_list->scrollToItem(item);
  }
  m_list->setFocus();
  // The map is told only when the next recording starts another group. This compares with the old
  // group, so it has to come before the row is advanced.
  if (advance && m_pGoogleMap && next < m_state.m_table.size() && m_state.m_table[next].nGroup != m_state.m_nCurGroup)
    m_pGoogleMap->SetStatusSetMark();
  if (advance) m_state.m_nCurFileRow += 1;
  UpdateGridScroll(m_state.m_nCurFileRow, false);
  const int gridRows = m_grid->GetRowCount();
  // Wraps past the end: five recordings make six grid rows, so row 6 becomes 6 % 5 = 1. Row 5 is
  // below 6 and is left alone.
  if (m_state.m_nCurFileRow >= gridRows && gridRows >= 2) m_state.m_nCurFileRow %= (gridRows - 1);
  m_grid->SetFocusCell(m_state.m_nCurFileRow, 1);
  m_grid->SetMarkCell(m_state.m_nCurFileRow, 1);
  m_grid->viewport()->update();
}

// Serves the queued events with the flag raised, so handlers can tell them from later ones. These
// events may change the window's state, and callers look up the current group again afterwards.
void CDADADADlg::PumpDroppingPlayNext() {
  m_bDroppingPlayNext = true;
  QCoreApplication::processEvents();
  m_bDroppingPlayNext = false;
}

// Opens the recording of m_nCurFileRow, so CheckGridFileIndx has to run first. PlayIndex counts
// from 0, hence the minus 1.
void CDADADADlg::OpenRowOfFocus(bool stopFirst) {
  PZ_SetSpeed(m_pPlayer, kNormalSpeed);
  if (controls::CVxSkinButton* snapshot = Button(IDC_SNAPSHOT)) snapshot->setEnabled(true);
  m_position->SetPos(0);
  if (stopFirst) {
    PZ_Stop(m_pPlayer);
    m_bPaused = true;
    UpdatePlayButton();
  }
  m_view[0]->update();
  PlayIndex(m_state.m_nCurFileRow - 1);
}

// Opens the recording under the grid's focus and returns 1, or returns 0 when there is none, the
// header is selected or the row equals previousRow. A running repeat is ended in either case.
int CDADADADlg::SelectAndOpen(bool stopFirst, int previousRow) {
  if (m_bRepeat) {
    m_bRepeat = false;
    PZ_SetRepeat(m_pPlayer, -1, unsigned(-1));
  }
  const int focusRow = m_grid->GetFocusCell().row;
  if (m_state.m_table.empty() || m_bGridHeaderSel || focusRow < 1 || focusRow > int(m_state.m_table.size()) || focusRow == previousRow)
    return 0;
  CheckGridFileIndx(focusRow);
  m_bGridHeaderSel = false;
  ResetSideWindowsForOpening();
  // List and grid take no clicks while the recording opens, so a second opening cannot start from
  // them. They are enabled again before the queued events are served.
  m_grid->setEnabled(false);
  m_list->setEnabled(false);
  if (m_state.m_cSourceKind == kSourceCard || m_state.m_cSourceKind == kSourceList) OpenRowOfFocus(stopFirst);
  m_grid->setEnabled(true);
  m_list->setEnabled(true);
  if (m_state.m_cSourceKind == kSourceCard || m_state.m_cSourceKind == kSourceList) PumpDroppingPlayNext();
  m_state.m_nCurGroup = CurrentGroup();
  if (QTreeWidgetItem* item = m_list->topLevelItem(m_state.m_nCurGroup)) m_list->scrollToItem(item);
  m_grid->viewport()->update();
  m_grid->setFocus();
  const GridFileInfo& row = m_state.m_table[size_t(m_state.m_nCurFileRow - 1)];
  m_strDate = FormatLocalTime(row.tStart, "%Y/%m/%d");
  m_strTime = FormatLocalTime(row.tStart, "%H:%M:%S");
  m_info->update();
  return 1;
}

void CDADADADlg::OnLButtonDownGrid() {
  KRB_TRACE("CDADADADlg::OnLButtonDownGrid");
  // Passing the current row makes a click on it do nothing, and the graph and map are told of a
  // start only when a recording was opened.
  if (!SelectAndOpen(true, m_state.m_nCurFileRow)) return;
  if (m_pGSensor) m_pGSensor->OnPlayStart();
  if (m_pGoogleMap) m_pGoogleMap->OnPlayStart();
}

void CDADADADlg::OnLDButtonDownGrid() {
  KRB_TRACE("CDADADADlg::OnLDButtonDownGrid");
  const int focusRow = m_grid->GetFocusCell().row;
  // SelectAndOpen makes the same checks, but they are needed here first, or a double click on the
  // header would still press Play.
  if (m_state.m_table.empty() || m_bGridHeaderSel || focusRow < 1 || focusRow > int(m_state.m_table.size())) return;
  m_bPlayWanted = true;
  OnBnClickedPlay();
  // On the row that is already current this returns 0, and the double click has only pressed Play.
  if (SelectAndOpen(true, m_state.m_nCurFileRow)) {
    m_state.m_nCurGroup = CurrentGroup();
    if (QTreeWidgetItem* item = m_list->topLevelItem(m_state.m_nCurGroup)) m_list->scrollToItem(item);
  }
}

// Goes to the first recording of the current group and opens it if it was not already the current
// one. If the group covers rows 4 to 6 and row 6 is current, row 4 is opened.
void CDADADADlg::OnClickFileList() {
  if (m_bRepeat) {
    m_bRepeat = false;
    PZ_SetRepeat(m_pPlayer, -1, unsigned(-1));
  }
  const int group = CurrentGroup();
  if (group < 0 || group >= m_list->GetItemCount()) return;
  const int first = FirstRowOfGroup(m_state.m_table, group);
  if (first < 0) return;
  const int previous = m_state.m_nCurFileRow;
  // FirstRowOfGroup counts from 0, as UpdateGridScroll expects; CheckGridFileIndx counts from 1,
  // hence the plus 1 in its call.
  UpdateGridScroll(first, true);
  CheckGridFileIndx(first + 1);
  if (m_state.m_nCurFileRow != previous) {
    ResetSideWindowsForOpening();
    m_list->setEnabled(false);
    m_grid->setEnabled(false);
    if (m_state.m_cSourceKind == kSourceCard || m_state.m_cSourceKind == kSourceList) {
      PZ_SetSpeed(m_pPlayer, kNormalSpeed);
      if (controls::CVxSkinButton* snapshot = Button(IDC_SNAPSHOT)) snapshot->setEnabled(true);
      m_position->SetPos(0);
      PZ_Stop(m_pPlayer);
      PZ_Seek(m_pPlayer, 0);
      PlayIndex(m_state.m_nCurFileRow - 1);
      m_bPlayWanted = true;
      UpdatePlayButton();
      // Enabled before the pump, as in SelectAndOpen. The same calls after this block serve the
      // paths that did not come through here.
      m_grid->setEnabled(true);
      m_list->setEnabled(true);
      PumpDroppingPlayNext();
    }
  }
  m_list->setEnabled(true);
  m_grid->setEnabled(true);
  if (QTreeWidgetItem* item = m_list->topLevelItem(CurrentGroup())) {
    m_list->setCurrentItem(item);
    item->setSelected(true);
  }
  m_list->setFocus();
  m_grid->viewport()->update();
  m_grid->setFocus();
}

void CDADADADlg::OnCheckAllGroups() {
  const bool checked = m_checkAll.GetCheck(this) != 0;
  for (int g = 0; g < m_list->GetItemCount(); ++g) m_list->SetCheck(g, checked);
  GetCheckedSize();  // the check label's text hook draws nothing
}

void CDADADADlg::OnFileListItemChanged() { GetCheckedSize(); }

// Adds up the sizes of the checked groups as whole megabytes, dropping the fraction: 12.9 gives
// "12MB". Without groups the text is "?MB".
std::string CDADADADlg::GetCheckedSize() const {
  const int groups = m_list->GetItemCount();
  if (groups == 0) return "?MB";
  // SumGroups works on a copy, so this const method leaves the window's table as it is.
  std::vector<GridFileInfo> rows = m_state.m_table;
  std::vector<double> lengths, sizes;
  SumGroups(rows, size_t(groups), lengths, sizes);
  double total = 0;
  for (int g = 0; g < groups; ++g)
    if (m_list->GetCheck(g)) total += sizes[size_t(g)];
  return std::to_string(int(total)) + "MB";
}

// Ends a job. Delete, unlock and repair have changed the recordings, so the list is loaded and the
// table built again; other jobs keep the table and only get their controls back.
void CDADADADlg::OnJobFinished() {
  if (m_pGSensor) {
    m_pGSensor->ResetDataReady();
    m_bGraphDataReady = false;
  }
  ResetAfterJob();
  if (m_bKmlMode && m_state.m_cSourceKind != kSourceCard)
    if (QWidget* save = Button(IDC_SAVE)) save->setEnabled(false);
  m_bKmlMode = false;
  // Kept aside because the mode flags are cleared before the rebuild, while the choice of the row
  // to open comes after it.
  const bool deleted = m_bDeleteMode;
  if (m_bDeleteMode || m_bUnlockMode || m_bRepairRunning) {
    // Table, row and last index are emptied together before the rebuild, so a failed build leaves
    // an empty grid instead of the old rows.
    m_state.m_table.clear();
    m_strSourcePath.clear();
    update();
    m_state.m_nCurFileRow = 0;
    m_bGridHeaderSel = false;
    m_nLastFileIdx = -1;
    m_list->DeleteAllItems();
    m_bDeleteMode = m_bUnlockMode = m_bRepairRunning = false;
    PZ_LoadFileEntry();
    PZ_Close(m_pPlayer);
    if (m_state.m_cSourceKind == kSourceFile) m_nFileCount = PZ_LoadFile(m_pPlayer, m_state.m_strFilePath);
    else if (m_state.m_cSourceKind == kSourceList) m_nFileCount = PZ_LoadFileListSorted(m_pPlayer, m_state.m_pathList);
    else m_nFileCount = PZ_LoadFileList(m_pPlayer, nullptr);
    // Nothing is left to show, for example after the last recording was deleted, so the window
    // goes the way of a removed card.
    if (m_nFileCount < 1) {
      OnCardRemoved();
      return;
    }
    RunTableBuild();
    if (deleted) {
      // The row wanted after a delete may no longer exist: with 7 wanted and five recordings left,
      // index 4 is opened.
      const int row = std::clamp(m_state.m_nReselectRow, 0, std::max(m_nFileCount - 1, 0));
      UpdateGridScroll(row, true);
      CheckGridFileIndx(row + 1);
      PlayIndex(row);
      // Repeated after PlayIndex so that the list ends on this recording even if opening it moved
      // the current row.
      CheckGridFileIndx(row + 1);
      m_state.m_nCurGroup = CurrentGroup();
      if (QTreeWidgetItem* item = m_list->topLevelItem(m_state.m_nCurGroup)) m_list->scrollToItem(item);
      m_state.m_nReselectRow = 0;
    } else {
      PlayIndex(0);
    }
  }
  // RunTableBuild has already lowered the flag when the list was rebuilt; this covers the jobs
  // that skip the rebuild.
  m_bJobRunning = false;
}

}  // namespace viewer
