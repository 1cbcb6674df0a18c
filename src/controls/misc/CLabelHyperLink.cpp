/*
 * Colours a label and lets it open an address. Both colours reach the screen through the palette,
 * which ApplyColours rebuilds after each change. Mouse moves and leaving keep hover_ and the
 * cursor in step, and a left press hands the address to the desktop if Openable accepts it.
 */
#include "controls/misc/CLabelHyperLink.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

namespace controls {
namespace {

QColor Colour(platform::COLORREF c) { return QColor(platform::GetRValue(c), platform::GetGValue(c), platform::GetBValue(c)); }

}  // namespace

CLabelHyperLink::CLabelHyperLink(QWidget* parent) : QLabel(parent) {
  QColor face = palette().color(QPalette::Button);
  // background_ has no default value, so it must be set before ApplyColours reads it.
  background_ = platform::RGB(uint8_t(face.red()), uint8_t(face.green()), uint8_t(face.blue()));
  setMouseTracking(true);
  // Without this the label would not fill itself with the Window colour that ApplyColours sets.
  setAutoFillBackground(true);
  ApplyColours();
}

void CLabelHyperLink::ApplyColours() {
  QPalette p = palette();
  p.setColor(QPalette::WindowText, Colour(text_));
  p.setColor(QPalette::Window, Colour(background_));
  setPalette(p);
  update();
}

void CLabelHyperLink::SetTextColor(platform::COLORREF c) {
  text_ = c;
  ApplyColours();
}

void CLabelHyperLink::SetBkColor(platform::COLORREF c) {
  background_ = c;
  ApplyColours();
}

void CLabelHyperLink::SetLink(bool link) {
  link_ = link;
  update();
}

bool CLabelHyperLink::Openable(const QString& url) {
  QUrl u(url, QUrl::StrictMode);
  QString scheme = u.scheme().toLower();
  // A list of allowed schemes, so an address without a scheme, a file path or a program's own
  // scheme is refused.
  return u.isValid() && (scheme == "http" || scheme == "https" || scheme == "mailto");
}

void CLabelHyperLink::mouseMoveEvent(QMouseEvent* event) {
  if (link_) {
    // While a button is held, Qt keeps sending moves from outside the label, so a move alone does
    // not prove the pointer is over it.
    bool inside = rect().contains(event->position().toPoint());
    if (hover_ && !inside) {
      hover_ = false;
      unsetCursor();
    } else if (!hover_ && inside) {
      hover_ = true;
      setCursor(Qt::PointingHandCursor);
    }
    update();
  }
  QLabel::mouseMoveEvent(event);
}

void CLabelHyperLink::leaveEvent(QEvent* event) {
  hover_ = false;
  unsetCursor();
  update();
  QLabel::leaveEvent(event);
}

void CLabelHyperLink::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && Openable(url_)) QDesktopServices::openUrl(QUrl(url_));
  QLabel::mousePressEvent(event);
}

}  // namespace controls
