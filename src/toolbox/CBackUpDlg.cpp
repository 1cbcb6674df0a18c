/*
 * Builds a modal dialog from a template, fills its list from the viewer's file table and turns the
 * ticked rows into one group job. Control runs from the constructor, which only creates and
 * connects widgets, through DoModal and OnInitDialog, which set texts and rows for the job, to
 * OnSaveFile, which plans the requests and hands them to the host. Two vectors run parallel to the
 * list rows, one with table rows and one with sizes, so they are rebuilt whenever the list is. The
 * table belongs to the shared viewer state and can change while the dialog is open, which is why
 * the source serial is compared before rows are used.
 */
#include "toolbox/CBackUpDlg.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include "controls/dialog/CDlgFontHelper.h"
#include "controls/dialog/DialogPlacement.h"
#include "controls/fonts/CaptionFit.h"
#include "controls/dialog/MessageBox.h"
#include "controls/dialog/Window.h"
#include "controls/list/CColorListCtrl.h"
#include "controls/message/WindowMessages.h"
#include "controls/misc/CTextProgressCtrl.h"
#include "controls/skin/SkinResources.h"
#include "storage/cardwriter/UiServices.h"
#include "toolbox/ToolBoxHost.h"
#include "viewer/app/CDADADAApp.h"
#include "viewer/jobs/BackupRequests.h"
#include "viewer/lang/TextIds.h"
#include "viewer/settings/SettingsFile.h"
#include "viewer/state/ViewerState.h"
#include "viewer/table/FileTable.h"

namespace toolbox {
namespace {

using namespace controls;

constexpr uint32_t kChild = WS_CHILD | WS_VISIBLE;
constexpr unsigned kProgramIcon = 133;
constexpr unsigned kListImages = 165;
// Indexes into the image strip loaded by PrepareVideoList. FillList gives a locked recording the
// second one, except in repair mode, where each row gets the plain one.
constexpr int kImagePlain = 0;
constexpr int kImageLocked = 1;

// Texts of the string table.
constexpr uint32_t kTextCaption = 421;          // "BackUp"
constexpr uint32_t kTextSaveFile = 422;         // "SaveFile"
constexpr uint32_t kTextSelectAllShown = 423;   // "Select All Shown"
constexpr uint32_t kTextChannelBox = 424;
constexpr uint32_t kTextChannel1 = 425;
constexpr uint32_t kTextChannel2 = 426;
constexpr uint32_t kTextChannelBoth = 427;
constexpr uint32_t kTextShowAll = 251;          // "ShowAll Items"
constexpr uint32_t kTextPleaseSelect = 303;     // "Please select the file!!"
constexpr uint32_t kTextProtectedFiles = 354;   // "Files listed contains protected files. ..."
constexpr uint32_t kTextListId = 453, kTextStartTime = 103, kTextEndTime = 104;

// The mode texts: caption and action button, the Select-all box.
struct ModeTexts {
  uint32_t caption;
  uint32_t selectAll;
};
constexpr ModeTexts kRepairTexts{172, 173};
constexpr ModeTexts kDeleteTexts{349, 350};
constexpr ModeTexts kUnlockTexts{32791, 32797};
constexpr ModeTexts kKmlTexts{141, 140};

// Shown in repair mode, where m_dSize holds seconds and no sum in MB can be formed, and after a
// tick change that leaves no row ticked.
constexpr const char* kSizeUnknown = "?   MB";
constexpr const char* kSizeNone = "0   MB";
constexpr const char* kSizeTiny = "1  MB";  // ticked recordings whose sizes add up to nothing
constexpr const char* kDateTimeFormat = "%Y/%m/%d %H:%M:%S";
constexpr const char* kNoEndTime = "??: ??: ??";

// The list's columns: text and width.
struct Column {
  uint32_t textId;
  int width;
};
// The position in this array is the column index, so AddRow's writes to columns 1 (start) and 2
// (end) depend on this order.
constexpr Column kColumns[] = {{kTextListId, 80}, {kTextStartTime, 150}, {kTextEndTime, 150}};

QString Text(uint32_t id) { return QString::fromStdString(GetLangString(id)); }

}  // namespace

// Built on the first call and then shared by all dialogs of this class. The constructor creates
// the controls from it, and OnInitDialog hands the same template to the font helper.
const DialogTemplate& CBackUpDlg::Template() {
  auto custom = [](int id, int x, int y, int cx, int cy, uint32_t style = kChild) {
    return DialogItem{id, ControlClass::Custom, x, y, cx, cy, style, 0, ""};
  };
  auto hiddenEdit = [](int id, int x) {
    return DialogItem{id, ControlClass::Edit, x, 182, 30, 12, WS_CHILD | WS_BORDER, 0, ""};
  };
  // Both lists have the same rectangle, so OnVideoList and OnGpsLogExport swap them just by
  // showing one and hiding the other.
  static const DialogTemplate t{
      kTemplateId, 300, 200, DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 9, 400, false,
      "MS Shell Dlg", "BackUp", false,
      {
          custom(IDC_LIST_VIDEO, 7, 7, 286, 140, kChild | WS_BORDER | WS_TABSTOP),
          custom(IDC_LIST_GPS_LOG, 7, 7, 286, 140, WS_CHILD | WS_BORDER),
          {IDC_SELECT_SHOWN, ControlClass::Button, 7, 153, 95, 10, kChild | WS_TABSTOP | BS_AUTOCHECKBOX, 0, "Select All"},
          {IDC_LIST_ALL, ControlClass::Button, 105, 153, 90, 10, kChild | WS_TABSTOP | BS_AUTOCHECKBOX, 0, "List All"},
          {IDC_SIZE_TEXT, ControlClass::Static, 200, 153, 93, 10, kChild | SS_RIGHT, 0, "0   MB"},
          {IDC_ACTION, ControlClass::Button, 228, 178, 65, 16, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, "SaveFile"},
          {IDC_FORMAT, ControlClass::ComboBox, 7, 166, 70, 40, WS_CHILD | WS_TABSTOP, 0, ""},
          {IDC_SELECT, ControlClass::Button, 80, 166, 40, 14, WS_CHILD | WS_TABSTOP, 0, "Select"},
          {IDC_CHANNEL_BOX, ControlClass::Button, 125, 162, 100, 20, WS_CHILD | BS_GROUPBOX, 0, ""},
          {IDC_CHANNEL_1, ControlClass::Button, 129, 170, 30, 10, WS_CHILD | WS_GROUP | BS_AUTORADIOBUTTON, 0, ""},
          {IDC_CHANNEL_2, ControlClass::Button, 160, 170, 30, 10, WS_CHILD | BS_AUTORADIOBUTTON, 0, ""},
          {IDC_CHANNEL_BOTH, ControlClass::Button, 191, 170, 32, 10, WS_CHILD | BS_AUTORADIOBUTTON, 0, ""},
          {IDC_LIST_CHOICE_BOX, ControlClass::Button, 7, 182, 110, 16, WS_CHILD | BS_GROUPBOX, 0, ""},
          {IDC_VIDEO_LIST, ControlClass::Button, 10, 187, 50, 10, WS_CHILD | WS_GROUP | BS_AUTORADIOBUTTON, 0,
           "Video List"},
          {IDC_GPS_LOG_EXPORT, ControlClass::Button, 62, 187, 54, 10, WS_CHILD | BS_AUTORADIOBUTTON, 0,
           "Gps Log Export"},
          custom(IDC_PROGRESS, 7, 196, 286, 3, WS_CHILD),
          hiddenEdit(IDC_HIDDEN_EDIT_1, 120),
          hiddenEdit(IDC_HIDDEN_EDIT_2, 152),
          hiddenEdit(IDC_HIDDEN_EDIT_3, 184),
          hiddenEdit(IDC_HIDDEN_EDIT_4, 216),
          hiddenEdit(IDC_HIDDEN_EDIT_5, 248),
          hiddenEdit(IDC_HIDDEN_EDIT_6, 280),
          custom(IDC_HIDDEN_DATE_1, 120, 166, 40, 12, WS_CHILD),
          custom(IDC_HIDDEN_DATE_2, 162, 166, 40, 12, WS_CHILD),
          custom(IDC_HIDDEN_DATE_3, 204, 166, 40, 12, WS_CHILD),
          custom(IDC_HIDDEN_DATE_4, 246, 166, 40, 12, WS_CHILD),
      }};
  return t;
}

// Reads no recordings yet: rows and texts come with OnInitDialog. The state and the host are kept
// as references and must outlive the dialog.
CBackUpDlg::CBackUpDlg(viewer::GroupJob job, viewer::ViewerState& state, ToolBoxHost& host, QWidget* parent)
    : controls::CVxSkinDialog(parent), m_job(job), m_state(state), m_host(host) {
  CreateDialogControls(this, Template(), [this](const DialogItem& item) -> QWidget* {
    switch (item.id) {
      // The list and progress members are set as a side effect of this factory, so ConnectHandlers
      // can use them only after CreateDialogControls has returned.
      case IDC_LIST_VIDEO: return m_ListVideo = new CColorListCtrl(this);
      case IDC_LIST_GPS_LOG: return m_ListGpsLog = new CColorListCtrl(this);
      case IDC_PROGRESS: return m_Progress = new CTextProgressCtrl(this);
      default: return new QDateTimeEdit(this);  // the hidden pickers
    }
  });
  // Each cast gives null if the template's id or control class does not match, and the members set
  // here are later used without a check. A change to the template must keep these five ids and
  // their classes.
  m_ComboFormat = qobject_cast<QComboBox*>(GetDlgItem(this, IDC_FORMAT));
  m_selectShown = qobject_cast<QCheckBox*>(GetDlgItem(this, IDC_SELECT_SHOWN));
  m_listAll = qobject_cast<QCheckBox*>(GetDlgItem(this, IDC_LIST_ALL));
  m_sizeText = qobject_cast<QLabel*>(GetDlgItem(this, IDC_SIZE_TEXT));
  m_action = qobject_cast<QPushButton*>(GetDlgItem(this, IDC_ACTION));
  ConnectHandlers();
  controls::CentreOverOwnerOnShow(this);
}

CBackUpDlg::~CBackUpDlg() = default;

// The buttons and boxes are connected through clicked, which setChecked does not raise. The
// handlers can therefore change a box from code without calling each other.
void CBackUpDlg::ConnectHandlers() {
  connect(m_action, &QPushButton::clicked, this, [this] { OnSaveFile(); });
  connect(m_selectShown, &QCheckBox::clicked, this, [this] { OnSaveAll(); });
  connect(m_listAll, &QCheckBox::clicked, this, [this] { OnListAll(); });
  // itemChanged is raised for text changes as well as for ticks, so rows being added would reach
  // the handler too; m_bFilling holds it off.
  connect(m_ListVideo, &QTreeWidget::itemChanged, this, [this] { OnItemchangedList(); });
  if (auto* video = qobject_cast<QRadioButton*>(GetDlgItem(this, IDC_VIDEO_LIST)))
    connect(video, &QRadioButton::clicked, this, [this] { OnVideoList(); });
  if (auto* gps = qobject_cast<QRadioButton*>(GetDlgItem(this, IDC_GPS_LOG_EXPORT)))
    connect(gps, &QRadioButton::clicked, this, [this] { OnGpsLogExport(); });
  if (auto* select = qobject_cast<QPushButton*>(GetDlgItem(this, IDC_SELECT)))
    connect(select, &QPushButton::clicked, this, [this] { OnSelect(); });
  // This signal also follows changes made by code: the first addItem in OnInitDialog moves the
  // index from -1 to 0 and runs the handler, which leaves the Select button disabled.
  connect(m_ComboFormat, &QComboBox::currentIndexChanged, this, [this] { OnSelchangeFormat(); });
}

// When initialisation returns false the window is never executed. An Accepted result does not
// prove that a job was started, since closeEvent ends the dialog with the same value.
int CBackUpDlg::DoModal() {
  if (!OnInitDialog()) return QDialog::Accepted;
  return exec();
}

bool CBackUpDlg::OnInitDialog() {
  // Taken before any row is listed, because SourceClosed compares against it to tell whether the
  // listed rows still belong to the open source.
  m_nSourceSerial = m_state.m_nSourceSerial;
  controls::CDlgFontHelper fontHelper;
  fontHelper.Apply(this, Template(), 96.0);
  m_hIcon = LoadIconResource(kProgramIcon);
  setWindowIcon(QIcon(QPixmap::fromImage(m_hIcon)));
  // Must be cleared before FillList, which sets it again for a listing of locked rows.
  m_bClearLockMarks = false;
  m_Progress->SetRange(0, 100);
  m_Progress->SetPos(0);
  m_ComboFormat->addItem("REC files");
  m_ComboFormat->addItem("AVI files");
  m_ComboFormat->setCurrentIndex(0);

  // These are the texts of the save job. SetModeTexts runs later and replaces caption, button and
  // select-all text for the other jobs, so the order matters.
  setWindowTitle(Text(kTextCaption));
  m_action->setText(Text(kTextSaveFile));
  m_selectShown->setText(Text(kTextSelectAllShown));
  const std::pair<int, uint32_t> channelTexts[] = {{IDC_CHANNEL_BOX, kTextChannelBox}, {IDC_CHANNEL_1, kTextChannel1},
                                                   {IDC_CHANNEL_2, kTextChannel2}, {IDC_CHANNEL_BOTH, kTextChannelBoth}};
  for (auto [id, text] : channelTexts) {
    if (auto* box = qobject_cast<QGroupBox*>(GetDlgItem(this, id))) box->setTitle(Text(text));
    else if (auto* radio = qobject_cast<QRadioButton*>(GetDlgItem(this, id))) radio->setText(Text(text));
  }
  m_listAll->setText(Text(kTextShowAll));
  if (QWidget* select = GetDlgItem(this, IDC_SELECT)) select->setEnabled(false);
  m_ListGpsLog->hide();
  SetModeTexts();
  PrepareVideoList();

  // Without a current group the rest of the set-up still runs and only the return value tells
  // DoModal not to show the window. Repair mode ends this way silently, the other jobs after a
  // warning.
  bool endAtOnce = false;
  if (m_state.m_nCurGroup == -1) {
    if (!Repair())
      viewer::WindowMessageBox(this, GetLangString(kTextPleaseSelect), GetLangString(viewer::text::kWarning).c_str(),
                               MB_ICONWARNING);
    endAtOnce = true;
  }
  // Repair looks through the whole table, unlock lists only the locked rows of the current group,
  // and the remaining jobs list that group in full.
  if (Repair()) FillList(Listing::Repairable);
  else if (m_job == viewer::GroupJob::Unlock) FillList(Listing::LockedOfGroup);
  else FillList(Listing::Group);
  if (auto* both = qobject_cast<QRadioButton*>(GetDlgItem(this, IDC_CHANNEL_BOTH))) both->setChecked(true);
  for (int id : {int(IDC_CHANNEL_1), int(IDC_CHANNEL_2), int(IDC_CHANNEL_BOTH), int(IDC_CHANNEL_BOX)})
    if (QWidget* w = GetDlgItem(this, id)) w->hide();
  ApplyFonts();
  // Repair mode has just one listing; OnListAll returns early for the same reason.
  if (Repair()) m_listAll->hide();
  controls::FitCaptions(this);
  return !endAtOnce;
}

void CBackUpDlg::SetModeTexts() {
  m_sizeText->setText(kSizeNone);
  // Stays null for a save job, which keeps the texts OnInitDialog has already set.
  const ModeTexts* texts = nullptr;
  switch (m_job) {
    case viewer::GroupJob::Repair: texts = &kRepairTexts; break;
    case viewer::GroupJob::Delete: texts = &kDeleteTexts; break;
    case viewer::GroupJob::Unlock: texts = &kUnlockTexts; break;
    case viewer::GroupJob::Kml: texts = &kKmlTexts; break;
    case viewer::GroupJob::Save: break;
  }
  if (!texts) return;
  setWindowTitle(Text(texts->caption));
  m_action->setText(Text(texts->caption));
  m_selectShown->setText(Text(texts->selectAll));
  // The address tells which mode was chosen, as each set of texts is an object of its own.
  if (texts == &kRepairTexts) m_sizeText->setText(kSizeUnknown);
  if (texts == &kKmlTexts) m_sizeText->hide();
}

// Has to run before FillList, since AddRow fills the cells of the columns inserted here.
void CBackUpDlg::PrepareVideoList() {
  m_ImageList = LoadBitmapResource(kListImages);
  m_ListVideo->SetImageList(m_ImageList);
  m_ListVideo->SetTextColor1(0x000000);
  for (int c = 0; c < int(std::size(kColumns)); ++c) m_ListVideo->InsertColumn(c, Text(kColumns[c].textId), kColumns[c].width);
  m_ListVideo->InitHeader();
}

void CBackUpDlg::ApplyFonts() {
  setFont(m_host.TextFont());
  for (int id : {int(IDC_ACTION), int(IDC_SELECT_SHOWN), int(IDC_LIST_ALL), int(IDC_CHANNEL_1), int(IDC_CHANNEL_2),
                 int(IDC_CHANNEL_BOTH), int(IDC_CHANNEL_BOX)})
    if (QWidget* w = GetDlgItem(this, id)) w->setFont(m_host.TextFont());
  // Set after the dialog's own font: a font set on a widget itself takes precedence over the one
  // it inherits from its parent.
  const QFont small = m_host.GridFont();
  m_ListVideo->setFont(small);
  m_sizeText->setFont(small);
}

void CBackUpDlg::AddRow(int tableRow, int positionInGroup, bool repairLabel, int image) {
  const viewer::GridFileInfo& row = m_state.m_table[size_t(tableRow)];
  // Groups count from 1 in the label. A row with nGroup 2 at position 7 reads "03-007", and in
  // repair mode just "3".
  char label[32];
  if (repairLabel) std::snprintf(label, sizeof label, "%d", row.nGroup + 1);
  else std::snprintf(label, sizeof label, "%02d-%03d", row.nGroup + 1, positionInGroup);
  const int item = m_ListVideo->InsertItem(m_ListVideo->GetItemCount(), label, image);
  m_ListVideo->SetItemText(item, 1, QString::fromStdString(viewer::FormatLocalTime(row.tStart, kDateTimeFormat)));
  m_ListVideo->SetItemText(
      item, 2, repairLabel ? kNoEndTime : QString::fromStdString(viewer::FormatLocalTime(row.tEnd, kDateTimeFormat)));
  // Pushed once per inserted row, so entry i of both vectors belongs to list row i. The inserts
  // above can raise itemChanged before these entries exist, and the handler would then read
  // m_dSize past its end if m_bFilling did not stop it.
  m_tableRows.push_back(tableRow);
  m_dSize.push_back(repairLabel ? row.dDuration : double(row.wSizeMB));
}

// Each list row keeps the table row of its recording: a listing of only some rows of a group (the
// locked ones) does not map list row i to the group's row first + i.
void CBackUpDlg::FillList(Listing listing) {
  m_bFilling = true;
  m_ListVideo->DeleteAllItems();
  m_tableRows.clear();
  m_dSize.clear();
  const std::vector<viewer::GridFileInfo>& table = m_state.m_table;
  const int group = m_state.m_nCurGroup;
  // The position counts listed rows, not table rows, and restarts when the group changes. If the
  // fifth and ninth rows of group 0 are the locked ones, they are labelled 01-001 and 01-002. Rows
  // of one group must be adjacent in the table for the count to run on.
  int lastGroup = -1, position = 0;
  for (int r = 0; r < int(table.size()); ++r) {
    const viewer::GridFileInfo& row = table[size_t(r)];
    bool listed = false;
    switch (listing) {
      case Listing::Repairable: listed = row.Repairable(); break;
      case Listing::LockedOfGroup: listed = row.nGroup == group && row.Locked(); break;
      case Listing::Group: listed = row.nGroup == group; break;
      case Listing::All: listed = true; break;
    }
    if (!listed) continue;
    position = row.nGroup == lastGroup ? position + 1 : 1;
    lastGroup = row.nGroup;
    const bool repair = listing == Listing::Repairable;
    AddRow(r, position, repair, !repair && row.Locked() ? kImageLocked : kImagePlain);
  }
  // Remembers that the rows came from an unlock listing; OnSaveFile then clears the lock marks of
  // the chosen rows once the job has started.
  if (listing == Listing::LockedOfGroup && !m_tableRows.empty()) m_bClearLockMarks = true;
  controls::FitCaptions(this);
  m_bFilling = false;
}

int CBackUpDlg::TableRowOf(int listRow) const {
  return listRow >= 0 && listRow < int(m_tableRows.size()) ? m_tableRows[size_t(listRow)] : -1;
}

void CBackUpDlg::OnListAll() {
  if (Repair()) return;
  // Refilling deletes all rows, so ticks made before the switch are lost.
  FillList(m_listAll->isChecked() ? Listing::All : Listing::Group);
}

// Starts no job: it gives each row of the list on show the state of the select-all box.
void CBackUpDlg::OnSaveAll() {
  const bool gpsLog = [this] {
    auto* gps = qobject_cast<QRadioButton*>(GetDlgItem(this, IDC_GPS_LOG_EXPORT));
    return gps && gps->isChecked();
  }();
  CColorListCtrl* shown = gpsLog ? m_ListGpsLog : m_ListVideo;
  const bool tick = m_selectShown->isChecked();
  for (int i = 0; i < shown->GetItemCount(); ++i) shown->SetCheck(i, tick);
  // Set only after the loop. While it runs, a tick can raise itemChanged, and with the flag
  // already set the handler would find the rows not yet ticked and clear the select-all box again.
  if (tick) m_bAllTicked = true;
}

void CBackUpDlg::OnItemchangedList() {
  if (m_bFilling) return;
  const bool repair = Repair();
  // The total is formed anew from all rows on each change. Ticked rows of 120 and 80 give "200
  // MB"; ticked rows whose sizes are all 0 give the "1  MB" text.
  double sum = 0;
  bool anyTicked = false;
  for (int i = 0; i < m_ListVideo->GetItemCount(); ++i) {
    if (!m_ListVideo->GetCheck(i)) {
      // The first unticked row ends the select-all state. The flag is dropped with the box, so
      // this happens once, and the other rows keep their ticks because setChecked does not run
      // OnSaveAll.
      if (m_bAllTicked) {
        m_selectShown->setChecked(false);
        m_bAllTicked = false;
      }
      continue;
    }
    anyTicked = true;
    if (!repair) sum += m_dSize[size_t(i)];
  }
  if (repair || !anyTicked) m_sizeText->setText(kSizeUnknown);
  else if (sum > 0) m_sizeText->setText(QString::asprintf("%d  MB", int(sum)));
  else m_sizeText->setText(kSizeTiny);
}

void CBackUpDlg::OnVideoList() {
  m_ListVideo->show();
  m_ListGpsLog->hide();
  m_selectShown->setChecked(false);
  m_bAllTicked = false;
}

void CBackUpDlg::OnGpsLogExport() {
  m_ListVideo->hide();
  m_ListGpsLog->show();
  m_selectShown->setChecked(false);
  m_bAllTicked = false;
}

void CBackUpDlg::OnSelect() {
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  QGuiApplication::restoreOverrideCursor();
}

void CBackUpDlg::OnSelchangeFormat() {
  // Entry 0, the REC files, needs no further choice; -1, no entry, disables the button as well.
  if (QWidget* select = GetDlgItem(this, IDC_SELECT)) select->setEnabled(m_ComboFormat->currentIndex() > 0);
}

bool CBackUpDlg::SourceClosed() const { return m_state.m_nSourceSerial != m_nSourceSerial; }

// Delete mode: a locked recording among the ticked ones is deleted only when the user agrees. The
// question's loop may handle a card removal: the rows are looked at only while the source is open.
bool CBackUpDlg::AskAboutLockedRows() {
  for (int i = 0; i < m_ListVideo->GetItemCount(); ++i) {
    // Checked before each table access: after a removal the stored row numbers may lie beyond the
    // table's end. Each ticked locked row asks its own question, and one refusal calls off the
    // whole deletion.
    if (SourceClosed()) return false;
    if (!m_ListVideo->GetCheck(i) || !m_state.m_table[size_t(m_tableRows[size_t(i)])].Locked()) continue;
    if (viewer::WindowMessageBox(this, GetLangString(kTextProtectedFiles), nullptr, MB_OKCANCEL) != IDOK) return false;
  }
  // Covers a source that was closed during the last question.
  return !SourceClosed();
}

void CBackUpDlg::OnSaveFile() {
  if (m_job == viewer::GroupJob::Delete && !AskAboutLockedRows()) return;
  if (SourceClosed()) {
    // the recordings listed are gone with their source: no request may name them
    done(QDialog::Rejected);
    return;
  }
  std::vector<viewer::ListedRow> listed;
  // Passes on all rows with their tick state, translated from list rows to table rows; the planner
  // picks from them.
  for (int i = 0; i < m_ListVideo->GetItemCount(); ++i) listed.push_back({m_tableRows[size_t(i)], m_ListVideo->GetCheck(i)});
  std::vector<GroupJobRequest>& requests = m_host.NewJobRequests(listed.size());
  // a folder typed into the settings file may lack its separator: the name must not run into it
  const std::string folder = viewer::WithTrailingSeparator(m_state.m_settings.folder);
  const viewer::BackupPlan plan = viewer::PlanBackupRequests(m_state.m_table, listed, Repair(), folder, requests);
  if (plan.count > 0) m_state.m_strJobPath = plan.jobPath;
  if (!Repair()) m_state.m_nReselectRow = viewer::ReselectRowAfterDelete(plan.chosen, m_state.m_nReselectRow);
  // With nothing to do the dialog stays open, so the user can still tick something.
  if (plan.count == 0) return;
  const bool started = m_host.StartGroupJob(m_job, plan.count, plan.total);
  // The chosen entries are table rows, not list rows. Their marks are cleared only if the host
  // accepted the job; after a refusal they stay locked.
  if (started && m_bClearLockMarks)
    for (int r : plan.chosen) m_state.m_table[size_t(r)].byTrigger = 0;
  m_bJobStarted = true;
  done(QDialog::Accepted);
}

void CBackUpDlg::OnPaint(QPainter& painter) {
  if (!isMinimized() || m_hIcon.isNull()) return;
  // The difference of the two centres is the icon's top left corner: for a width of 160 and an
  // icon of 32 that is 79 - 15 = 64.
  painter.drawImage(rect().center() - m_hIcon.rect().center(), m_hIcon);
}

void CBackUpDlg::closeEvent(QCloseEvent* event) {
  event->accept();
  done(QDialog::Accepted);
}

}  // namespace toolbox
