// What the job commands' tests share: the main window on a card image, the settings file in the test's
// own folder, the folder and file choosers answered, message boxes answered as the test chooses, the
// wait for a job's end, and the outside tools that read what the jobs wrote.
#pragma once

#include <QApplication>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controls/dialog/MessageBox.h"
#include "controls/list/CColorListCtrl.h"
#include "controls/message/WindowMessages.h"
#include "fixtures/CardImageBuilder.h"
#include "fixtures/SparseImage.h"
#include "platform/ProgramFile.h"
#include "platform/profile/PrivateProfile.h"
#include "storage/cardwriter/UiServices.h"
#include "toolbox/CBackUpDlg.h"
#include "viewer/main/MainWindowSession.h"
#include "viewer/settings/FolderChooser.h"
#include "viewer/settings/SettingsFile.h"

namespace jobstest {

// The folder choosers' titles, in English and as texts of the string table.
constexpr const char* kBackupFolderTitle = "Select the backup folder";
constexpr const char* kOutputFolderTitle = "Select the output folder";
constexpr uint32_t kBackupFolderTitleId = 335;
constexpr uint32_t kOutputFolderTitleId = 255;

class JobSession : public viewertest::MainWindowSession {
 public:
  JobSession() {
    // the settings file goes beside "the program", which is a file of the test's folder
    program = dir.File("KRBViewer");
    std::ofstream(program).put('\n');
    platform::SetProgramFileOverride(program);
    backupFolder = dir.File("backup") + "/";
    csvFolder = dir.File("csv") + "/";
    std::filesystem::create_directories(backupFolder);
    std::filesystem::create_directories(csvFolder);
    viewer::SetChooser([this](const viewer::ChooserRequest& request) -> std::optional<std::string> {
      chooserTitles.push_back(request.title);
      if (request.save) {
        saveProposals.push_back(request.start);
        return saveAnswer;
      }
      if (!request.folder) return std::nullopt;
      // the titles in the UI language of the moment
      if (request.title == GetLangString(kBackupFolderTitleId)) return backupAnswer;
      if (request.title == GetLangString(kOutputFolderTitleId)) return csvAnswer;
      return std::nullopt;
    });
    backupAnswer = backupFolder;
    csvAnswer = csvFolder;
    controls::SetMessageBoxPresenter([this](const controls::MessageBoxRequest& request) {
      boxes.push_back(request.text);
      captions.push_back(request.caption);
      return answer;
    });
  }
  ~JobSession() {
    poll.reset();
    window.reset();
    viewer::SetChooser({});
    platform::SetProgramFileOverride(std::nullopt);
  }

  // The main window with the start-up open of image, the backup folder in its settings; jobs start
  // without the pause before them.
  viewer::CDADADADlg& StartOn(const std::string& image) {
    platform::WritePrivateProfileString(viewer::kSectionFolderPath, viewer::kKeyPath, backupFolder, viewer::GetIniPath());
    UseImages({image});
    viewer::CDADADADlg& w = Start();
    w.m_nJobStartPauseMs = 0;
    return w;
  }

  // Serves the window's messages until the job has ended (the finished message rebuilt the table).
  static bool WaitForJobEnd(viewer::CDADADADlg& w) {
    for (int i = 0; i < 12000 && w.m_bJobRunning; ++i) {
      QCoreApplication::processEvents();
      QThread::msleep(5);
    }
    QCoreApplication::processEvents();
    return !w.m_bJobRunning;
  }

  static void Tick(viewer::CDADADADlg& w, const std::vector<int>& groups) {
    for (int g : groups) w.FileList()->SetCheck(g, true);
  }

  // A card of recordings of 2 s each (20 frames at 10 fps): each entry of groupSizes is a group of
  // recordings that follow each other without a gap, the groups a minute apart. Slots in locked get a
  // manual lock, those in unfinished are left as by a power cut (no index, no frames).
  std::string MakeGroupedCard(const std::string& name, const std::vector<int>& groupSizes,
                              const std::vector<int>& locked = {}, const std::vector<int>& unfinished = {}) {
    fixtures::CardImageSpec spec;
    for (size_t g = 0; g < groupSizes.size(); ++g)
      for (int k = 0; k < groupSizes[g]; ++k) {
        fixtures::CardRecordingSpec rec;
        const int slot = int(spec.recordings.size());
        if (std::find(unfinished.begin(), unfinished.end(), slot) != unfinished.end())
          rec = fixtures::UnfinishedRecording(rec);
        rec.date = {26, 3, 14, 9, uint8_t(30 + g), uint8_t(2 * k)};
        spec.recordings.push_back(rec);
      }
    for (int slot : locked) spec.lockWords[slot] = fixtures::kLockManual;
    const std::string path = dir.File(name);
    fixtures::BuildCardImage(path, spec);
    return path;
  }

  // Runs a command; its standard output, and its exit status in status.
  static std::string Run(const std::string& command, int* status = nullptr) {
    std::string out;
    if (FILE* pipe = ::popen((command + " 2>&1").c_str(), "r")) {
      std::array<char, 4096> buffer;
      size_t n;
      while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
      const int rc = ::pclose(pipe);
      if (status) *status = rc;
    }
    return out;
  }

  // The recording of table row (1-based) becomes the current one, and its group the current group.
  static void MakeCurrent(viewer::CDADADADlg& w, int row) {
    w.UpdateGridScroll(row - 1, true);
    w.CheckGridFileIndx(row);
    w.State().m_nCurGroup = w.CurrentGroup();
  }

  // Runs step on the backup dialog once it is up; its window title goes to backupTitles.
  // The poll is the session's: a dialog that never came up leaves no poll behind for a later test.
  void InBackupDialog(std::function<void(toolbox::CBackUpDlg&)> step) {
    poll = std::make_unique<QTimer>();
    poll->setInterval(10);
    QObject::connect(poll.get(), &QTimer::timeout, [this, step] {
      auto* dialog = qobject_cast<toolbox::CBackUpDlg*>(QApplication::activeModalWidget());
      if (!dialog || !dialog->isVisible()) return;
      poll->stop();
      backupTitles.push_back(dialog->windowTitle().toStdString());
      step(*dialog);
    });
    poll->start();
  }

  // The lock-map word of a card's recording slot (0-based), read from the image.
  static uint16_t LockWord(const std::string& image, int slot) {
    const fixtures::CardLayout layout = fixtures::ReadCardLayout(image);
    const std::vector<uint8_t> word = fixtures::ReadAt(image, layout.LockMapAddr() + 2ull * slot, 2);
    return uint16_t(word[0] | word[1] << 8);
  }

  // ffprobe's count of the video frames of an AVI file; -1 when it does not accept the file.
  static int FramesOf(const std::string& avi) {
    int status = -1;
    const std::string out = Run("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                                "stream=nb_read_frames -of csv=p=0 '" + avi + "'", &status);
    return status == 0 ? std::atoi(out.c_str()) : -1;
  }

  // xmllint accepts the file as well-formed XML.
  static bool WellFormed(const std::string& file) {
    int status = -1;
    Run("xmllint --noout '" + file + "'", &status);
    return status == 0;
  }

  static std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string program;
  std::string backupFolder, csvFolder;
  std::optional<std::string> backupAnswer, csvAnswer, saveAnswer;
  std::vector<std::string> chooserTitles;
  std::vector<std::string> saveProposals;  // what the file choosers proposed
  std::vector<std::string> backupTitles;
  std::unique_ptr<QTimer> poll;
  int answer = controls::IDOK;
};

}  // namespace jobstest
