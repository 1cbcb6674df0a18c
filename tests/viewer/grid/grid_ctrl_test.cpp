/*
 * Drives a grid through its setters, scroll commands and a mouse click, and checks the focus and
 * mark cells, the scroll range, the painted pixels and the notifications sent to the parent. Each
 * test builds its own fixture, whose parent window records the messages. Row 0 is the fixed row,
 * so the setters raise a row of 0 to 1.
 */
#include "viewer/grid/CGridCtrl.h"

#include <gtest/gtest.h>

#include <QTest>

#include "controls/dialog/Window.h"
#include "controls/support/GuiTest.h"

using namespace viewer;

namespace {

// A grid of 1 fixed and 20 data rows under a window that records what it reports.
struct GridFixture {
  // Declared before grid, whose initializer takes its address. The grid is a child of this window,
  // and Qt deletes it along with its parent.
  guitest::RecordingWindow parent;
  CGridCtrl* grid = new CGridCtrl(&parent);
  GridFixture() {
    parent.resize(420, 200);
    grid->setGeometry(0, 0, 400, 180);
    // The click test picks out the grid's notifications by this id in wParam.
    controls::SetDlgCtrlID(grid, 1033);
    grid->SetRowCount(21);
    grid->SetColumnCount(4);
    grid->SetFixedRowCount(1);
    // The rows add up to 21 + 20 * 24 = 501 pixels in a grid 180 high, so there is a vertical
    // range to scroll.
    for (int r = 0; r < 21; ++r) grid->SetRowHeight(r, r == 0 ? 21 : 24);
    grid->SetFixedGradient(0x806060, 0x202020);
    grid->SetFixedPens(0x606060, 0x000000);
    grid->SetItemText(0, 0, "Header");
    parent.show();
    guitest::ProcessPending();
  }
};

}  // namespace

TEST(GridCtrl, FocusCellSettersRefuseCellsOutsideAndKeepTheFocus) {
  GridFixture f;
  EXPECT_EQ(f.grid->SetFocusCell(1, 1), (CCellID{-1, -1}));
  // The cases run in order on one grid, and each starts from the focus the previous one left. An
  // accepted call returns the focus it replaces, so the first gives (1, 1) and the last gives (21,
  // 1).
  struct { int row, col; CCellID result; CCellID focusAfter; } cases[] = {
      {21, 1, {1, 1}, {21, 1}},    // the row count itself is accepted
      {22, 1, {0, 0}, {21, 1}},    // beyond it: (0, 0), focus unchanged
      {3, 5, {0, 0}, {21, 1}},     // a column beyond the count
      {-1, -1, {21, 1}, {21, 1}},  // clearing keeps the focus and reports it
      {-2, 1, {0, 0}, {21, 1}},
      {0, 0, {21, 1}, {1, 0}},     // raised to the fixed row
  };
  for (const auto& c : cases) {
    EXPECT_EQ(f.grid->SetFocusCell(c.row, c.col), c.result) << c.row << "," << c.col;
    EXPECT_EQ(f.grid->GetFocusCell(), c.focusAfter) << c.row << "," << c.col;
  }
}

TEST(GridCtrl, MarkCellSitsBesideTheFocus) {
  GridFixture f;
  f.grid->SetFocusCell(2, 1);
  // The setter returns the mark it replaces. The first call therefore gives (-1, -1), and the next
  // two both give (3, 1), because the call with -1 changed nothing.
  EXPECT_EQ(f.grid->SetMarkCell(3, 1), (CCellID{-1, -1}));
  EXPECT_EQ(f.grid->SetMarkCell(-1, 2), (CCellID{3, 1}));  // -1: nothing changes
  EXPECT_EQ(f.grid->SetMarkCell(0, 2), (CCellID{3, 1}));
  EXPECT_EQ(f.grid->GetMarkCell(), (CCellID{1, 2}));  // raised to the fixed row
  EXPECT_EQ(f.grid->GetFocusCell(), (CCellID{2, 1}));
}

TEST(GridCtrl, ScrollPositionOutsideTheRangeIsRefused) {
  GridFixture f;
  const int max = f.grid->VerticalScrollMax();
  ASSERT_GT(max, 0);
  EXPECT_FALSE(f.grid->SetScrollPos32(SB_VERT, max + 1));
  EXPECT_EQ(f.grid->GetScrollPos32(SB_VERT), 0);
  EXPECT_TRUE(f.grid->SetScrollPos32(SB_VERT, max, false));
  EXPECT_EQ(f.grid->GetScrollPos32(SB_VERT), max);
  // From the maximum, -1 is accepted and brings the position back to 0, whereas -2 is refused
  // below.
  EXPECT_TRUE(f.grid->SetScrollPos32(SB_VERT, -1));
  EXPECT_EQ(f.grid->GetScrollPos32(SB_VERT), 0);
  EXPECT_FALSE(f.grid->SetScrollPos32(SB_VERT, -2));
  // the grid scrolls itself a row at a time
  f.grid->SendVScroll(SB_LINEDOWN);
  // 24 is the height the fixture gives a data row.
  EXPECT_EQ(f.grid->GetScrollPos32(SB_VERT), 24);
  f.grid->SendVScroll(SB_LINEUP);
  EXPECT_EQ(f.grid->GetScrollPos32(SB_VERT), 0);
}

TEST(GridCtrl, FixedCellsArePaintedWithTheGradientAndPens) {
  GridFixture f;
  f.grid->SetItemBkColour(1, 0, 0xCCFFFF);
  f.grid->Refresh();
  QImage shot = guitest::Grab(&f.parent);
  guitest::SaveScreenshot(shot, "file-grid-cells");
  // The rectangle of a fixed cell is relative to the header widget and that of a data cell to the
  // viewport, so each is mapped to the parent, which is what the picture shows.
  QRect header = f.grid->CellRect(0, 1).translated(f.grid->horizontalHeader()->mapTo(&f.parent, QPoint(0, 0)));
  const int x = header.center().x();
  // light pen on top, dark pen at the bottom, the gradient from 0x806060 down towards 0x202020
  EXPECT_EQ(guitest::PixelAt(shot, x, header.top()), 0x606060u);
  EXPECT_EQ(guitest::PixelAt(shot, x, header.bottom()), 0x000000u);
  // Two pixels in from either edge keeps the samples off the pen lines.
  platform::COLORREF near_top = guitest::PixelAt(shot, x, header.top() + 2);
  platform::COLORREF near_bottom = guitest::PixelAt(shot, x, header.bottom() - 2);
  EXPECT_GT(platform::GetRValue(near_top), platform::GetRValue(near_bottom));
  // A COLORREF holds blue in its high byte, so 0x806060 starts with blue at 0x80 and is still
  // above 0x70 near the top.
  EXPECT_GT(platform::GetBValue(near_top), 0x70);
  QRect cell = f.grid->CellRect(1, 0).translated(f.grid->viewport()->mapTo(&f.parent, QPoint(0, 0)));
  EXPECT_EQ(guitest::PixelOf(shot, cell.center()), 0xCCFFFFu);
}

TEST(GridCtrl, ClicksReachTheParentAsNotifications) {
  GridFixture f;
  // Drops the messages from setting up, so that front() below is the first one caused by the
  // click.
  f.parent.Clear();
  QRect cell = f.grid->CellRect(3, 2);
  QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, {}, cell.center());
  guitest::ProcessPending();
  std::vector<intptr_t> codes;
  for (const auto& m : f.parent.Messages())
    if (m.id == WM_NOTIFY && m.wParam == 1033) codes.push_back(m.lParam);
  EXPECT_EQ(codes, (std::vector<intptr_t>{GVN_SELCHANGING, GVN_SELCHANGED, NM_CLICK}));
  EXPECT_EQ(f.grid->GetFocusCell(), (CCellID{3, 2}));
  const NM_GRIDVIEW* item = f.parent.Messages().front().Payload<NM_GRIDVIEW>();
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->iRow, 3);
}
