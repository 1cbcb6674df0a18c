/*
 * Runs a job on a worker while a nested event loop keeps the user interface alive, and returns the
 * job's result. Run prepares the dialog, starts the worker last and waits in the loop; progress,
 * centring requests and the end of the job come in as messages through target_ and are handled in
 * WindowProc. A clock poll shows the dialog only when the job takes long enough. Cancelling merely
 * asks the worker to stop, so the loop still ends with the job's own message.
 */
#include "controls/wait/CWaitDialog.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "controls/dialog/Window.h"
#include "controls/fonts/CaptionFit.h"
#include "controls/message/WindowMessages.h"
#include "platform/Clock.h"
#include "storage/cardwriter/UiServices.h"

namespace controls {
namespace {

constexpr uint32_t WM_WAIT_CENTRE = platform::WM_USER + 3;  // payload: the request below
constexpr int kClockPollMs = 20;
constexpr uint32_t kBootingText = 213, kPleaseWaitText = 214, kExecutingText = 215;

struct CentreRequest {
  // The owner may be destroyed before the message is handled; the pointer is then null and the
  // request is dropped.
  QPointer<QWidget> owner;
  QSize size;
};

}  // namespace

const DialogTemplate& CWaitDialog::Template() {
  static const DialogTemplate t{
      kTemplateId, 236, 95, DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION, 8, 400, false, "Microsoft Sans Serif",
      "Please wait", false,
      {
          {kProgressId, ControlClass::Progress, 30, 45, 176, 12, WS_CHILD | WS_VISIBLE, 0, ""},
          {kLabelId, ControlClass::Static, 30, 25, 176, 12, WS_CHILD | WS_VISIBLE | SS_CENTER, 0, ""},
          {IDOK, ControlClass::Button, 60, 72, 50, 14, WS_CHILD | BS_DEFPUSHBUTTON | WS_TABSTOP, 0, "OK"},
          {IDCANCEL, ControlClass::Button, 126, 72, 50, 14, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, "Cancel"},
      }};
  return t;
}

CWaitDialog::CWaitDialog(QWidget* parent)
    : QDialog(parent),
      target_(std::make_unique<QtMessageTarget>(this, [this](const platform::Message& m) { WindowProc(m); })) {
  CreateDialogControls(this, Template());
  // The casts give null for a control that is missing or of another class, hence the checks before
  // each use.
  bar_ = qobject_cast<QProgressBar*>(GetDlgItem(this, kProgressId));
  label_ = qobject_cast<QLabel*>(GetDlgItem(this, kLabelId));
  cancel_ = qobject_cast<QPushButton*>(GetDlgItem(this, IDCANCEL));
  if (cancel_) connect(cancel_, &QPushButton::clicked, this, &CWaitDialog::reject);
  connect(&clockPoll_, &QTimer::timeout, this, &CWaitDialog::OnTimer);
}

CWaitDialog::~CWaitDialog() {
  // The worker holds a plain pointer to target_ and its job uses this dialog, so it must have
  // ended before either goes.
  worker_.Join();
  target_.reset();
}

// One run at a time: job_, loop_ and the clock are shared, so a second call has to wait until the
// first has returned.
int CWaitDialog::Run(Job job, void* context, int endPosition, bool stepped) {
  job_ = std::move(job);
  context_ = context;
  endPosition_ = endPosition;
  stepped_ = stepped;
  wasShown_ = false;
  hide();
  startMs_ = platform::SteadyMilliseconds();
  clockPoll_.start(kClockPollMs);
  OnInitDialog();
  QEventLoop loop;
  // Set before exec, because the done message ends the loop through loop_ and is ignored while
  // that is null.
  loop_ = &loop;
  loop.exec();  // every event is handled meanwhile; the owner stays usable
  loop_ = nullptr;
  clockPoll_.stop();
  hide();
  // The worker must have ended before its result is read.
  worker_.Join();
  return worker_.Result();
}

void CWaitDialog::OnInitDialog() {
  if (stepped_) {
    if (bar_) {
      bar_->setRange(0, int(uint16_t(endPosition_)));
      bar_->setValue(0);
      bar_->show();
    }
    // before the first step: no step made yet
    if (label_)
      label_->setText(QString("%1 %2 / %3").arg(QString::fromStdString(GetLangString(kPleaseWaitText))).arg(0).arg(endPosition_));
    setWindowTitle(QString("%1 %2 / %3").arg(QString::fromStdString(GetLangString(kExecutingText))).arg(0).arg(endPosition_));
  } else {
    // the captionless window of every caller, with a moving bar
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setGeometry(800, 600, 450, 200);
    if (cancel_) {
      cancel_->setGeometry(60, 160, 90, 20);
      cancel_->hide();
    }
    if (label_) {
      label_->setGeometry(180, 40, 120, 20);
      label_->setText(QString::fromStdString(GetLangString(kBootingText)));
    }
    if (bar_) {
      bar_->setRange(0, 0);  // a busy bar: the marquee
      bar_->setTextVisible(false);
      bar_->setGeometry(60, 80, 300, 20);
    }
  }
  FitCaptions(this);
  // Started last, so the job finds the controls and texts already set up.
  worker_.Start([this] { job_(*this); }, target_.get(), endPosition_);
}

void CWaitDialog::OnTimer() {
  // A job that ends before kShowAfterMs have passed never brings the dialog up, which avoids a
  // brief flash.
  if (platform::SteadyMilliseconds() - startMs_ < kShowAfterMs || isVisible()) return;
  show();
  wasShown_ = true;
}

void CWaitDialog::RequestCentreOver(QWidget* owner, QSize size) {
  platform::PostMessage(target_.get(), WM_WAIT_CENTRE, 0, 0, platform::MakePayload(CentreRequest{owner, size}));
}

void CWaitDialog::WindowProc(const platform::Message& m) {
  switch (m.id) {
    case PBM_SETPOS:
      // The busy bar has the range 0 to 0; setting a position is skipped for it.
      if (bar_ && bar_->maximum() > bar_->minimum()) bar_->setValue(int(m.wParam));
      break;
    case WM_WAIT_CENTRE:
      if (auto* r = m.Payload<CentreRequest>(); r && r->owner) {
        QRect mine = frameGeometry();
        mine.moveCenter(r->owner->frameGeometry().center());
        move(mine.topLeft());
        resize(r->size);
      }
      break;
    case WM_WAIT_JOB_DONE:
      if (loop_) loop_->exit(IDCANCEL);
      break;
    default: break;
  }
}

// Does not close the dialog: Run returns once the worker reports that the job is over.
void CWaitDialog::reject() { worker_.Cancel(); }

// Left empty so that accepting cannot close the dialog while the job runs.
void CWaitDialog::accept() {}

void CWaitDialog::closeEvent(QCloseEvent* event) {
  // The window stays until the job has ended; closing it counts as Cancel.
  event->ignore();
  reject();
}

}  // namespace controls
