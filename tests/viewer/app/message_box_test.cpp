/*
 * Replaces the message box presenter with one that records requests and gives a fixed answer, then
 * checks the caption, type, parent and thread of the boxes asked for. The first two tests ask on
 * the test's own thread. The last two ask from a worker, and this thread has to take the request
 * over and show the box before the worker can be joined.
 */
#include "viewer/app/CDADADAApp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/ui/AskUiThread.h"

#include "controls/message/WindowMessages.h"
#include "controls/support/GuiTest.h"
#include "storage/cardwriter/UiServices.h"

using namespace controls;

namespace {

// One recorded request, together with the thread the presenter was called on, which the request
// itself does not carry.
struct Shown {
  std::string text, caption;
  unsigned type = 0;
  std::thread::id thread;
  QWidget* parent = nullptr;
};

class Presenter {
 public:
  // The lambda holds this, so the object has to stay where it was built for as long as the
  // presenter is installed.
  explicit Presenter(int answer) {
    SetMessageBoxPresenter([this, answer](const MessageBoxRequest& r) {
      boxes.push_back({r.text, r.caption, r.type, std::this_thread::get_id(), r.parent});
      return answer;
    });
  }
  // Installing an empty presenter keeps later requests from reaching the destroyed boxes vector.
  ~Presenter() { SetMessageBoxPresenter({}); }
  std::vector<Shown> boxes;
};

}  // namespace

TEST(MessageBoxCaption, TheLibrarysBoxesSayKRBViewerWhateverTheLanguage) {
  Presenter presenter(IDOK);
  platform::LANGID before = viewer::theApp.GetUiLanguage();
  for (platform::LANGID language : {1033, 1041, 1031, 2052}) {
    viewer::theApp.SetUiLanguage(language);
    EXPECT_EQ(viewer::AfxMessageBox("text", MB_OKCANCEL | MB_ICONWARNING), IDOK);
  }
  viewer::theApp.SetUiLanguage(before);
  ASSERT_EQ(presenter.boxes.size(), 4u);
  for (const auto& b : presenter.boxes) {
    EXPECT_EQ(b.caption, "KRBViewer");
    EXPECT_EQ(b.type, MB_OKCANCEL | MB_ICONWARNING);
  }
}

TEST(MessageBoxCaption, AWindowsOwnBoxCarriesTheApplicationNameOrItsCaption) {
  Presenter presenter(IDCANCEL);
  EXPECT_EQ(viewer::WindowMessageBox(nullptr, "Sure to delete it ?", nullptr, MB_OKCANCEL), IDCANCEL);
  viewer::WindowMessageBox(nullptr, "Disk not formatted !!", "Warning", MB_ICONWARNING);
  ASSERT_EQ(presenter.boxes.size(), 2u);
  EXPECT_EQ(presenter.boxes[0].caption, viewer::ApplicationName());
  // Without this check, two empty strings would satisfy the comparison above.
  EXPECT_FALSE(viewer::ApplicationName().empty());
  EXPECT_EQ(presenter.boxes[1].caption, "Warning");
}

TEST(MessageBoxCaption, AWorkersInformationBoxIsShownOnTheUiThread) {
  viewer::InstallUiServices();
  Presenter presenter(IDOK);
  bool done = false;
  std::thread worker([&] {
    ShowInformationMessage("Read speed :10 kB/sec");
    done = true;
  });
  // The box is shown on this thread, so events have to be run before join(); joining first would
  // leave nobody to show it.
  ASSERT_TRUE(guitest::ProcessUntil([&] { return presenter.boxes.size() == 1; }));
  worker.join();
  // done is a plain bool; join() orders the worker's write before this read.
  EXPECT_TRUE(done);
  EXPECT_EQ(presenter.boxes[0].caption, "KRBViewer");
  EXPECT_EQ(presenter.boxes[0].type & MB_ICONMASK, MB_ICONINFORMATION);
  EXPECT_EQ(presenter.boxes[0].thread, std::this_thread::get_id());
}

// The speed test's figures box is asked for on the tool box's worker: which window is active is read on
// the UI thread when it shows the box, not on the worker when it asks.
TEST(MessageBoxCaption, AWorkersBoxGoesOverTheWindowActiveWhenTheUiThreadShowsIt) {
  viewer::InstallUiServices();
  Presenter presenter(IDOK);
  QWidget first, second;
  first.show();
  second.show();
  QApplication::setActiveWindow(&first);
  ASSERT_EQ(QApplication::activeWindow(), &first);

  // the UI thread takes the question over only when this test lets it
  std::mutex lock;
  // One condition variable serves both directions: the worker announces pending, and the test
  // announces answer. Both waits test a predicate, so a notification sent before the other side
  // waits is not lost.
  std::condition_variable changed;
  platform::UiQuestion pending;
  std::optional<intptr_t> answer;
  platform::SetUiAsker([&](const platform::UiQuestion& question, const platform::StopTest&) {
    std::unique_lock<std::mutex> hold(lock);
    pending = question;
    changed.notify_all();
    changed.wait(hold, [&] { return answer.has_value(); });
    return answer;
  });
  std::thread worker([] { viewer::AfxMessageBox("Read speed :10 kB/sec", MB_ICONINFORMATION); });
  platform::UiQuestion question;
  {
    std::unique_lock<std::mutex> hold(lock);
    changed.wait(hold, [&] { return bool(pending); });
    question = pending;
  }
  QApplication::setActiveWindow(&second);  // the person moved on before the UI thread got to the box
  // The question is run from a copy with the lock released, on this thread and after the switch to
  // the second window. That is why the parent expected below is second, although first was active
  // when the worker asked.
  const intptr_t given = question();
  {
    std::lock_guard<std::mutex> hold(lock);
    answer = given;
  }
  changed.notify_all();
  worker.join();
  // Removed only after join(), because the asker refers to this test's local variables and the
  // worker is inside it until the answer arrives.
  platform::SetUiAsker({});

  ASSERT_EQ(presenter.boxes.size(), 1u);
  EXPECT_EQ(presenter.boxes[0].parent, &second);
  EXPECT_EQ(presenter.boxes[0].thread, std::this_thread::get_id());
}
