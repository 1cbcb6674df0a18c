// Helpers of the GUI tests: a parent window that records the messages its controls send it, pixels
// of a widget as it paints itself, and the screenshots a person can look at.
#pragma once

#include <QImage>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "controls/message/QtMessageTarget.h"
#include "platform/Color.h"

namespace guitest {

class RecordingWindow : public QWidget {
 public:
  explicit RecordingWindow(QWidget* parent = nullptr);
  ~RecordingWindow() override;

  std::vector<platform::Message> Messages() const { return messages_; }
  // The ids of the messages received so far, in order.
  std::vector<uint32_t> Ids() const;
  void Clear() { messages_.clear(); }

 private:
  std::vector<platform::Message> messages_;
  std::unique_ptr<controls::QtMessageTarget> target_;
};

// Handles the UI thread's pending events, posted messages included, until condition holds (or a few
// seconds pass, which only a broken test ever reaches).
bool ProcessUntil(const std::function<bool()>& condition);
void ProcessPending();

// Gives widget a plain background of its own.
void SetBackground(QWidget* widget, const QColor& colour);

QImage Grab(QWidget* widget);
// The colour of a pixel as COLORREF (0x00BBGGRR).
platform::COLORREF PixelAt(const QImage& image, int x, int y);
platform::COLORREF PixelOf(const QImage& image, QPoint point);

// Writes image to build/screenshots/<name>.png.
void SaveScreenshot(const QImage& image, const std::string& name);

// Texts for GetLangString while the object lives (the controls' own tests have no string tables).
class ScopedStrings {
 public:
  explicit ScopedStrings(std::map<uint32_t, std::string> texts);
  ~ScopedStrings();
};

}  // namespace guitest
