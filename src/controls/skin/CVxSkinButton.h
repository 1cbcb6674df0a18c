// The skinned button: it shows one cell of a skin bitmap that holds its states side by side (normal,
// hover, pressed or checked, disabled, and in five-cell skins a mask), sizes itself to one cell, and
// behaves as a push button, a check box or a radio button by its template style. It reports to its
// parent only with BN_CLICKED (WM_COMMAND) on a release over the button, through the message layer.
#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>

#include "controls/message/QtMessageTarget.h"

namespace controls {

class CVxSkinButton : public QWidget {
  Q_OBJECT

 public:
  enum Kind { kPushButton = 0, kCheckBox = 2, kRadioButton = 4 };

  explicit CVxSkinButton(QWidget* parent = nullptr);
  ~CVxSkinButton() override;

  // What subclassing the template's control does: the kind from its style (automatic check box,
  // else automatic radio button, else push button); the button then draws itself.
  void PreSubclassWindow(uint32_t style);

  // Loads the skin (from the skin folder first for the twelve ids that have a file there) and sizes
  // the button to one cell. Every caller passes 0 for the last four.
  bool SetSkin(unsigned bitmapId, short drawMode = 0, short edge = 0, short focusMargin = 0, bool mask = false);
  // A quarter of the skin's width, and its height.
  void GetSize(int& width, int& height) const;

  int GetCheck() const { return checked_; }  // BM_GETCHECK
  void SetCheck(int state);                   // BM_SETCHECK
  void SetState(bool pushed);                 // BM_SETSTATE
  bool IsShownPushed() const { return shownPushed_; }
  bool IsHovering() const { return hover_; }
  Kind GetKind() const { return kind_; }
  // The cell the button shows now (what DrawItem picks).
  int CurrentCell() const;
  // The skin picture as loaded (its cells side by side), its resource id, and whether a mask cell
  // follows the four state cells.
  const QImage& SkinImage() const { return skin_; }
  unsigned SkinId() const { return skinId_; }
  bool HasMaskCell() const { return mask_; }

  void SetWindowText(const QString& text);
  QString GetWindowText() const { return text_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void DrawItem(QPainter& painter);
  void DrawCell(QPainter& painter, int cell, const QRect& item);
  void WindowProc(const platform::Message& message);
  void NotifyClicked();
  bool PointerOver(const QPoint& local) const { return rect().contains(local); }

  int checked_ = 0;
  Kind kind_ = kPushButton;
  bool mask_ = false;
  bool hover_ = false;
  bool pressedTracking_ = false;
  bool captured_ = false;     // the left button went down here and has not come up
  bool shownPushed_ = false;  // the library button's pushed look (BM_SETSTATE)
  QImage skin_;
  unsigned skinId_ = 0;
  int cellWidth_ = 0;
  int cellHeight_ = 0;
  short focusMargin_ = 0;
  QColor textColour_;
  bool edge_ = false;
  short drawMode_ = 1;
  QString text_;
  std::unique_ptr<QtMessageTarget> target_;
};

}  // namespace controls
