// The coloured list's header: 25 pixels high, and each owner-drawn item painted with a vertical
// gradient (or a solid colour) and left-aligned text. Items that are not owner-drawn keep the
// system's look.
#pragma once

#include <QHeaderView>
#include <set>

#include "platform/Color.h"

namespace controls {

class CColorHeaderCtrl : public QHeaderView {
  Q_OBJECT

 public:
  static constexpr int kHeight = 25;

  explicit CColorHeaderCtrl(QWidget* parent = nullptr);

  void SetOwnerDrawn(int section, bool on);
  bool IsOwnerDrawn(int section) const { return ownerDrawn_.count(section) != 0; }
  // A new item at section: the owner-drawn ones after it move up with their items.
  void SectionInserted(int section);

  void SetGradient(bool on, platform::COLORREF colour1, platform::COLORREF colour2);
  void SetTextColor(platform::COLORREF colour) { textColour_ = colour; viewport()->update(); }
  void SetBkColor(platform::COLORREF colour) { background_ = colour; viewport()->update(); }
  bool IsGradient() const { return gradient_; }

  QSize sizeHint() const override;
  // The font an owner-drawn section's title is painted in: the header's, or a smaller size of it
  // where the title would not fit the section.
  QFont SectionFont(int logicalIndex) const;

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

 private:
  void DrawItem(QPainter& painter, const QRect& rect, const QString& text) const;

  std::set<int> ownerDrawn_;
  bool gradient_ = false;
  platform::COLORREF textColour_ = 0;
  platform::COLORREF background_ = 0x275165;
  platform::COLORREF gradient1_ = 0x404040;  // the system's dark shadow colour
  platform::COLORREF gradient2_ = 0xFFFFFF;  // and its highlight colour
  platform::COLORREF lightEdge_ = 0xFFFFFF;
  platform::COLORREF darkEdge_ = 0x404040;
};

}  // namespace controls
