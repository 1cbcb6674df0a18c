/*
 * Draws a button from a strip of state pictures and turns mouse, keyboard and message input into
 * its state. Input handlers and WindowProc change checked_, shownPushed_ and hover_ and ask for a
 * repaint; CurrentCell reduces these to one cell, which DrawItem paints under the text. Mouse and
 * Space releases end in NotifyClicked, which posts the click to the nearest ancestor with a
 * message target. SetCheck and SetState themselves tell the parent nothing, so code can set them
 * without causing a click.
 */
#include "controls/skin/CVxSkinButton.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <algorithm>

#include "controls/dialog/Window.h"
#include "controls/message/WindowMessages.h"
#include "controls/skin/SkinResources.h"

namespace controls {
namespace {

enum Cell { kCellNormal = 0, kCellHover = 1, kCellPressed = 2, kCellDisabled = 3, kCellMask = 4 };

// The ids whose skin is looked for in the skin folder first.
struct SkinFile {
  unsigned id;
  const char* file;
};
constexpr SkinFile kSkinFiles[] = {
    {149, "Stop.bmp"},    {151, "Exit.bmp"}, {152, "Pause.bmp"},   {153, "Play.bmp"},
    {154, "Save.bmp"},    {155, "Min.bmp"},  {159, "Next.bmp"},    {160, "Back.bmp"},
    {161, "ToolBox.bmp"}, {162, "Open.bmp"}, {189, "Delete.bmp"}, {1005, "Snapshot.bmp"},
};

// A listed id whose file gives no image falls back to the built-in resource, as does an id that is
// not listed.
QImage LoadSkin(unsigned id) {
  for (const auto& f : kSkinFiles)
    if (f.id == id) {
      QImage fromFile = LoadSkinFile(f.file);
      if (!fromFile.isNull()) return fromFile;
    }
  return LoadBitmapResource(id);
}

void DrawEdge(QPainter& p, const QRect& r, bool sunken) {
  QColor light(255, 255, 255), dark(64, 64, 64);
  // Swapping the two colours puts the dark lines at the top and left, which makes the edge look
  // pressed in.
  if (sunken) std::swap(light, dark);
  p.setPen(light);
  p.drawLine(r.topLeft(), r.topRight());
  p.drawLine(r.topLeft(), r.bottomLeft());
  p.setPen(dark);
  p.drawLine(r.bottomLeft(), r.bottomRight());
  p.drawLine(r.topRight(), r.bottomRight());
}

}  // namespace

CVxSkinButton::CVxSkinButton(QWidget* parent)
    : QWidget(parent),
      textColour_(palette().color(QPalette::ButtonText)),
      target_(std::make_unique<QtMessageTarget>(this, [this](const platform::Message& m) { WindowProc(m); })) {
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
}

// The handler captures this and reaches the button's members, so the target goes before any of
// them.
CVxSkinButton::~CVxSkinButton() { target_.reset(); }

// Expects the template's own style. The tests compare bits, not whole types: 0x9 & 0x3 is 1, so an
// automatic radio button passes on to the second test. The style stored at the end has type 0xB,
// which contains the bits of 0x3, so the kind cannot be worked out again from it.
void CVxSkinButton::PreSubclassWindow(uint32_t style) {
  if ((style & BS_AUTOCHECKBOX) == BS_AUTOCHECKBOX)
    kind_ = kCheckBox;
  else if ((style & BS_AUTORADIOBUTTON) == BS_AUTORADIOBUTTON)
    kind_ = kRadioButton;
  else
    kind_ = kPushButton;
  SetWindowStyle(this, (style & ~BS_TYPEMASK) | BS_OWNERDRAW);
}

bool CVxSkinButton::SetSkin(unsigned bitmapId, short drawMode, short edge, short focusMargin, bool mask) {
  skin_ = LoadSkin(bitmapId);
  skinId_ = bitmapId;
  drawMode_ = std::clamp<short>(drawMode, 0, 2);
  edge_ = edge != 0;
  focusMargin_ = std::max<short>(focusMargin, 0);
  mask_ = mask;
  // A skin 400 pixels wide with a mask has cells of 80, and one 320 wide without a mask has the
  // same. If no image was loaded, the width is 0 and DrawCell draws nothing.
  cellWidth_ = skin_.width() / (mask_ ? 5 : 4);
  cellHeight_ = skin_.height();
  resize(cellWidth_, cellHeight_);
  update();
  return true;
}

void CVxSkinButton::GetSize(int& width, int& height) const {
  width = skin_.width() / 4;
  height = skin_.height();
}

void CVxSkinButton::SetCheck(int state) {
  // A push button holds no check state, so its value stays 0 whatever is asked; for the other
  // kinds any nonzero state becomes 1.
  checked_ = kind_ == kPushButton ? 0 : (state != 0);
  if (kind_ == kRadioButton && checked_) {
    // the others of the group are cleared later, by posted messages, as they were
    for (QWidget* other : DialogGroupOf(this))
      if (other != this) platform::PostMessage(TargetOf(other), WM_SKIN_UNCHECK, 0, 0);
  }
  update();
}

void CVxSkinButton::SetState(bool pushed) {
  if (shownPushed_ == pushed) return;
  shownPushed_ = pushed;
  update();
}

void CVxSkinButton::SetWindowText(const QString& text) {
  text_ = text;
  update();
}

// The order of the tests is the priority: disabled hides everything else, and a checked button
// shows the pressed cell even under the pointer.
int CVxSkinButton::CurrentCell() const {
  if (!isEnabled()) return kCellDisabled;
  if (shownPushed_ || checked_) return kCellPressed;
  return hover_ ? kCellHover : kCellNormal;
}

void CVxSkinButton::WindowProc(const platform::Message& m) {
  switch (m.id) {
    case BM_SETCHECK: SetCheck(int(m.wParam)); break;
    // This reply has to come from here, because QtMessageTarget answers 0 once the handler returns
    // without one.
    case BM_GETCHECK: m.Reply(checked_); break;
    case BM_SETSTATE: SetState(m.wParam != 0); break;
    case WM_SKIN_UNCHECK:
      if (checked_) {
        checked_ = 0;
        update();
      }
      break;
    default: break;
  }
}

// The low half of wParam is the control id and the high half the code, so id 1005 with BN_CLICKED
// (0) gives 1005. Being posted, the message is handled after the current input event rather than
// inside it.
void CVxSkinButton::NotifyClicked() {
  platform::PostMessage(ParentTarget(this), WM_COMMAND, MAKEWPARAM(uint16_t(GetDlgCtrlID(this)), BN_CLICKED),
                        reinterpret_cast<intptr_t>(TargetOf(this)));
}

void CVxSkinButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  DrawItem(painter);
}

void CVxSkinButton::DrawItem(QPainter& p) {
  QRect item = rect();
  QRect textRect = item.adjusted(focusMargin_ + 2, 0, -(focusMargin_ + 2), 0);
  int cell = CurrentCell();
  DrawCell(p, cell, item);
  if (cell == kCellDisabled) {
    if (edge_) DrawEdge(p, item, false);
    p.setPen(palette().color(QPalette::Light));
    p.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, text_);
    p.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    // The dark text lies one pixel up and left of the light one, which gives greyed text its
    // engraved look.
    p.drawText(textRect.translated(-1, -1), Qt::AlignCenter | Qt::TextSingleLine, text_);
    return;
  }
  if (cell == kCellPressed) {
    // The text moves with the pushed look, and stays moved while a check box or radio button is
    // checked, since both use this cell.
    textRect.translate(2, 1);
    if (edge_) DrawEdge(p, item, true);
  } else if (edge_) {
    DrawEdge(p, item, false);
  }
  if (hasFocus() && focusMargin_ > 0) {
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = item.adjusted(focusMargin_, focusMargin_, -focusMargin_, -focusMargin_);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, this);
  }
  p.setPen(textColour_);
  p.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, text_);
}

void CVxSkinButton::DrawCell(QPainter& p, int cell, const QRect& item) {
  if (skin_.isNull() || cellWidth_ <= 0) return;
  // Cells lie side by side, so with cells 80 wide the pressed cell (2) starts at x = 160 and the
  // mask cell (4) at x = 320.
  QRect source(cell * cellWidth_, 0, cellWidth_, cellHeight_);
  if (!mask_) {
    // an opaque, unscaled copy of the cell: the alpha bytes of 32-bit skins are not used
    p.drawImage(item.topLeft(), skin_.convertToFormat(QImage::Format_RGB32), source);
    return;
  }
  // five-cell skins: black mask pixels show the state cell, white ones leave what is under the button
  QImage state = skin_.copy(source).convertToFormat(QImage::Format_ARGB32);
  QImage mask = skin_.copy(QRect(kCellMask * cellWidth_, 0, cellWidth_, cellHeight_));
  for (int y = 0; y < state.height(); ++y)
    for (int x = 0; x < state.width(); ++x)
      if (qGray(mask.pixel(x, y)) >= 128) state.setPixel(x, y, 0);
  p.drawImage(item.topLeft(), state);
}

void CVxSkinButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  if (hover_) hover_ = false;  // the leave notification is cancelled while the button is held
  // the library button's own part: it takes the capture and the focus and shows itself pushed
  captured_ = true;
  // Taking the focus also makes focusOutEvent the place where an unfinished press is given up.
  setFocus(Qt::MouseFocusReason);
  SetState(true);
  pressedTracking_ = true;
}

void CVxSkinButton::mouseMoveEvent(QMouseEvent* event) {
  // While the button is held, its pushed look follows the pointer: dragging off releases it and
  // dragging back pushes it again. Returning early keeps hover_ clear during the press.
  if (pressedTracking_ && captured_) {
    bool over = PointerOver(event->position().toPoint());
    if (over != shownPushed_) SetState(over);
    return;
  }
  if (!hover_) {
    hover_ = true;
    update();
  }
}

void CVxSkinButton::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
  bool over = PointerOver(event->position().toPoint());
  // a check box or radio button takes its new state before the parent hears of the click
  if (kind_ == kCheckBox && over) SetCheck(checked_ ? 0 : 1);
  if (kind_ == kRadioButton && over) SetCheck(1);
  pressedTracking_ = false;
  // Worked out before the next two lines, since clearing captured_ or the pushed look would make
  // it false.
  bool click = captured_ && shownPushed_ && over;
  captured_ = false;
  SetState(false);
  if (click) NotifyClicked();
}

void CVxSkinButton::mouseDoubleClickEvent(QMouseEvent* event) {
  // a second press: the release after it clicks again, so the parent hears of every state change
  mousePressEvent(event);
}

void CVxSkinButton::leaveEvent(QEvent* event) {
  hover_ = false;
  update();
  QWidget::leaveEvent(event);
}

// Space changes the check state on the press, whereas the mouse changes it on the release; in both
// cases the parent is told on the release.
void CVxSkinButton::keyPressEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_Space) return QWidget::keyPressEvent(event);
  if (event->isAutoRepeat()) return;  // one toggle per press of the key
  if (kind_ == kCheckBox) SetCheck(checked_ ? 0 : 1);
  if (kind_ == kRadioButton) SetCheck(1);
  SetState(true);
}

void CVxSkinButton::keyReleaseEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_Space || event->isAutoRepeat()) return QWidget::keyReleaseEvent(event);
  // focusOutEvent clears the pushed look, so if the focus left while Space was down, this release
  // reports no click.
  if (!shownPushed_) return;
  SetState(false);
  NotifyClicked();
}

void CVxSkinButton::focusOutEvent(QFocusEvent* event) {
  // Dropping the capture makes a later mouse release compute click as false, so the parent gets no
  // BN_CLICKED for a press that lost the focus.
  if (captured_) {
    captured_ = false;
    pressedTracking_ = false;
  }
  SetState(false);
  QWidget::focusOutEvent(event);
}

}  // namespace controls
