// The backup dialog: the user picks single recordings, instead of whole groups, for a group job. It
// lists the recordings of the current group (or all of them, or in repair mode the repairable ones),
// shows the size of the ticked ones, and on its action button turns them into requests in the shared
// viewer state and starts the job through the main window's host interface. It is made for one job
// (save, delete, unlock, KML or repair), which its caption and button text follow.
#pragma once

#include <QImage>
#include <string>
#include <vector>

#include "controls/dialog/DialogTemplate.h"
#include "controls/skin/CVxSkinDialog.h"
#include "viewer/jobs/GroupJob.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace controls {
class CColorListCtrl;
class CTextProgressCtrl;
}  // namespace controls

namespace viewer {
struct ViewerState;
}

namespace toolbox {

class ToolBoxHost;

class CBackUpDlg : public controls::CVxSkinDialog {
  Q_OBJECT

 public:
  static constexpr int kTemplateId = 186;
  enum ControlId : int {
    IDC_LIST_VIDEO = 1019, IDC_ACTION = 1003, IDC_SELECT_SHOWN = 1020, IDC_SIZE_TEXT = 1034, IDC_LIST_ALL = 1032,
    IDC_LIST_GPS_LOG = 1022, IDC_FORMAT = 1049, IDC_SELECT = 1005, IDC_CHANNEL_BOX = 1131, IDC_CHANNEL_1 = 1094,
    IDC_CHANNEL_2 = 1129, IDC_CHANNEL_BOTH = 1130, IDC_LIST_CHOICE_BOX = 1139, IDC_VIDEO_LIST = 1137,
    IDC_GPS_LOG_EXPORT = 1138, IDC_PROGRESS = 1061,
    // hidden controls whose values nothing reads
    IDC_HIDDEN_EDIT_1 = 1010, IDC_HIDDEN_EDIT_2 = 1073, IDC_HIDDEN_EDIT_3 = 1006, IDC_HIDDEN_EDIT_4 = 1007,
    IDC_HIDDEN_EDIT_5 = 1008, IDC_HIDDEN_EDIT_6 = 1009, IDC_HIDDEN_DATE_1 = 1056, IDC_HIDDEN_DATE_2 = 1057,
    IDC_HIDDEN_DATE_3 = 1058, IDC_HIDDEN_DATE_4 = 1059,
  };
  static const controls::DialogTemplate& Template();

  CBackUpDlg(viewer::GroupJob job, viewer::ViewerState& state, ToolBoxHost& host, QWidget* parent = nullptr);
  ~CBackUpDlg() override;

  // Initialises the dialog and runs it modally; without a current group it ends at once with OK.
  int DoModal();

  // The handlers of the message map.
  void OnSaveFile();
  void OnSaveAll();
  void OnListAll();
  void OnItemchangedList();
  void OnVideoList();
  void OnGpsLogExport();
  void OnSelect();
  void OnSelchangeFormat();

  // What tests and the main window read.
  controls::CColorListCtrl* VideoList() const { return m_ListVideo; }
  controls::CColorListCtrl* GpsLogList() const { return m_ListGpsLog; }
  QCheckBox* SelectShown() const { return m_selectShown; }
  QCheckBox* ListAll() const { return m_listAll; }
  QLabel* SizeText() const { return m_sizeText; }
  QPushButton* ActionButton() const { return m_action; }
  // The table row a list row stands for; -1 outside the list.
  int TableRowOf(int listRow) const;

  std::vector<double> m_dSize;  // per list row: MiB, in repair mode the recording's seconds
  bool m_bAllTicked = false;
  bool m_bClearLockMarks = false;
  bool m_bJobStarted = false;
  viewer::GroupJob Job() const { return m_job; }

 protected:
  // Returns false when the dialog ends at once (no current group).
  bool OnInitDialog();
  void OnPaint(QPainter& painter) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  enum class Listing { Repairable, LockedOfGroup, Group, All };
  void ConnectHandlers();
  void SetModeTexts();
  void PrepareVideoList();
  void ApplyFonts();
  void FillList(Listing listing);
  void AddRow(int tableRow, int positionInGroup, bool repairLabel, int image);
  bool AskAboutLockedRows();
  // The source the dialog was opened for was closed since (a card removal while it is open): its rows
  // no longer name recordings of the table.
  bool SourceClosed() const;
  bool Repair() const { return m_job == viewer::GroupJob::Repair; }

  const viewer::GroupJob m_job;
  viewer::ViewerState& m_state;
  ToolBoxHost& m_host;
  controls::CColorListCtrl* m_ListVideo = nullptr;
  controls::CColorListCtrl* m_ListGpsLog = nullptr;
  controls::CTextProgressCtrl* m_Progress = nullptr;
  QComboBox* m_ComboFormat = nullptr;
  QCheckBox* m_selectShown = nullptr;
  QCheckBox* m_listAll = nullptr;
  QLabel* m_sizeText = nullptr;
  QPushButton* m_action = nullptr;
  QImage m_ImageList;
  QImage m_hIcon;
  std::vector<int> m_tableRows;  // per list row: the table row of its recording
  unsigned m_nSourceSerial = 0;   // the viewer state's source when the dialog was opened
  bool m_bFilling = false;        // the list is being filled: its changes are not the user's
};

}  // namespace toolbox
