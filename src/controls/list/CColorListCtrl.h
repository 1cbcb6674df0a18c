// The report-style list of the main window and the backup dialog: rows with a check box and a small
// image in the first column, under the coloured header. Items are drawn the ordinary way.
#pragma once

#include <QImage>
#include <QTreeWidget>

#include "controls/list/CColorHeaderCtrl.h"
#include "platform/Color.h"

namespace controls {

class CColorListCtrl : public QTreeWidget {
  Q_OBJECT

 public:
  explicit CColorListCtrl(QWidget* parent = nullptr);

  CColorHeaderCtrl* GetHeaderCtrl() const { return header_; }

  // Makes every header item that exists now owner-drawn, grey with white text.
  void InitHeader();
  void SetHeaderGradient(platform::COLORREF colour1, platform::COLORREF colour2);
  void SetHeaderTextColor(platform::COLORREF colour) { header_->SetTextColor(colour); }
  void SetHeaderBkColor(platform::COLORREF colour) { header_->SetBkColor(colour); }
  // The colour set: stored for the window, not used by the drawing.
  void SetTextColor1(platform::COLORREF c) { textColour1_ = c; }
  void SetBkColor1(platform::COLORREF c) { bkColour1_ = c; }
  void SetTextColor2(platform::COLORREF c) { textColour2_ = c; }
  void SetBkColor2(platform::COLORREF c) { bkColour2_ = c; }

  // The list's own operations, as its windows use them.
  int InsertColumn(int column, const QString& title, int width);
  // The small images: a strip of 16 x 16 pictures, black being transparent.
  void SetImageList(const QImage& strip);
  int InsertItem(int row, const QString& text, int image = -1);
  void SetItemText(int row, int column, const QString& text);
  QString GetItemText(int row, int column) const;
  void SetItemImage(int row, int image);
  void SetCheck(int row, bool checked);
  bool GetCheck(int row) const;
  int GetItemCount() const { return topLevelItemCount(); }
  void DeleteAllItems() { clear(); }

 private:
  CColorHeaderCtrl* header_;
  QList<QIcon> images_;
  platform::COLORREF textColour1_ = 0x000080, bkColour1_ = 0x0AD2F5;
  platform::COLORREF textColour2_ = 0xFFFFFF, bkColour2_ = 0x00008B;
};

}  // namespace controls
