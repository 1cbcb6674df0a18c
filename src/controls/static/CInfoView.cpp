#include "controls/static/CInfoView.h"

#include <QPainter>
#include <ctime>

#include "platform/Color.h"
#include "storage/cardwriter/UiServices.h"

namespace controls {
namespace {

constexpr platform::COLORREF kBorder = 0xCCCCCC;
constexpr uint32_t kForwardBackText = 230;
constexpr uint32_t kLeftRightText = 231;
constexpr uint32_t kUpDownText = 232;

QColor Colour(platform::COLORREF c) { return QColor(platform::GetRValue(c), platform::GetGValue(c), platform::GetBValue(c)); }

// Text whose right end is at x, its top at y.
void RightAligned(QPainter& p, int x, int y, const QString& text) {
  QRect box(x - 4000, y, 4000, p.fontMetrics().height());
  p.drawText(box, Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, text);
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
  for (const auto& line : lines) {
    if (line.value.isEmpty()) continue;
    p.setPen(Qt::white);
    RightAligned(p, w - 190, line.y, QString::fromStdString(GetLangString(line.label)) + "(");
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
