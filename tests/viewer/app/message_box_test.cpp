#include "viewer/app/CDADADAApp.h"

#include <gtest/gtest.h>

#include <thread>

#include "controls/message/WindowMessages.h"
#include "controls/support/GuiTest.h"
#include "storage/cardwriter/UiServices.h"

using namespace controls;

namespace {

struct Shown {
  std::string text, caption;
  unsigned type = 0;
  std::thread::id thread;
};

class Presenter {
 public:
  explicit Presenter(int answer) {
    SetMessageBoxPresenter([this, answer](const MessageBoxRequest& r) {
      boxes.push_back({r.text, r.caption, r.type, std::this_thread::get_id()});
      return answer;
    });
  }
  ~Presenter() { SetMessageBoxPresenter({}); }
  std::vector<Shown> boxes;
};

}  // namespace

TEST(MessageBoxCaption, TheLibrarysBoxesSayKRBViewerWhateverTheLanguage) {
  Presenter presenter(IDOK);
  viewer::LANGID before = viewer::theApp.GetUiLanguage();
  for (viewer::LANGID language : {1033, 1041, 1031, 2052}) {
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
  ASSERT_TRUE(guitest::ProcessUntil([&] { return presenter.boxes.size() == 1; }));
  worker.join();
  EXPECT_TRUE(done);
  EXPECT_EQ(presenter.boxes[0].caption, "KRBViewer");
  EXPECT_EQ(presenter.boxes[0].type & MB_ICONMASK, MB_ICONINFORMATION);
  EXPECT_EQ(presenter.boxes[0].thread, std::this_thread::get_id());
}
