#include "controls/static/CInfoView.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <ctime>

#include "platform/Color.h"
#include "storage/cardwriter/UiServices.h"

namespace controls {
namespace {

constexpr platform::COLORREF kBorder = 0xCCCCCC;
constexpr uint32_t kForwardBackText = 230;
constexpr uint32_t kLeftRightText = 231;
constexpr uint32_t kUpDownText = 232;
// The captions end 190 pixels from the right edge; what lies left of that, less this margin past the
// border, is all the room they have.
constexpr int kCaptionRightOffset = 190;
constexpr int kCaptionLeftMargin = 3;
constexpr int kSmallestCaptionPixels = 6;
constexpr char16_t kLeftToRightMark = 0x200E;

QColor Colour(platform::COLORREF c) { return QColor(platform::GetRValue(c), platform::GetGValue(c), platform::GetBValue(c)); }

// Text whose right end is at x, its top at y.
void RightAligned(QPainter& p, int x, int y, const QString& text) {
  QRect box(x - 4000, y, 4000, p.fontMetrics().height());
  p.drawText(box, Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, text);
}

// In the panel's usual width (the map's, 284) and its large font, a long caption such as "forward/back("
// is wider than the room left of its fixed right end and would be cut at the panel's left edge. The
// captions then share one smaller size, just small enough for the widest, so the three lines still
// look alike; captions that fit keep the panel's font.
QFont CaptionFont(const QFont& font, const QStringList& captions, int room, QPaintDevice* device) {
  auto widest = [&captions, device](const QFont& f) {
    QFontMetrics metrics(f, device);
    int w = 0;
    for (const QString& caption : captions) w = std::max(w, metrics.horizontalAdvance(caption));
    return w;
  };
  const int needed = widest(font);
  if (needed <= room || room <= 0) return font;
  QFont smaller = font;
  const int fontPixels =
      font.pixelSize() > 0 ? font.pixelSize() : int(std::lround(font.pointSizeF() * device->logicalDpiY() / 72.0));
  int pixels = fontPixels * room / needed;
  // Advances do not scale exactly with the size (hinting), so step down until the widest fits.
  for (; pixels > kSmallestCaptionPixels; --pixels) {
    smaller.setPixelSize(pixels);
    if (widest(smaller) <= room) return smaller;
  }
  smaller.setPixelSize(kSmallestCaptionPixels);
  return smaller;
}

QString LocalTime(time_t t, const char* format) {
  struct tm local {};
  localtime_r(&t, &local);
  char text[64] = {};
  std::strftime(text, sizeof text, format, &local);
  return QString::fromUtf8(text);
}

}  // namespace

CInfoView::CInfoView(QWidget* parent) : QWidget(parent) {}

void CInfoView::UpdateDateAndTime() {
  if (!source_) return;
  int n = source_->CurrentRecordingNumber();
  if (n <= 0) return;
  int64_t start = source_->RecordingStart(n - 1);
  int fps = source_->RecordingFps(n - 1);
  if (fps != 0) start += source_->CurrentFrame() / fps;
  dateText = LocalTime(time_t(start), "%Y/%m/%d");
  timeText = LocalTime(time_t(start), "%H:%M:%S");
}

QString CInfoView::AxisCaption(const QString& label) {
  // a left-to-right mark first: the line as a whole runs left to right, the label's words keep theirs
  const QString lineDirection = label.isRightToLeft() ? QString(QChar(kLeftToRightMark)) : QString();
  return lineDirection + label + "(";
}

void CInfoView::paintEvent(QPaintEvent*) {
  QImage memory(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  QPainter p(&memory);
  p.setFont(font());
  p.fillRect(rect(), Qt::black);
  p.setPen(Colour(kBorder));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  const int w = width();
  p.setPen(Qt::white);
  if (source_ && source_->GpsIndicatorOn()) {
    p.drawImage(QPoint(180, 15), gpsIcon);
    bool noSpeed = speedText.isEmpty() || speedText == "-";
    RightAligned(p, w - 120, 20, noSpeed ? QString("--- km/h") : QString("%1 km/h").arg(speedText));
  }
  UpdateDateAndTime();
  RightAligned(p, w - 40, 55, QString("%1    %2").arg(dateText, timeText));
  struct Line {
    int y;
    uint32_t label;
    const char* axis;
    platform::COLORREF colour;
    const QString& value;
  } lines[] = {{85, kForwardBackText, "X", 0x00FF00, xValueText},
               {105, kLeftRightText, "Y", 0x0000FF, yValueText},
               {125, kUpDownText, "Z", 0xFF8080, zValueText}};
  QStringList captions;
  for (const auto& line : lines) captions << AxisCaption(QString::fromStdString(GetLangString(line.label)));
  const QFont captionFont = CaptionFont(p.font(), captions, w - kCaptionRightOffset - kCaptionLeftMargin, &memory);
  // a smaller caption sits on the line's baseline, not on its top
  const int captionDrop = p.fontMetrics().ascent() - QFontMetrics(captionFont, &memory).ascent();
  for (size_t i = 0; i < std::size(lines); ++i) {
    const Line& line = lines[i];
    if (line.value.isEmpty()) continue;
    p.setPen(Qt::white);
    p.setFont(captionFont);
    RightAligned(p, w - kCaptionRightOffset, line.y + captionDrop, captions[int(i)]);
    p.setFont(font());
    p.setPen(Colour(line.colour));
    RightAligned(p, w - 176, line.y, line.axis);
    p.setPen(Qt::white);
    RightAligned(p, w - 158, line.y, "):");
    RightAligned(p, w - 60, line.y, line.value);
  }
  p.end();
  QPainter(this).drawImage(QPoint(0, 0), memory);
}

}  // namespace controls
