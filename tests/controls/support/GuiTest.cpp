/*
 * Lets GUI tests pump the Qt event loop, record the messages a parent window receives and read
 * painted pixels back. A typical test shows a widget, pumps events until its condition holds, then
 * grabs an image and compares pixels. The string provider behind ScopedStrings is shared state, so
 * two such objects must not overlap.
 */
#include "controls/support/GuiTest.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>

#include "storage/cardwriter/UiServices.h"

namespace guitest {

RecordingWindow::RecordingWindow(QWidget* parent)
    : QWidget(parent),
      target_(std::make_unique<controls::QtMessageTarget>(this, [this](const platform::Message& m) {
        messages_.push_back(m);
      })) {}

// The target's callback captures this, so it goes first, while messages_ and the QWidget part
// still exist.
RecordingWindow::~RecordingWindow() { target_.reset(); }

std::vector<uint32_t> RecordingWindow::Ids() const {
  std::vector<uint32_t> ids;
  for (const auto& m : messages_) ids.push_back(m.id);
  return ids;
}

void ProcessPending() {
  // Handling one event may post another; the repeated passes pick up such follow-ups, but not an
  // endless chain.
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool ProcessUntil(const std::function<bool()>& condition) {
  QElapsedTimer guard;
  guard.start();
  // The condition is tested first, so one that already holds returns true without handling any
  // event.
  while (!condition()) {
    if (guard.elapsed() > 10000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
  return true;
}

void SetBackground(QWidget* widget, const QColor& colour) {
  widget->setAutoFillBackground(true);
  QPalette p = widget->palette();
  p.setColor(QPalette::Window, colour);
  widget->setPalette(p);
}

QImage Grab(QWidget* widget) { return widget->grab().toImage().convertToFormat(QImage::Format_RGB32); }

platform::COLORREF PixelAt(const QImage& image, int x, int y) {
  QRgb c = image.pixel(x, y);
  return platform::RGB(uint8_t(qRed(c)), uint8_t(qGreen(c)), uint8_t(qBlue(c)));
}

platform::COLORREF PixelOf(const QImage& image, QPoint p) { return PixelAt(image, p.x(), p.y()); }

void SaveScreenshot(const QImage& image, const std::string& name) {
  QDir dir(KRB_SCREENSHOT_DIR);
  dir.mkpath(".");
  image.save(dir.filePath(QString::fromStdString(name) + ".png"));
}

ScopedStrings::ScopedStrings(std::map<uint32_t, std::string> texts) {
  SetLangStringProvider([texts](uint32_t id) {
    auto it = texts.find(id);
    return it == texts.end() ? std::string() : it->second;
  });
}

// Clears the provider instead of restoring an earlier one.
ScopedStrings::~ScopedStrings() { SetLangStringProvider({}); }

}  // namespace guitest
