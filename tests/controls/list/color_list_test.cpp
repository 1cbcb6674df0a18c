#include "controls/list/CColorListCtrl.h"

#include <gtest/gtest.h>

#include "controls/skin/SkinResources.h"
#include "controls/support/GuiTest.h"

using controls::CColorHeaderCtrl;
using controls::CColorListCtrl;

namespace {

struct MainList {
  CColorListCtrl list;
  MainList() {
    list.resize(600, 200);
    list.SetImageList(controls::LoadBitmapResource(165));
    list.InsertColumn(0, "ID", 180);
    list.InsertColumn(1, "Resolution", 80);
    list.InsertColumn(2, "StartTime", 172);
    // the main window's header: light-to-dark grey, white text
    list.SetHeaderGradient(0xACA0A0, 0x646060);
    list.InitHeader();
    list.SetHeaderTextColor(0xFFFFFF);
    list.SetHeaderBkColor(0x808080);
  }
};

}  // namespace

TEST(ColorHeader, OwnerDrawnItemsGetTheGradientTheEdgesAndTextFiveFromTheLeft) {
  MainList m;
  m.list.show();
  guitest::ProcessPending();
  CColorHeaderCtrl* header = m.list.GetHeaderCtrl();
  EXPECT_EQ(header->height(), CColorHeaderCtrl::kHeight);
  QImage shown = guitest::Grab(header);
  // top line is the light edge; inside, the gradient runs from 0xACA0A0 down to 0x646060
  EXPECT_EQ(guitest::PixelAt(shown, 100, 0), 0xFFFFFFu);
  EXPECT_EQ(guitest::PixelAt(shown, 100, 24), 0x404040u);  // the dark edge along the bottom
  platform::COLORREF upper = guitest::PixelAt(shown, 150, 3), lower = guitest::PixelAt(shown, 150, 21);
  EXPECT_GT(platform::GetRValue(upper), platform::GetRValue(lower));
  EXPECT_NEAR(platform::GetBValue(upper), 0xAC, 12);
  // text: white pixels begin a few pixels in from the column's left edge, never in the first 5
  auto whiteIn = [&](int x0, int x1) {
    for (int x = x0; x < x1; ++x)
      for (int y = 4; y < 21; ++y)
        if (guitest::PixelAt(shown, x, y) == 0xFFFFFFu) return true;
    return false;
  };
  EXPECT_FALSE(whiteIn(1, 5));
  EXPECT_TRUE(whiteIn(5, 30));
  guitest::SaveScreenshot(guitest::Grab(&m.list), "list-header");
}

TEST(ColorHeader, ItemsAddedAfterInitKeepTheSystemsLook) {
  MainList m;
  m.list.InsertColumn(3, "Length", 120);
  m.list.InsertColumn(0, "First", 50);  // the owner-drawn ones move along with their items
  CColorHeaderCtrl* header = m.list.GetHeaderCtrl();
  EXPECT_FALSE(header->IsOwnerDrawn(0));
  EXPECT_TRUE(header->IsOwnerDrawn(1));
  EXPECT_TRUE(header->IsOwnerDrawn(3));
  EXPECT_FALSE(header->IsOwnerDrawn(4));
  // without InitHeader (the backup dialog) the header is still 25 pixels high
  CColorListCtrl plain;
  plain.InsertColumn(0, "ID", 80);
  plain.show();
  guitest::ProcessPending();
  EXPECT_EQ(plain.GetHeaderCtrl()->height(), 25);
  EXPECT_FALSE(plain.GetHeaderCtrl()->IsOwnerDrawn(0));
}

TEST(ColorList, RowsCarryCheckBoxesImagesAndTexts) {
  MainList m;
  EXPECT_EQ(m.list.InsertItem(0, "001", 0), 0);
  EXPECT_EQ(m.list.InsertItem(1, "002 -Locked", 1), 1);
  m.list.SetItemText(1, 2, "2016/09/01 12:00:00");
  m.list.SetCheck(1, true);
  EXPECT_EQ(m.list.GetItemCount(), 2);
  EXPECT_TRUE(m.list.GetCheck(1));
  EXPECT_FALSE(m.list.GetCheck(0));
  EXPECT_EQ(m.list.GetItemText(1, 2).toStdString(), "2016/09/01 12:00:00");
  EXPECT_FALSE(m.list.topLevelItem(1)->icon(0).isNull());
  m.list.DeleteAllItems();
  EXPECT_EQ(m.list.GetItemCount(), 0);
  EXPECT_EQ(m.list.GetItemText(5, 0).toStdString(), "");  // rows that do not exist read empty
}
