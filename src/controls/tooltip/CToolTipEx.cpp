/*
 * Draws a small popup whose time on screen is governed by a single-shot timer. Create must come
 * first, as it makes the window and the font; Show then places the window and starts the timer,
 * and the timer's tick hides it. Text is measured and drawn when needed, while acceleration values
 * are rendered into box_ by SetXYZ and merely copied when the popup paints.
 */
#include "controls/tooltip/CToolTipEx.h"

#include <QFontMetrics>
#include <QPainter>
#include <cmath>

#include "platform/Color.h"

namespace controls {
namespace {

constexpr int kTextPadWidth = 7, kTextPadHeight = 2;
constexpr int kBoxTextWidth = 58;
constexpr int kSignColumn = 16, kValueColumn = 22;

QColor Colour(platform::COLORREF c) { return QColor(platform::GetRValue(c), platform::GetGValue(c), platform::GetBValue(c)); }

}  // namespace

class CToolTipEx::Popup : public QWidget {
 public:
  Popup(CToolTipEx& owner, QWidget* parent)
      : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), owner_(owner) {
    // Without this, showing the popup would take the activation from the window in use.
    setAttribute(Qt::WA_ShowWithoutActivating);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    if (owner_.mode_ == kAccelerationMode) {
      p.drawImage(QPoint(0, 0), owner_.box_);
    } else {
      p.setFont(owner_.font_);
      p.fillRect(rect(), palette().color(QPalette::ToolTipBase));
      p.setPen(Qt::black);
      p.drawRect(rect().adjusted(0, 0, -1, -1));
      p.setPen(palette().color(QPalette::ToolTipText));
      p.drawText(QRect(3, 1, width() - 3, height() - 1), Qt::AlignLeft | Qt::AlignTop, owner_.text_);
    }
    // A repaint prolongs the display, but one that arrives after the timer has hidden the popup
    // must not start the timer again.
    if (!owner_.hiddenByTimer_) owner_.RestartHideTimer();
  }

 private:
  CToolTipEx& owner_;
};

CToolTipEx::~CToolTipEx() = default;

bool CToolTipEx::Create(QWidget* parent, Mode mode) {
  mode_ = mode;
  parent_ = parent;
  font_ = QFont("MS Sans Serif");
  font_.setPixelSize(12);  // a cell height of 15 pixels
  font_.setWeight(QFont::Normal);
  window_ = std::make_unique<Popup>(*this, parent);
  timer_.setSingleShot(true);
  QObject::connect(&timer_, &QTimer::timeout, [this] { OnTimer(kHideTimer); });
  if (mode_ == kAccelerationMode) {
    x_ = y_ = z_ = 0;
    // The sample text fixes the line height. With a height of 15 the box becomes 2 x 5 + 58 = 68
    // wide and 3 x 15 + 2 x 2 = 49 high.
    lineHeight_ = QFontMetrics(font_).boundingRect("X: 0.000G").height();
    margin_ = QSize(5, 2);
    boxSize_ = QSize(2 * margin_.width() + kBoxTextWidth, 3 * lineHeight_ + 2 * margin_.height());
    box_ = QImage(boxSize_, QImage::Format_RGB32);
    box_.fill(Qt::black);
  }
  return true;
}

void CToolTipEx::SetText(const QString& text) {
  text_ = text;
  while (!text_.isEmpty() && text_.back().isSpace()) text_.chop(1);
}

void CToolTipEx::SetXYZ(double x, double y, double z) {
  x_ = x;
  y_ = y;
  z_ = z;
  RenderBox();
}

void CToolTipEx::RenderBox() {
  // Without a box from Create in acceleration mode the values are just stored.
  if (box_.isNull()) return;
  QPainter p(&box_);
  p.setFont(font_);
  p.fillRect(box_.rect(), Qt::black);
  p.setPen(Colour(0x808080));
  p.drawRect(box_.rect().adjusted(0, 0, -1, -1));
  struct Line {
    const char* name;
    double value;
    platform::COLORREF colour;
  } lines[] = {{"X :", x_, 0xFF00FF}, {"Y :", y_, 0x00FF00}, {"Z :", z_, 0xFF8080}};
  for (int i = 0; i < 3; ++i) {
    int y = margin_.height() + i * lineHeight_;
    QRect row(0, y, boxSize_.width(), lineHeight_);
    p.setPen(Colour(lines[i].colour));
    p.drawText(row.adjusted(margin_.width(), 0, 0, 0), Qt::AlignLeft | Qt::AlignTop, lines[i].name);
    // The sign has its own column, so the digits line up for either sign: -0.25 is drawn as "-"
    // and "0.250G".
    p.drawText(row.adjusted(margin_.width() + kSignColumn, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop,
               lines[i].value >= 0 ? "+" : "-");
    p.drawText(row.adjusted(margin_.width() + kValueColumn, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop,
               QString::asprintf("%.3f%s", std::fabs(lines[i].value), "G"));
  }
}

bool CToolTipEx::Show(const QPoint& point) {
  // Acceleration mode needs a text too, although its box does not show it. While the popup is
  // visible, a call neither moves it nor extends its time.
  if (text_.isEmpty() || visible_ || !window_) return false;
  anchor_ = point;
  // Cleared before Draw, so that the paint this causes may restart the timer.
  hiddenByTimer_ = false;
  visible_ = true;
  Draw();
  RestartHideTimer();
  return true;
}

// The timer runs on after a direct call; its tick then finds visible_ false and changes nothing.
void CToolTipEx::Hide() {
  if (window_) window_->hide();
  visible_ = false;
}

void CToolTipEx::OnTimer(int id) {
  if (id != kHideTimer || !window_) return;
  if (visible_) {
    Hide();
    hiddenByTimer_ = true;
  }
}

void CToolTipEx::RestartHideTimer() { timer_.start(kHideMs); }

void CToolTipEx::Draw() {
  QSize size;
  if (mode_ == kAccelerationMode) {
    size = boxSize_;
    // drawing forgets the values; the box keeps those it was rendered with
    x_ = 1.1;
    y_ = 2.2;
    z_ = 1.1;
  } else {
    QFontMetrics metrics(font_);
    size = QSize(metrics.horizontalAdvance(text_) + kTextPadWidth, metrics.height() + kTextPadHeight);
  }
  QPoint at = anchor_ + offset_ + QPoint(1, 1);
  // The popup is a top-level window and is placed in screen coordinates.
  if (parent_) at = parent_->mapToGlobal(at);
  window_->setGeometry(QRect(at, size));
  window_->show();
  window_->raise();
  window_->update();
}

}  // namespace controls
