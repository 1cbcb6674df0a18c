/*
 * Checks how a modal wait dialog runs a job on a second thread while the UI thread keeps handling
 * events. Run blocks the test until the job has ended, so anything that must happen meanwhile is
 * done by a Ticker inside Run's event loop. Most tests replace the platform clock with a manual
 * one, which makes the one-second delay before the window appears independent of real time. Flags
 * used by both threads while the job runs are atomic.
 */
#include "controls/wait/CWaitDialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <thread>

#include "controls/dialog/Window.h"
#include "controls/message/QtMessageTarget.h"
#include "controls/support/GuiTest.h"
#include "platform/Clock.h"

using controls::CWaitDialog;

namespace {

// Runs check on the UI thread every few milliseconds while the dialog's loop runs.
class Ticker {
 public:
  // The timer fires only while this thread runs an event loop, so a Ticker made before Run starts
  // ticking inside it. Destroying timer_ ends the connection, and tick may therefore capture
  // locals declared before the Ticker.
  explicit Ticker(std::function<void()> tick) {
    QObject::connect(&timer_, &QTimer::timeout, std::move(tick));
    timer_.start(5);
  }

 private:
  QTimer timer_;
};

}  // namespace

TEST(WaitDialog, AJobThatEndsWithinASecondShowsNoWindowAndItsStoredResultComesBack) {
  // Nothing advances this clock, so the second never passes, however slowly the job runs.
  platform::ManualClock clock(1000);
  platform::ScopedClock scoped(clock.Source());
  guitest::ScopedStrings strings({{213, "booting..."}});
  CWaitDialog dialog;
  int context = 5;
  int result = dialog.Run(
      [](CWaitDialog& d) {
        // GetParam hands back the pointer given to Run: 5 + 2 = 7 is stored, and Run returns that.
        d.SetResult(*static_cast<int*>(d.GetParam()) + 2);
        return 99;  // the callback's own return value is not the result
      },
      &context, 100, false);
  EXPECT_EQ(result, 7);
  EXPECT_FALSE(dialog.WasShown());
  EXPECT_FALSE(dialog.isVisible());
}

TEST(WaitDialog, ALongerJobShowsTheWindowAfterOneSecondWhileTheUiThreadServesMessages) {
  platform::ManualClock clock(1000);
  platform::ScopedClock scoped(clock.Source());
  guitest::ScopedStrings strings({{213, "booting..."}});
  QWidget mainWindow;
  mainWindow.setGeometry(200, 100, 936, 752);
  int served = 0;
  controls::QtMessageTarget uiWindow(&mainWindow, [&](const platform::Message& m) {
    ++served;
    m.Reply(m.lParam + 1);
  });
  CWaitDialog dialog;
  std::atomic<bool> release{false};
  std::atomic<bool> shownSeen{false};
  Ticker ticker([&] {
    // From 1000 to 2000 is exactly the one-second delay; the test keeps later ticks from setting
    // the clock again.
    if (clock.Now() < 2000) clock.Set(2000);  // the second passes
    if (dialog.isVisible()) {
      shownSeen = true;
      release = true;
    }
  });
  // Written by the job's thread and read only after Run has returned, so it needs no atomic.
  std::optional<intptr_t> answer;
  int result = dialog.Run(
      [&](CWaitDialog& d) {
        d.RequestCentreOver(&mainWindow, QSize(450, 200));
        // the job may send to the UI thread's windows: the UI thread keeps serving them
        answer = platform::SendMessage(&uiWindow, platform::WM_USER + 9, 0, 41, {});
        while (!release) std::this_thread::yield();
        d.SetResult(1);
        return 0;
      },
      &mainWindow, 100, false);
  EXPECT_EQ(result, 1);
  EXPECT_TRUE(shownSeen);
  EXPECT_TRUE(dialog.WasShown());
  EXPECT_EQ(answer, 42);
  EXPECT_EQ(served, 1);
  EXPECT_EQ(dialog.size(), QSize(450, 200));
  auto* label = qobject_cast<QLabel*>(controls::GetDlgItem(&dialog, CWaitDialog::kLabelId));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text().toStdString(), "booting...");
  EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
}

TEST(WaitDialog, EscSetsTheCancelFlagAndTheWindowStaysUntilTheJobHasEnded) {
  platform::ManualClock clock(0);
  platform::ScopedClock scoped(clock.Source());
  CWaitDialog dialog;
  std::atomic<bool> cancelSeen{false};
  std::atomic<bool> visibleAtCancel{false};
  std::atomic<bool> escSent{false};
  Ticker ticker([&] {
    clock.Set(5000);
    // escSent limits the keys to one tick, as the window may still be visible on later ones.
    if (dialog.isVisible() && !escSent) {
      escSent = true;
      QTest::keyClick(&dialog, Qt::Key_Return);  // Enter does not end it either
      QTest::keyClick(&dialog, Qt::Key_Escape);
      // Read in the same tick as the key press, before control returns to Run's loop.
      visibleAtCancel = dialog.isVisible();
    }
  });
  int result = dialog.Run(
      [&](CWaitDialog& d) {
        while (!d.Cancelled()) std::this_thread::yield();
        cancelSeen = true;
        d.SetResult(3);
        return 0;
      },
      nullptr, 100, true);
  EXPECT_TRUE(cancelSeen);
  EXPECT_TRUE(visibleAtCancel);
  EXPECT_EQ(result, 3);
  // cancelled: the bar was not moved to the end
  auto* bar = qobject_cast<QProgressBar*>(controls::GetDlgItem(&dialog, CWaitDialog::kProgressId));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->value(), 0);
  EXPECT_EQ(bar->maximum(), 100);
}

TEST(WaitDialog, ASteppedBarEndsAtTheEndPosition) {
  CWaitDialog dialog;
  dialog.Run([](CWaitDialog&) { return 0; }, nullptr, 40, true);
  auto* bar = qobject_cast<QProgressBar*>(controls::GetDlgItem(&dialog, CWaitDialog::kProgressId));
  ASSERT_NE(bar, nullptr);
  // Handles events still queued after Run, so that a late update of the bar counts before its
  // value is read.
  guitest::ProcessPending();
  EXPECT_EQ(bar->value(), 40);
}
