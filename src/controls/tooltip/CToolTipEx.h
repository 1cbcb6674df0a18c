// A small popup beside the pointer showing one line of text or the three acceleration values X, Y
// and Z; it hides itself one second after it was last shown or painted. (The acceleration window owns
// one but never creates its window, so the program never shows it.)
#pragma once

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <memory>

namespace controls {

class CToolTipEx {
 public:
  enum Mode { kTextMode = 0, kAccelerationMode = 1 };
  static constexpr int kHideTimer = 1;
  static constexpr int kHideMs = 1000;

  CToolTipEx() = default;
  virtual ~CToolTipEx();

  // Makes the popup window for parent in the given mode.
  bool Create(QWidget* parent, Mode mode);
  bool HasWindow() const { return window_ != nullptr; }
  QWidget* Window() const { return window_.get(); }

  void SetText(const QString& text);  // trailing white space goes
  void SetXYZ(double x, double y, double z);
  // Only with a text and while hidden: shows the popup at point (parent coordinates); TRUE then.
  bool Show(const QPoint& point);
  void Hide();
  bool IsVisible() const { return visible_; }
  // The hide timer's tick.
  void OnTimer(int id);

  QString GetText() const { return text_; }
  const QImage& Box() const { return box_; }

 private:
  class Popup;
  void Draw();
  void RestartHideTimer();
  void RenderBox();

  QString text_;
  QWidget* parent_ = nullptr;
  std::unique_ptr<QWidget> window_;
  bool visible_ = false;
  QPoint anchor_;
  QFont font_;
  double x_ = 0, y_ = 0, z_ = 0;
  Mode mode_ = kTextMode;
  QImage box_;
  QPoint offset_{0, 0};
  QSize margin_{5, 2};
  QSize boxSize_;
  int lineHeight_ = 0;
  QTimer timer_;
  bool hiddenByTimer_ = false;
};

}  // namespace controls
