#include "controls/dialog/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>
#include <functional>
#include <mutex>

#include "controls/dialog/DialogPlacement.h"
#include "controls/message/WindowMessages.h"

namespace controls {
namespace {

std::mutex& PresenterLock() {
  static std::mutex lock;
  return lock;
}

MessageBoxPresenter& Presenter() {
  static MessageBoxPresenter presenter;
  return presenter;
}

// The box's size is settled only in its own show handling; it is centred over its owner after that.
class PlacedMessageBox : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

 protected:
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);
    CentreOverOwner(this);
  }
};

int ShowQtBox(const MessageBoxRequest& r) {
  PlacedMessageBox box(r.parent);
  box.setWindowTitle(QString::fromStdString(r.caption));
  box.setText(QString::fromStdString(r.text));
  switch (r.type & MB_ICONMASK) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
  }
  struct Choice {
    QMessageBox::StandardButton button;
    int answer;
  };
  std::vector<Choice> choices;
  switch (r.type & MB_TYPEMASK) {
    case MB_OKCANCEL: choices = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}}; break;
    case MB_YESNOCANCEL:
      choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
      break;
    case MB_YESNO: choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}}; break;
    default: choices = {{QMessageBox::Ok, IDOK}}; break;
  }
  for (const auto& c : choices) box.addButton(c.button);
  size_t preferred = (r.type & MB_DEFBUTTON2) && choices.size() > 1 ? 1 : 0;
  box.setDefaultButton(choices[preferred].button);
  box.exec();
  for (const auto& c : choices)
    if (box.clickedButton() == box.button(c.button)) return c.answer;
  return choices.size() == 1 ? IDOK : IDCANCEL;  // closed without a button: as Esc
}

// The question runs on the UI thread (or, with no UI thread to ask, on the caller's); the parent is
// found there too.
int AskForAnswer(MessageBoxRequest request, std::function<QWidget*()> parentOnUiThread,
                 const platform::StopTest& stop) {
  auto answer = platform::AskUiThread(
      [request, parentOnUiThread]() mutable {  // copies: the box may still be open when a stopped worker has gone
        if (parentOnUiThread) request.parent = parentOnUiThread();
        MessageBoxPresenter presenter;
        {
          std::lock_guard<std::mutex> guard(PresenterLock());
          presenter = Presenter();
        }
        return intptr_t(presenter ? presenter(request) : ShowQtBox(request));
      },
      stop);
  return answer ? int(*answer) : IDCANCEL;
}

}  // namespace

int ShowMessageBox(QWidget* parent, const std::string& text, const std::string& caption, unsigned type,
                   const platform::StopTest& stop) {
  return AskForAnswer(MessageBoxRequest{parent, text, caption, type}, {}, stop);
}

int ShowMessageBoxOverActiveWindow(const std::string& text, const std::string& caption, unsigned type,
                                   const platform::StopTest& stop, std::function<QWidget*()> whenNoneActive) {
  return AskForAnswer(MessageBoxRequest{nullptr, text, caption, type},
                      [whenNoneActive]() -> QWidget* {
                        // the windows are the UI thread's alone: elsewhere the box has no parent
                        if (!qApp || QThread::currentThread() != qApp->thread()) return nullptr;
                        QWidget* active = QApplication::activeWindow();
                        return active || !whenNoneActive ? active : whenNoneActive();
                      },
                      stop);
}

void SetMessageBoxPresenter(MessageBoxPresenter presenter) {
  std::lock_guard<std::mutex> guard(PresenterLock());
  Presenter() = std::move(presenter);
}

}  // namespace controls
