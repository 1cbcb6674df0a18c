/*
 * Paints a dialog from one skin picture and lets the user drag it by its client area.
 * SetBackground stores the picture; each paint then composes the frame anew through PaintSkinFrame
 * before OnPaint draws on top, and each resize renews the rounded window mask. A left press either
 * hands the move to the window system or sets manualDrag_, which the move and release handlers act
 * on.
 */
#include "controls/skin/CVxSkinDialog.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QWindow>

#include "controls/skin/SkinResources.h"

namespace controls {
namespace {

constexpr const char* kBackgroundFile = "bg.bmp";
constexpr int kTopRightExtraRows = 100;  // the top-right corner reaches this far below the corner

void Copy(QPainter& p, const QImage& src, int x, int y, int w, int h, int sx, int sy) {
  if (w > 0 && h > 0) p.drawImage(QRect(x, y, w, h), src, QRect(sx, sy, w, h));
}

void Stretch(QPainter& p, const QImage& src, int x, int y, int w, int h, int sx, int sy, int sw, int sh) {
  if (w > 0 && h > 0 && sw > 0 && sh > 0) p.drawImage(QRect(x, y, w, h), src, QRect(sx, sy, sw, sh));
}

}  // namespace

// On a large enough screen, a 100x60 bitmap and a 300x200 client give 50x30 corners. The right
// pair starts at x 249 and the bottom pair at y 169, so the last column and row stay black. The
// top edge spans x 50 to 249, stretched from 10 source columns.
QImage PaintSkinFrame(const QImage& bg, QSize client, QSize screen) {
  QImage work(client.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  work.fill(Qt::black);
  const int W = std::min(client.width(), screen.width());
  const int H = std::min(client.height(), screen.height());
  const int bw = bg.width(), bh = bg.height();
  const int hw = bw / 2, hh = bh / 2;
  QPainter p(&work);
  // corners, unscaled
  Copy(p, bg, 0, 0, hw, hh, 0, 0);
  Copy(p, bg, 0, H - hh - 1, hw, hh, 0, hh);
  Copy(p, bg, W - hw - 1, 0, hw, hh + kTopRightExtraRows, hw, 0);
  Copy(p, bg, W - hw - 1, H - hh - 1, hw, hh, hw, hh);
  // edges, stretched from a tenth of the bitmap
  Stretch(p, bg, hw, H - hh - 1, W - bw, hh, hw, hh, bw / 10, hh);
  Stretch(p, bg, hw, 0, W - bw, hh, hw, 0, bw / 10, hh);
  Stretch(p, bg, 0, hh, hw, H - bh, 0, hh, hw, bh / 10);
  Stretch(p, bg, W - hw - 1, hh, hw, H - bh, hw, hh, hw, bh / 10);
  return work;
}

CVxSkinDialog::CVxSkinDialog(QWidget* parent)
    : QDialog(parent),
      target_(std::make_unique<QtMessageTarget>(this, [this](const platform::Message& m) { WindowProc(m); })) {}

CVxSkinDialog::~CVxSkinDialog() { target_.reset(); }

bool CVxSkinDialog::SetBackground(unsigned bitmapId) {
  background_ = LoadSkinFile(kBackgroundFile);
  if (background_.isNull()) background_ = LoadBitmapResource(bitmapId);
  // The frame image covers the whole client area, black parts included, so Qt need not erase the
  // widget first.
  setAttribute(Qt::WA_OpaquePaintEvent, !background_.isNull());
  update();
  return true;
}

void CVxSkinDialog::SetCornerSize(int width, int height) {
  cornerWidth_ = width;
  cornerHeight_ = height;
}

bool CVxSkinDialog::OnEraseBkgnd(QPainter& painter) {
  if (background_.isNull()) return false;
  QScreen* screen = QGuiApplication::primaryScreen();
  QSize screenSize = screen ? screen->size() : size();
  painter.drawImage(QPoint(0, 0), PaintSkinFrame(background_, size(), screenSize));
  return true;
}

void CVxSkinDialog::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  OnEraseBkgnd(painter);
  OnPaint(painter);
  QDialog::paintEvent(event);
}

void CVxSkinDialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // SetBackground does not shape the window itself: the mask comes with the first resize after it.
  if (background_.isNull()) return;
  update();
  ApplyRoundedShape();
}

void CVxSkinDialog::ApplyRoundedShape() {
  QPainterPath path;
  // Halved because the corner size is that of the full ellipse: 20 by 10 gives radii of 10 and 5.
  path.addRoundedRect(QRectF(rect()), cornerWidth_ / 2.0, cornerHeight_ / 2.0);
  setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void CVxSkinDialog::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && dragEnabled_) {
    // the window system moves the window as if its caption were dragged; where it cannot, the
    // dialog follows the pointer itself
    QWindow* window = windowHandle();
    manualDrag_ = !(isWindow() && window && window->startSystemMove());
    dragGrab_ = event->position().toPoint();
  }
  QDialog::mousePressEvent(event);
}

void CVxSkinDialog::mouseMoveEvent(QMouseEvent* event) {
  // Positions are relative to the dialog: grabbed at (40,10) with the pointer now at (45,12), it
  // moves by (5,2), which puts the grab point back under the pointer.
  if (manualDrag_ && (event->buttons() & Qt::LeftButton)) move(pos() + event->position().toPoint() - dragGrab_);
  QDialog::mouseMoveEvent(event);
}

void CVxSkinDialog::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) manualDrag_ = false;
  QDialog::mouseReleaseEvent(event);
}

// QWidget's own handler would treat this as another press and so start a drag.
void CVxSkinDialog::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }

}  // namespace controls
