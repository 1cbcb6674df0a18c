/*
 * Checks how messages cross from worker threads to the thread that owns a window. A
 * QtMessageTarget is tied to a widget and runs its handler on that widget's thread; PostMessage
 * only queues, while SendMessage waits for the answer. The test body is the UI thread, so a
 * waiting worker gets its reply only while ProcessUntil handles events, and joining it before that
 * would block both. Message boxes raised by workers take the same way to the UI thread.
 */
#include "controls/message/QtMessageTarget.h"

#include <gtest/gtest.h>

#include <QThread>
#include <atomic>
#include <thread>

#include "controls/dialog/MessageBox.h"
#include "controls/message/WindowMessages.h"
#include "controls/support/GuiTest.h"

using controls::QtMessageTarget;
using platform::Message;

namespace {
constexpr uint32_t kWmTest = platform::WM_USER + 50;
}

TEST(QtMessageTarget, PostsFromWorkersAreHandledOnTheUiThreadInOrder) {
  QWidget window;
  std::vector<intptr_t> seen;
  bool allOnUi = true;
  // The handler writes to seen without a lock; that holds only because it runs on the thread that
  // reads seen.
  QtMessageTarget target(&window, [&](const Message& m) {
    allOnUi = allOnUi && QThread::currentThread() == window.thread();
    seen.push_back(m.lParam);
  });
  EXPECT_EQ(controls::TargetOf(&window), &target);
  std::thread worker([&] {
    for (int i = 0; i < 200; ++i) platform::PostMessage(&target, kWmTest, 0, i);
  });
  // Joining before any event is handled is fine for posts, since they do not wait. All 200 then
  // lie in the queue, and their order can be compared.
  worker.join();
  ASSERT_TRUE(guitest::ProcessUntil([&] { return seen.size() == 200; }));
  for (int i = 0; i < 200; ++i) EXPECT_EQ(seen[size_t(i)], i);
  EXPECT_TRUE(allOnUi);
}

TEST(QtMessageTarget, SentMessagesAreAnsweredFromWorkersAndAtOnceOnTheUiThread) {
  QWidget window;
  QtMessageTarget target(&window, [](const Message& m) {
    if (m.lParam == 1) m.Reply(42);  // unanswered ones get 0
  });
  std::optional<intptr_t> fromWorker;
  std::thread worker([&] { fromWorker = platform::SendMessage(&target, kWmTest, 0, 1, {}); });
  ASSERT_TRUE(guitest::ProcessUntil([&] { return fromWorker.has_value(); }));
  worker.join();
  EXPECT_EQ(fromWorker, 42);
  // the UI thread sending to its own window does not wait for itself
  EXPECT_EQ(platform::SendMessage(&target, kWmTest, 0, 1, {}), 42);
  // Here the handler runs but never replies, which reads as 0.
  EXPECT_EQ(platform::SendMessage(&target, kWmTest, 0, 2, {}), 0);
}

TEST(QtMessageTarget, AWindowThatGoesAnswersItsWaitingSenders) {
  QWidget window;
  auto target = std::make_unique<QtMessageTarget>(&window, [](const Message& m) { m.Reply(5); });
  std::optional<intptr_t> answer;
  // The raw pointer is copied into the thread because the main thread empties the unique_ptr while
  // the worker is still waiting. The loop below makes sure the message is queued before that
  // happens.
  std::thread worker([&, t = target.get()] { answer = platform::SendMessage(t, kWmTest, 0, 0, {}); });
  while (target->Pending() == 0) std::this_thread::yield();
  target.reset();  // closes the queue without handling what waits in it
  worker.join();
  // The handler would have answered 5, so 0 shows that it was not run.
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(controls::TargetOf(&window), nullptr);
}

TEST(QtMessageTarget, AWorkersMessageBoxIsShownByTheUiThread) {
  std::thread::id shownOn;
  std::string caption;
  controls::SetMessageBoxPresenter([&](const controls::MessageBoxRequest& r) {
    shownOn = std::this_thread::get_id();
    caption = r.caption;
    return controls::IDYES;
  });
  int answer = 0;
  std::thread worker([&] { answer = controls::ShowMessageBox(nullptr, "Sure?", "KRBViewer", controls::MB_YESNO); });
  ASSERT_TRUE(guitest::ProcessUntil([&] { return answer != 0; }));
  worker.join();
  // The presenter refers to locals of this test and must be gone before they are.
  controls::SetMessageBoxPresenter({});
  EXPECT_EQ(answer, controls::IDYES);
  EXPECT_EQ(shownOn, std::this_thread::get_id());
  EXPECT_EQ(caption, "KRBViewer");
}

TEST(QtMessageTarget, AStoppedWorkerGivesUpItsBoxWithCancel) {
  bool shown = false;
  controls::SetMessageBoxPresenter([&](const controls::MessageBoxRequest&) {
    shown = true;
    return controls::IDOK;
  });
  std::atomic<bool> stop{true};  // the job is being stopped while it asks; the UI thread waits for it
  int answer = 0;
  std::thread worker([&] {
    answer = controls::ShowMessageBox(nullptr, "?", "KRBViewer", controls::MB_OKCANCEL, [&] { return stop.load(); });
  });
  worker.join();  // no event is handled meanwhile: the worker must not wait for the UI thread
  EXPECT_EQ(answer, controls::IDCANCEL);
  // A request left in the queue would be shown now; the presenter is still in place to notice it.
  guitest::ProcessPending();
  EXPECT_FALSE(shown);
  controls::SetMessageBoxPresenter({});
}
