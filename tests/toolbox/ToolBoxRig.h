// The tool box's GUI tests: a viewer state and a host standing in for the main window (which holds the
// media controller, as the tool box finds it, not initialised further), the program's string tables
// in a chosen UI language, card images through the drive table, and the message boxes answered and
// recorded instead of shown.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "controls/dialog/MessageBox.h"
#include "controls/dialog/Window.h"
#include "controls/message/WindowMessages.h"
#include "controls/support/GuiTest.h"
#include "engine/pz/PZ.h"
#include "storage/cardwriter/CDiskSystem.h"
#include "storage/cardwriter/UiServices.h"
#include "toolbox/CFormatDlg.h"
#include "toolbox/core/ToolBoxCards.h"
#include "toolbox/hosts/FakeToolBoxHost.h"
#include "viewer/app/CDADADAApp.h"
#include "viewer/state/ViewerState.h"

namespace toolboxtest {

struct ShownBox {
  std::string text;
  std::string caption;
  unsigned type;
};

class ToolBoxRig {
 public:
  explicit ToolBoxRig(platform::LANGID language = platform::kLangEnglish) {
    viewer::InstallUiServices();
    viewer::theApp.SetUiLanguage(language);
    controls::SetMessageBoxPresenter([this](const controls::MessageBoxRequest& r) {
      boxes.push_back({r.text, r.caption, r.type});
      if (onBox) onBox(boxes.back());
      const unsigned buttons = r.type & controls::MB_TYPEMASK;
      if (buttons == controls::MB_YESNO) return answer;
      return buttons == controls::MB_OKCANCEL ? okCancelAnswer : controls::IDOK;
    });
  }
  ~ToolBoxRig() {
    controls::SetMessageBoxPresenter(nullptr);
    SetLangStringProvider(nullptr);
    SetInformationMessageProvider(nullptr);
  }

  // A tool box with its window, as the main window's command opens it, but not modal: the test
  // drives it and the UI thread's pending messages are handled by ProcessUntil.
  std::unique_ptr<toolbox::CFormatDlg> Open() {
    auto box = std::make_unique<toolbox::CFormatDlg>(state, host);
    box->OnInitDialog();
    box->show();
    guitest::ProcessPending();
    return box;
  }

  // The texts of the boxes shown so far, and the string-table texts they should be.
  std::vector<std::string> Texts() const {
    std::vector<std::string> t;
    for (const ShownBox& b : boxes) t.push_back(b.text);
    return t;
  }
  static std::string S(uint32_t id) { return GetLangString(id); }

  // The program's first media controller, as the host holds it.
  PZCtrl* Controller() const { return host.controller; }

  ToolBoxCards cards;
  viewer::ViewerState state;
  FakeToolBoxHost host{state};
  std::vector<ShownBox> boxes;
  int answer = controls::IDYES;  // to Yes / No questions
  int okCancelAnswer = controls::IDOK;
  std::function<void(const ShownBox&)> onBox;
};

template <class T = QWidget>
T* ItemOf(const QWidget* dialog, int id) {
  return qobject_cast<T*>(controls::GetDlgItem(dialog, id));
}

inline void Click(const QWidget* dialog, int id) {
  auto* button = ItemOf<QAbstractButton>(dialog, id);
  ASSERT_NE(button, nullptr) << id;
  button->click();
}

inline void SetText(const QWidget* dialog, int id, const QString& text) { ItemOf<QLineEdit>(dialog, id)->setText(text); }

inline void Choose(const QWidget* dialog, int id, int index) {
  auto* box = ItemOf<QComboBox>(dialog, id);
  box->setCurrentIndex(index);
  emit box->activated(index);
}

}  // namespace toolboxtest
