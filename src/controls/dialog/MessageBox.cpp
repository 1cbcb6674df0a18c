#include "controls/dialog/MessageBox.h"

#include <QMessageBox>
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

}  // namespace

int ShowMessageBox(QWidget* parent, const std::string& text, const std::string& caption, unsigned type,
                   const platform::StopTest& stop) {
  MessageBoxRequest request{parent, text, caption, type};
  auto answer = platform::AskUiThread(
      [request] {  // a copy: the box may still be open when a stopped worker has gone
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

void SetMessageBoxPresenter(MessageBoxPresenter presenter) {
  std::lock_guard<std::mutex> guard(PresenterLock());
  Presenter() = std::move(presenter);
}

}  // namespace controls
