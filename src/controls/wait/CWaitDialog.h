// Runs one job of a window on a worker thread while the calling (UI) thread waits in a nested message
// loop behind a small progress window, which shows itself only when the job takes longer than one
// second. The UI thread keeps handling events, so the job may send messages to the UI thread's
// windows. The job never touches a widget itself: what it asks of the dialog (its place, the bar's
// end position) travels as posted messages. Esc only sets the cancel flag; the dialog ends when the
// worker says the job has ended.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QSize>
#include <QTimer>
#include <functional>
#include <memory>

#include "controls/core/WaitWorker.h"
#include "controls/dialog/DialogTemplate.h"
#include "controls/message/QtMessageTarget.h"

class QEventLoop;
class QLabel;
class QProgressBar;
class QPushButton;

namespace controls {

class CWaitDialog : public QDialog {
  Q_OBJECT

 public:
  // Runs on the worker thread with the dialog; returns nothing the dialog reads (the job stores its
  // result with SetResult).
  using Job = std::function<int(CWaitDialog& dialog)>;

  static constexpr int kTemplateId = 274;
  static constexpr int kProgressId = 1152;
  static constexpr int kLabelId = 1153;
  static constexpr int kShowAfterMs = 1000;
  static const DialogTemplate& Template();

  explicit CWaitDialog(QWidget* parent = nullptr);
  ~CWaitDialog() override;  // waits for the worker

  // Shows nothing for the first second, runs the job and returns the result the job stored.
  int Run(Job job, void* context, int endPosition, bool stepped);

  // For the job, from its thread:
  void* GetParam() const { return context_; }
  bool Cancelled() const { return worker_.Cancelled(); }
  void SetResult(int result) { worker_.SetResult(result); }
  // Centres the dialog over owner, then gives it size (the main window's job asks this).
  void RequestCentreOver(QWidget* owner, QSize size);

  // Whether the window has been shown during this run (for the people and tests that ask).
  bool WasShown() const { return wasShown_; }

 public slots:
  void reject() override;  // the Cancel command and Esc: only the cancel flag
  void accept() override;  // Enter: nothing, so that Run never returns while the job runs

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void OnInitDialog();
  void OnTimer();
  void WindowProc(const platform::Message& message);

  void* context_ = nullptr;
  int endPosition_ = 100;
  bool stepped_ = true;
  bool wasShown_ = false;
  uint64_t startMs_ = 0;
  QTimer clockPoll_;  // the one-second window timer, read off the replaceable clock
  QEventLoop* loop_ = nullptr;
  QProgressBar* bar_ = nullptr;
  QLabel* label_ = nullptr;
  QPushButton* cancel_ = nullptr;
  WaitWorker worker_;
  Job job_;
  std::unique_ptr<QtMessageTarget> target_;
};

}  // namespace controls
