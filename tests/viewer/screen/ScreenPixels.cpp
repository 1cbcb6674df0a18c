/*
 * Reads the X screen back as pixels and searches them for what a test expects to see. The widget
 * grab and the waiting loop both go through the one full-screen grab, which serves Qt's events
 * before and after a short pause. Images come back as RGB32, and the searches work on such images
 * without touching the screen again.
 */
#include "viewer/screen/ScreenPixels.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include "controls/support/GuiTest.h"

namespace screentest {
namespace {

// A grab waits this long for the X server to draw what was painted; the program never waits on it.
constexpr int kSettleMs = 30;
constexpr int kScreenTries = 100;

}  // namespace

QImage GrabScreen() {
  guitest::ProcessPending();
  QTest::qWait(kSettleMs);
  guitest::ProcessPending();
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

QImage GrabOnScreen(const QWidget* widget) {
  // Global coordinates serve directly as pixel positions in the grab, which holds while the screen
  // starts at (0, 0) and is not scaled.
  const QRect place(widget->mapToGlobal(QPoint(0, 0)), widget->size());
  return GrabScreen().copy(place);
}

void Save(const QImage& image, const std::string& name) { guitest::SaveScreenshot(image, name); }

QRect BoxOf(const QImage& image, const std::function<bool(QRgb)>& wanted) {
  QRect box;
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if (wanted(line[x])) box = box.united(QRect(x, y, 1, 1));
  }
  return box;
}

std::optional<int> CentreOfPicture(const QImage& image, const QImage& picture, QRgb key) {
  std::optional<int> found;
  const int rows = std::min(image.height(), picture.height());
  for (int left = 0; left + picture.width() <= image.width(); ++left) {
    bool same = true;
    for (int y = 0; y < rows && same; ++y)
      for (int x = 0; x < picture.width() && same; ++x) {
        const QRgb p = picture.pixel(x, y) & 0xFFFFFF;
        if (p != (key & 0xFFFFFF)) same = p == (image.pixel(left + x, y) & 0xFFFFFF);
      }
    if (!same) continue;
    // A second match makes the place ambiguous, so the scan goes on after the first hit instead of
    // returning it.
    if (found) return std::nullopt;
    found = left + picture.width() / 2;
  }
  return found;
}

bool WaitForRecording(viewer::CDADADADlg& w, int row, int lastFrame) {
  return guitest::ProcessUntil([&] { return w.State().m_nCurFileRow == row && w.m_nLastFrame == lastFrame; });
}

// Each try waits at least 30 ms, so 100 tries last 3 s or more. The last grab is returned even
// when done refused it, so the caller must check it again.
QImage WaitForScreen(const std::function<bool(const QImage&)>& done) {
  QImage shown;
  for (int i = 0; i < kScreenTries; ++i) {
    shown = GrabScreen();
    if (done(shown)) break;
  }
  return shown;
}

}  // namespace screentest
