// What the main window's tests share: card images made by mkcard in a temporary folder, the drive
// table holding exactly those images, message boxes answered and recorded, and modal dialogs answered
// by a step the test gives.
#pragma once

#include <QApplication>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/dialog/MessageBox.h"
#include "controls/message/WindowMessages.h"
#include "fixtures/SparseImage.h"
#include "fixtures/TempDir.h"
#include "viewer/app/CDADADAApp.h"
#include "viewer/main/CDADADADlg.h"

namespace viewertest {

class MainWindowSession {
 public:
  MainWindowSession() {
    // no sound card in tests: SDL's silent output unless the run asks for another
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    viewer::InstallUiServices();
    viewer::theApp.SetUiLanguage(platform::kLangEnglish);
    controls::SetMessageBoxPresenter([this](const controls::MessageBoxRequest& request) {
      boxes.push_back(request.text);
      captions.push_back(request.caption);
      return controls::IDOK;
    });
  }
  ~MainWindowSession() {
    window.reset();
    images.reset();
    controls::SetMessageBoxPresenter({});
  }

  // mkcard card IMAGE --size 4 GiB and the arguments given.
  std::string MakeCard(const std::string& name, const std::string& arguments) {
    std::string path = dir.File(name);
    std::string command = std::string(KRB_TOOLS_DIR) + "/mkcard card " + path + " --size 4294967296 " + arguments +
                          " >/dev/null";
    if (std::system(command.c_str()) != 0) return {};
    return path;
  }
  // A 4 GiB image with nothing on it: not a card.
  std::string MakeBlank(const std::string& name) {
    std::string path = dir.File(name);
    fixtures::CreateSparseImage(path, 4294967296ull);
    return path;
  }
  void UseImages(const std::vector<std::string>& paths) { images = std::make_unique<fixtures::ScopedCardImages>(paths); }

  // Makes the main window and runs its initialisation (the start-up open included).
  viewer::CDADADADlg& Start() {
    window = std::make_unique<viewer::CDADADADlg>();
    window->OnInitDialog();
    window->show();
    return *window;
  }

  // Runs step on the next modal dialog once it is shown.
  static void WhenModal(std::function<void(QWidget*)> step) {
    auto* poll = new QTimer();
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, step] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal || !modal->isVisible()) return;
      poll->stop();
      poll->deleteLater();
      step(modal);
    });
    poll->start();
  }

  fixtures::TempDir dir;
  std::unique_ptr<fixtures::ScopedCardImages> images;
  std::unique_ptr<viewer::CDADADADlg> window;
  std::vector<std::string> boxes;
  std::vector<std::string> captions;
};

}  // namespace viewertest
