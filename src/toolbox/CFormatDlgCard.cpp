// The tool box's commands on the whole card: format, remove format and the speed test on their
// workers, and the firmware upload, which runs on the UI thread.
#include <QComboBox>
#include <QFile>
#include <mutex>

#include "controls/dialog/MessageBox.h"
#include "controls/message/QtMessageTarget.h"
#include "controls/message/WindowMessages.h"
#include "controls/misc/CTextProgressCtrl.h"
#include "engine/pz/PZ.h"
#include "storage/cardwriter/UiServices.h"
#include "toolbox/CFormatDlg.h"
#include "toolbox/core/FirmwareImage.h"
#include "toolbox/ToolBoxHost.h"
#include "viewer/lang/TextIds.h"
#include "viewer/settings/FolderChooser.h"

// The data resources live in a static library: registered by hand, once, before the first read
// (outside any namespace, as the resource's initialiser is).
static void RegisterCardResources() { Q_INIT_RESOURCE(card); }

namespace toolbox {
namespace {

using enum CFormatDlgIds::ControlId;

using namespace controls;

// string ids
constexpr uint32_t kAskFormat = 308, kAskRemoveFormat = 325;
constexpr uint32_t kFormatFinished = 306, kCardLocked = 328;
constexpr uint32_t kRemoveFinished = 323, kRemoveFailed = 324;
constexpr uint32_t kSettingsFileLost = 460;
constexpr uint32_t kAskUpload = 311, kChooseBin = 334, kNotValidFile = 313, kUploadFinished = 312;

const QRect kProgressPlace(20, 375, 750, 16);
constexpr const char* kPcAreaResource = ":/rawdata/168";
constexpr size_t kPcAreaBytes = 96 * 512;
constexpr const char* kBinFilter = "BIN files(*.bin) (*.bin);;All files(*.*) (*)";
constexpr const char* kAnyFileFilter = "*.* (*)";

// What each command disables while its worker runs.
constexpr int kFormatLocks[] = {IDC_FORMAT_CARD, IDC_REMOVE_FORMAT, IDC_SELECT_BACKUP_FOLDER, IDC_FW_UPLOAD,
                                IDC_SET_PASSWORD, IDC_SET_DEVICE, IDC_LANGUAGE_BOX, IDC_LANGUAGE_APPLY, IDC_SPEED_TEST,
                                IDC_ABOUT, IDC_TAB};
constexpr int kRemoveFormatLocks[] = {IDC_FORMAT_CARD, IDC_REMOVE_FORMAT, IDC_FW_UPLOAD, IDC_SELECT_BACKUP_FOLDER,
                                      IDC_SET_PASSWORD, IDC_SET_DEVICE, IDC_SPEED_TEST};
constexpr int kEnabledAgain[] = {IDC_FORMAT_CARD, IDC_SELECT_BACKUP_FOLDER, IDC_SET_PASSWORD, IDC_SET_DEVICE};

}  // namespace

// ---- the workers

std::optional<std::vector<uint8_t>> CFormatDlg::LoadPcAreaTemplate() {
  static std::once_flag once;
  std::call_once(once, RegisterCardResources);
  QFile resource(kPcAreaResource);
  if (!resource.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray bytes = resource.readAll();
  if (size_t(bytes.size()) != kPcAreaBytes) return std::nullopt;
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

void CFormatDlg::PlaceProgressBar() {
  if (!m_progress) return;
  m_progress->setGeometry(kProgressPlace);
  m_progress->show();
}

bool CFormatDlg::StartWorker(CardTool tool) {
  m_pWorkerParam = std::make_unique<WorkerParam>(WorkerParam{this});
  m_workerTool = tool;
  CardToolJob job;
  job.tool = tool;
  job.controller = Controller();
  job.drive = m_strDrive;
  job.toolBox = TargetOf(this);
  job.loadTemplate = &CFormatDlg::LoadPcAreaTemplate;
  job.formatDone = &m_bFormatDone;
  if (m_worker.Start(std::move(job))) return true;
  m_pWorkerParam.reset();
  return false;
}

void CFormatDlg::OnFormatCard() {
  if (WorkerRunning()) return;
  SaveMapVisible();
  if (!m_driveBox || m_driveBox->currentIndex() < 0) {
    Box(viewer::text::kSelectDisk, MB_ICONWARNING);
    return;
  }
  m_strDrive = DriveText();
  if (m_strDrive.empty()) return;
  if (Box(kAskFormat, MB_YESNO | MB_DEFBUTTON2) != IDYES) return;
  PlaceProgressBar();
  for (int id : kFormatLocks) EnableItem(id, false);
  StartWorker(CardTool::Format);
}

void CFormatDlg::OnRemoveCardFormat() {
  if (WorkerRunning()) return;
  SaveMapVisible();
  if (!m_driveBox || m_driveBox->currentIndex() < 0) return;
  m_strDrive = DriveText();
  if (m_strDrive.empty()) return;
  if (Box(kAskRemoveFormat, MB_YESNO | MB_DEFBUTTON2) != IDYES) return;
  for (int id : kRemoveFormatLocks) EnableItem(id, false);
  PlaceProgressBar();
  StartWorker(CardTool::RemoveFormat);
}

void CFormatDlg::OnSpeedTest() {
  if (WorkerRunning()) return;
  if (!m_driveBox || m_driveBox->currentIndex() < 0) {
    Box(viewer::text::kSelectDisk, MB_ICONWARNING);
    return;
  }
  setEnabled(false);
  m_strDrive = DriveText();
  PlaceProgressBar();
  StartWorker(CardTool::SpeedTest);
}

void CFormatDlg::OnFormatFinished(intptr_t outcome) {
  if (m_workerTool == CardTool::RemoveFormat) {
    Box(outcome == kCardToolDone ? kRemoveFinished : kRemoveFailed, MB_ICONWARNING);
  } else if (outcome == kCardToolDone || outcome == kFormatDoneSettingsFileLost) {
    // the card's own settings file did not survive the format: the person is told, not left guessing
    if (outcome == kFormatDoneSettingsFileLost) Box(kSettingsFileLost, MB_ICONWARNING);
    Box(kFormatFinished, MB_ICONINFORMATION);
  } else {
    if (outcome == kCardTooSmall) Box(viewer::text::kCardTooSmall, MB_ICONERROR);
    Box(kCardLocked, MB_ICONERROR);
  }
  m_worker.Join();
  m_pWorkerParam.reset();
  OnClose();
  // the card is in a new or unknown state: the program ends, through the main window's Exit
  m_host.ExitAfterFormat();
}

void CFormatDlg::OnSpeedTestFinished(intptr_t result) {
  if (result == kCardNotReachable) BoxText(MakeSureDiskText(m_strDrive), MB_ICONWARNING);
  m_worker.Join();
  m_pWorkerParam.reset();
  if (m_progress) m_progress->hide();
  setEnabled(true);
}

void CFormatDlg::OnWorkerFinished() {
  m_worker.Join();
  m_pWorkerParam.reset();
  for (int id : kEnabledAgain) EnableItem(id, true);
}

// ---- firmware

uint32_t CFormatDlg::CalcFirmwareChecksum(const std::string& path,
int mode) { return toolbox::CalcFirmwareChecksum(path, mode); }

void CFormatDlg::OnFwUpload() { UploadFirmware(true, kBinFilter, kFirmwareSlotChosenByImage); }

void CFormatDlg::OnUploadTo120M() { UploadFirmware(false, kAnyFileFilter, kFirmwareSlot120); }

void CFormatDlg::OnUploadTo125M() { UploadFirmware(false, kAnyFileFilter, kFirmwareSlot125); }

void CFormatDlg::UploadFirmware(bool testSelection, const std::string& filter, uint32_t slotMiB) {
  if (WorkerRunning()) return;
  if (testSelection && (!m_driveBox || m_driveBox->currentIndex() < 0)) {
    Box(viewer::text::kSelectDisk, MB_ICONWARNING);
    return;
  }
  const std::string drive = DriveText();
  SaveMapVisible();
  if (drive.empty()) return;
  if (Box(kAskUpload, MB_YESNO | MB_DEFBUTTON2) != IDYES) return;
  const std::optional<std::string> path = viewer::ChooseOpenFile(this, GetLangString(kChooseBin), filter, "");
  if (!path) return;
  // the length (all of it) and the sums: a file out of range, or one that cannot be read, is no firmware
  const uint32_t region = CalcFirmwareChecksum(*path, kRegionSum);
  if (region == 0) {
    Box(kNotValidFile, MB_ICONWARNING);
    return;
  }
  const uint32_t whole = CalcFirmwareChecksum(*path, kWholeFileSum);
  const std::optional<std::vector<uint8_t>> image = LoadFirmwareImage(*path);
  if (!image) {
    OnClose();
    return;
  }
  // An image that would run past its slot, into the other slot or the recording volume, is refused
  // before anything is written.
  if (!FirmwareFitsSlot(image->size(), FirmwareSlotOf(*image, slotMiB))) {
    Box(kNotValidFile, MB_ICONWARNING);
    return;
  }
  const int result = PZ_WriteFirmware(Controller(), drive, image->data(), static_cast<uint32_t>(image->size()), whole,
                                      region, slotMiB);
  switch (result) {
    case kCardDone: Box(kUploadFinished, MB_ICONINFORMATION); break;
    case kCardNotReachable: BoxText(MakeSureDiskText(drive), MB_ICONWARNING); break;
    case kCardImageRefused: Box(kNotValidFile, MB_ICONWARNING); break;
    case kCardOutOfMemory: Box(viewer::text::kNoMemory, MB_ICONERROR); break;
    case kCardNotOurFormat: Box(viewer::text::kNotFormatted, MB_ICONERROR); break;
    default: break;
  }
  OnClose();
}

}  // namespace toolbox
