// A static label that can act as a link: the hand cursor while the pointer is over it (when it is a
// link) and the desktop opening its address on a click.
#pragma once

#include <QLabel>
#include <QString>

#include "platform/Color.h"

namespace controls {

class CLabelHyperLink : public QLabel {
  Q_OBJECT

 public:
  explicit CLabelHyperLink(QWidget* parent = nullptr);

  void SetTextColor(platform::COLORREF colour);
  void SetBkColor(platform::COLORREF colour);
  void SetLink(bool link);
  void SetURL(const QString& url) { url_ = url; }
  bool IsHovering() const { return hover_; }

  // What a click opens: the address when it is a web or mail address, else nothing (a label without
  // address, or anything that would make the desktop run a program).
  static bool Openable(const QString& url);

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void ApplyColours();

  platform::COLORREF text_ = 0;
  platform::COLORREF background_;
  bool hover_ = false;
  bool link_ = false;
  QString url_;
};

}  // namespace controls
