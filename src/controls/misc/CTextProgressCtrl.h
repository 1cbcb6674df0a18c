// A progress bar that paints itself in two colours with a centred text (the percentage, or a text of
// its own) drawn in a contrasting colour over each part.
#pragma once

#include <QString>
#include <QWidget>

#include "platform/Color.h"

namespace controls {

class CTextProgressCtrl : public QWidget {
  Q_OBJECT

 public:
  explicit CTextProgressCtrl(QWidget* parent = nullptr);

  void SetRange(int lower, int upper);  // redraws nothing
  // Stores the position and repaints at once when the filled width changes; the previous position.
  int SetPos(int position);
  int GetPos() const { return pos_; }
  void SetBarColor(platform::COLORREF c) { bar_ = c; }
  void SetTextColor(platform::COLORREF c) { text_ = c; }
  void SetBarTextColor(platform::COLORREF c) { barText_ = c; }
  void SetBkColor(platform::COLORREF c) { background_ = c; }
  void SetWindowText(const QString& text);
  QString GetWindowText() const { return caption_; }
  int FilledWidth() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  double Fraction() const;

  int pos_ = 0;
  int upper_ = 100;
  int lower_ = 0;
  QString caption_;  // empty: the percentage is shown
  bool showText_ = true;
  int lastFilled_ = -1;
  platform::COLORREF bar_ = 0xFF8080;
  platform::COLORREF background_ = 0xFFFFFF;
  platform::COLORREF text_ = 0x0000FF;
  platform::COLORREF barText_ = 0x0000FF;
};

}  // namespace controls
