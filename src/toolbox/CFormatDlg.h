// The card tool box. Made with the shared viewer state and the main window's host interface, and
// shown (DoModal), it gathers the commands that work on the recorder card: the drive, formatting the
// card and restoring a PC format, the speed test, firmware uploads, the password, device settings, the
// time zone, the device-settings list and file, and the crash marks the side windows show. Its work
// is split by concern: CFormatDlg.cpp (the window, its start-up, texts, drive box and the commands of
// its smaller controls), CFormatDlgTemplate.cpp (template 207), CFormatDlgCard.cpp (format, remove
// format, speed test, firmware), CFormatDlgDevice.cpp (device settings, time zone, password, crash
// levels, the settings list and file).
#pragma once

#include <QDialog>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controls/dialog/DialogTemplate.h"
#include "platform/Message.h"
#include "toolbox/CFormatDlgIds.h"
#include "toolbox/core/CardToolWorker.h"
#include "viewer/lang/LangTable.h"
#include "viewer/state/CardPassword.h"

class PZCtrl;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QSlider;
class QTabWidget;

namespace controls {
class CBtnListCtrl;
class CDateTimeCtrl;
class CSettingCtrl;
class CTextProgressCtrl;
class QtMessageTarget;
}  // namespace controls

namespace viewer {
struct ViewerState;
}

namespace toolbox {

class ToolBoxHost;
using viewer::MakeSureDiskText;

class CFormatDlg : public QDialog {
  Q_OBJECT

 public:
  using enum CFormatDlgIds::ControlId;
  static constexpr int kTemplateId = 207;
  static const controls::DialogTemplate& Template();

  CFormatDlg(viewer::ViewerState& state, ToolBoxHost& host, QWidget* parent = nullptr);
  ~CFormatDlg() override;

  // The backup-folder button: the folder chooser (SelectBackupFolder), and a chosen folder shown.
  void OnSelectBackupFolder();

  // The window: its controls, then its start-up, then the modal loop. The result is IDOK or IDCANCEL.
  int DoModal();
  bool OnInitDialog();

  // Set by the format and remove-format workers; the main window reads it once the dialog has returned:
  // the card was formatted (or the attempt made) and the program is ending.
  std::atomic<int> m_bFormatDone{0};
  // The drive text of the running or last card operation (the drive box's text when it started).
  std::string m_strDrive;
  // Whether the card accepted the main window's saved password when the tool box opened.
  bool m_bPasswordAccepted = false;
  // The enabled UI languages, in table order.
  std::vector<viewer::LangEntry> m_LangList;

  // ---- the commands, as the controls run them
  void OnFormatCard();
  void OnRemoveCardFormat();
  void OnSpeedTest();
  void OnFwUpload();
  void OnUploadTo120M();
  void OnUploadTo125M();
  void OnSetPassword();
  void OnSetDevice();
  void OnSetTimeZone();
  void OnApplyCrashLevel();
  void OnSelchangeDrive();
  void OnWriteSettingFile();
  void OnResetSettings();
  void OnRepair();
  void OnAbout();
  void OnShowMapWindow();
  void OnDefaultVisible();
  void OnShowGpsInfo();
  void OnMapSelect();
  void ApplyLanguage();
  void OnCrashLevelAuto();
  void OnSelchangeCrashLevel();
  void OnCrashMarkSelect(int id);
  void OnSelchangeTab();
  // The close command: refused while a worker runs; otherwise the drive goes back to the main window
  // and the dialog ends with IDOK.
  void OnClose();

  // ---- pieces the commands share
  void FillDriveCombo();
  void ShowDriveInfo(int index);
  void UpdateLangText();
  void UpdatePageTexts();
  void SwitchTab(int page);
  void ShowOthersPage(bool show);
  void RefreshControls();
  bool SaveMapVisible();
  void SaveShowInfo();
  void LoadFolderPath();
  void LoadMapOptions();
  // The device-settings file for the chosen drive.
  void WriteDeviceSettingFile();
  // The chosen drive's device-settings file read into the settings table, its bytes kept; false
  // (message 217) when the card has none. No command of the tool box reads the file back.
  bool ReadDeviceSettingFile();
  const std::vector<uint8_t>& SettingFile() const { return m_settingFile; }
  // The word sum of a firmware file (mode 0 whole file, 1 the checksum's region); 0 out of range.
  uint32_t CalcFirmwareChecksum(const std::string& path, int mode);

  // True while a worker runs (its parameter block exists).
  bool WorkerRunning() const { return m_pWorkerParam != nullptr; }
  // The settings image built when a page was left, and the settings list.
  const std::vector<uint8_t>& SettingImage() const { return m_settingImage; }
  controls::CSettingCtrl* SettingList() const { return m_settingList; }
  controls::CBtnListCtrl* CrashLevelList() const { return m_crashList; }
  controls::CTextProgressCtrl* ProgressBar() const { return m_progress; }
  QComboBox* DriveBox() const { return m_driveBox; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void reject() override;

 private:
  // What a worker gets: the tool box, as the one word the running worker is handed.
  struct WorkerParam {
    CFormatDlg* toolBox;
  };

  // The backup-folder edit (1010) shows the chosen folder when the tool box has its window.
  void ShowBackupFolder(const std::string& folder);
  void CreateControls();
  void ConnectControls();
  void WindowProc(const platform::Message& message);
  // Message boxes of the tool box: the text of a string id in the UI language, the application's caption.
  int Box(uint32_t textId, unsigned type);
  int BoxText(const std::string& text, unsigned type);
  PZCtrl* Controller() const;
  QWidget* Item(int id) const;
  void ShowItem(int id, bool show);
  void EnableItem(int id, bool enable);
  bool IsChecked(int id) const;
  void SetItemText(int id, uint32_t textId);
  std::string DriveText() const;

  // card operations (CFormatDlgCard.cpp)
  void PlaceProgressBar();
  bool StartWorker(CardTool tool);
  void OnFormatProgressMessage(int value);
  void OnFormatFinished(intptr_t outcome);
  void OnSpeedTestFinished(intptr_t result);
  void OnWorkerFinished();
  void UploadFirmware(bool testSelection, const std::string& filter, uint32_t slotMiB);
  static std::optional<std::vector<uint8_t>> LoadPcAreaTemplate();

  // device settings (CFormatDlgDevice.cpp)
  void InitCrashLevelList();
  void OnCustomdrawLevel(int slider, int edit);

  viewer::ViewerState& m_state;
  ToolBoxHost& m_host;
  std::unique_ptr<controls::QtMessageTarget> target_;
  CardToolWorker m_worker;
  CardTool m_workerTool = CardTool::None;  // which command started the last worker
  std::unique_ptr<WorkerParam> m_pWorkerParam;
  bool m_bCreated = false;
  QComboBox* m_driveBox = nullptr;
  controls::CTextProgressCtrl* m_progress = nullptr;
  controls::CDateTimeCtrl* m_date = nullptr;
  controls::CDateTimeCtrl* m_time = nullptr;
  QSlider* m_levels[3] = {};
  QTabWidget* m_tab = nullptr;
  controls::CBtnListCtrl* m_crashList = nullptr;
  controls::CSettingCtrl* m_settingList = nullptr;
  std::vector<uint8_t> m_settingImage;
  std::vector<uint8_t> m_settingFile;  // the device-settings file as last read from the card
};

}  // namespace toolbox
