#include <gtest/gtest.h>

#include <QLabel>
#include <QPainter>

#include "controls/dialog/Window.h"
#include "controls/list/CColorListCtrl.h"
#include "controls/misc/CTextProgressCtrl.h"
#include "controls/skin/CVxSkinButton.h"
#include "controls/slider/CBitmapSlider.h"
#include "controls/static/CInfoView.h"
#include "controls/support/GuiTest.h"
#include "toolbox/gsensor/CGSensor.h"
#include "viewer/grid/CGridCtrl.h"
#include "viewer/layout/CheckLabel.h"
#include "viewer/layout/DpiScale.h"
#include "viewer/main/MainWindowSession.h"

using namespace viewer;
using viewertest::MainWindowSession;

namespace {

// A rectangle as {left, top, right, bottom} with right and bottom exclusive, as the layout gives them.
struct Box {
  int left, top, right, bottom;
  bool operator==(const Box&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Box& b) {
  return out << "(" << b.left << ", " << b.top << ")-(" << b.right << ", " << b.bottom << ")";
}
Box BoxOf(const QWidget* w) { return {w->x(), w->y(), w->x() + w->width(), w->y() + w->height()}; }
Box BoxOf(const CRect& r) { return {r.left, r.top, r.right, r.bottom}; }

// The window's own map and graph windows (the initialisation made both and switched them on), docked
// by the layout.
struct SideWindows {
  explicit SideWindows(CDADADADlg& w) : map(*w.MapWindow()), graph(*w.GSensorWindow()) {
    w.Relayout(true);
    w.Relayout(true);
  }
  QWidget& map;
  QWidget& graph;
};

}  // namespace

TEST(MainLayout, ViewModeTwoBesideTheMapAndGraphIsTheWorkedExample) {
  MainWindowSession s;
  s.UseImages({});
  CDADADADlg& w = s.Start();
  SideWindows side(w);
  EXPECT_EQ(w.size(), QSize(936, 682));
  EXPECT_EQ(BoxOf(w.View(0)), (Box{5, 32, 645, 392}));
  EXPECT_EQ(BoxOf(w.PositionSlider()), (Box{5, 392, 645, 403}));
  EXPECT_EQ(BoxOf(&side.graph), (Box{6, 403, 643, 467}));
  EXPECT_EQ(BoxOf(w.Grid()), (Box{5, 467, 929, 626}));
  EXPECT_EQ(BoxOf(&side.map), (Box{645, 32, 929, 316}));
  EXPECT_EQ(BoxOf(w.InfoView()), (Box{645, 316, 929, 467}));
  EXPECT_EQ(BoxOf(w.Progress()), (Box{5, 372, 645, 392}));
  EXPECT_EQ(w.VolumeIcon()->pos(), QPoint(786, 646));
  EXPECT_EQ(BoxOf(static_cast<QWidget*>(w.FileList())), (Box{0, 0, 0, 0}));  // laid out at no size in every mode
  // both side windows became children of the main window where the layout put them
  EXPECT_EQ(side.map.parentWidget(), &w);
  EXPECT_EQ(side.graph.parentWidget(), &w);

  // buttons: the row at y 642, the title buttons, the view-size buttons over the view, group 3 at 471
  for (int id : {IDC_STOP, IDC_PREVIOUS, IDC_BACKWARD, IDC_PLAY, IDC_SLOW, IDC_FORWARD, IDC_NEXT, IDC_SAVE, IDC_SNAPSHOT})
    EXPECT_EQ(w.Button(id)->y(), 642) << id;
  EXPECT_EQ(w.Button(IDC_STOP)->x(), 16);
  EXPECT_EQ(w.Button(IDC_SNAPSHOT)->x(), 16 + 45 * 8);
  EXPECT_EQ(w.Button(IDC_MINIMISE)->pos(), QPoint(836, 1));
  EXPECT_EQ(w.Button(IDC_VIEW_SIZE)->pos(), QPoint(861, 1));
  EXPECT_EQ(w.Button(IDC_EXIT)->pos(), QPoint(886, 1));
  EXPECT_EQ(w.Button(IDC_VIEW_MODE0)->pos(), QPoint(612, 16));
  EXPECT_EQ(w.Button(IDC_VIEW_MODE1)->pos(), QPoint(587, 16));
  EXPECT_EQ(w.Button(IDC_VIEW_MODE2)->pos(), QPoint(562, 16));
  EXPECT_EQ(w.Button(IDC_OPEN)->pos(), QPoint(471, 642));
  EXPECT_TRUE(w.Button(IDC_OPEN)->isVisible());
  // out of sight: 1124 and 1113 beyond the right edge, 1119 and 1120 of no size, 1115 a hidden speck
  EXPECT_GE(w.Button(IDC_KML)->x(), w.width());
  EXPECT_GE(w.Button(IDC_UNLOCK)->x(), w.width());
  EXPECT_EQ(w.Button(IDC_SPEED_MILES)->size(), QSize(0, 0));
  EXPECT_EQ(w.Button(IDC_SPEED_KMH)->size(), QSize(0, 0));
  EXPECT_EQ(w.Button(IDC_MAP_BUTTON)->size(), QSize(6, 3));
  EXPECT_FALSE(w.Button(IDC_MAP_BUTTON)->isVisible());
  guitest::SaveScreenshot(guitest::Grab(&w), "layout-mode2");
}

TEST(MainLayout, AFloatingGraphTakesItsCaptionFromTheGridAndSizesTheInformationView) {
  MainWindowSession s;
  s.UseImages({});
  CDADADADlg& w = s.Start();
  SideWindows side(w);
  EXPECT_EQ(w.Grid()->height(), 159);  // 223 less the graph's 64
  SetSizingFrame(&side.graph, true);
  w.Layout().gsensor.SetDockMark(1);
  w.Relayout(false);
  w.Relayout(false);
  EXPECT_EQ(w.Layout().gsensor.GetHeight(), 89);
  EXPECT_EQ(w.Grid()->height(), 134);
  EXPECT_EQ(w.InfoView()->height(), 89);
}

TEST(MainLayout, ViewModesZeroAndOne) {
  MainWindowSession s;
  s.UseImages({});
  CDADADADlg& w = s.Start();
  w.OnViewSizeChange(1);
  EXPECT_EQ(BoxOf(w.View(0)), (Box{4, 32, 857, 512}));
  EXPECT_EQ(BoxOf(w.PositionSlider()), (Box{4, 512, 857, 523}));
  EXPECT_EQ(BoxOf(w.Layout().map.rect), (Box{857, 32, 1141, 316}));
  // the graph (64 high) under the slider, the grid under the graph, the information view under the map
  EXPECT_EQ(BoxOf(w.Layout().gsensor.rect), (Box{5, 523, 855, 587}));
  EXPECT_EQ(BoxOf(w.Grid()), (Box{4, 587, 1141, 746}));
  EXPECT_EQ(BoxOf(w.InfoView()), (Box{857, 316, 1141, 587}));
  EXPECT_EQ(w.size(), QSize(1148, 802));
  EXPECT_EQ(w.Button(IDC_STOP)->y(), 762);  // the row follows the body: 802 - 752 + 712
  EXPECT_TRUE(w.Grid()->isVisible());

  w.OnViewSizeChange(0);
  // the large view comes whole at the first layout (the slider of the mode before does not count)
  EXPECT_EQ(BoxOf(w.View(0)), (Box{4, 30, 1284, 750}));
  EXPECT_EQ(w.size(), QSize(1289, 804));
  EXPECT_EQ(BoxOf(w.PositionSlider()), (Box{427, 760, 853, 771}));
  EXPECT_EQ(BoxOf(w.Layout().progress.rect), (Box{4, 730, 1291, 750}));
  // the map's place in client coordinates, whatever the window's place on the screen
  EXPECT_EQ(BoxOf(w.Layout().map.rect), (Box{989, 400, 1279, 710}));
  EXPECT_EQ(w.VolumeIcon()->pos(), QPoint(1139, 758));
  EXPECT_FALSE(w.Grid()->isVisible());
  EXPECT_FALSE(w.InfoView()->isVisible());
  EXPECT_EQ(w.Button(IDC_STOP)->y(), 52 + 698);
  for (int id : {int(IDC_SAVE), int(IDC_SNAPSHOT), int(IDC_OPEN), int(IDC_DELETE), int(IDC_ROTATE), int(IDC_REPAIR),
                 int(IDC_TOOLBOX), int(IDC_CSV)})
    EXPECT_FALSE(w.Button(id)->isVisible()) << id;
  EXPECT_TRUE(w.Button(IDC_UNLOCK)->isVisible());
  EXPECT_GE(w.Button(IDC_UNLOCK)->x(), w.width());
  EXPECT_EQ(w.Button(IDC_VIEW_MODE0)->pos(), QPoint(1284 - 253, 14));
  guitest::SaveScreenshot(guitest::Grab(&w), "layout-mode0");

  w.OnViewSizeChange(2);
  EXPECT_EQ(w.size(), QSize(936, 682));
  EXPECT_EQ(BoxOf(w.View(0)), (Box{5, 32, 645, 392}));
  EXPECT_TRUE(w.Grid()->isVisible());
}

TEST(MainLayout, TheBodyIsKeptOnMiddleSizedScreensOnly) {
  MainWindowSession s;
  s.UseImages({});
  CDADADADlg& w = s.Start();  // a body of 936 x 682
  struct Case {
    int screenWidth, screenHeight, left, top;
    int wantLeft, wantTop;
  } cases[] = {
      {1920, 1080, 100, 100, 100, 100},   // fits
      {1024, 768, 200, 100, 88, 54},      // 112 over on the right, 46 at the bottom (32 counted below)
      {800, 600, 10, 10, 1, 0},           // over by more than its left and top edges: 1 and 0
      {641, 480, 10, 10, 1, 0},           // the narrowest screen still kept
      {1999, 1080, 1500, 100, 1063, 100}, // the widest
      {640, 480, 300, 300, 300, 300},     // too narrow to keep
      {2000, 1200, 1500, 900, 1500, 900}, // too wide to keep
  };
  for (const Case& c : cases) {
    w.m_nScreenWidth = c.screenWidth;
    w.m_nScreenHeight = c.screenHeight;
    w.move(c.left, c.top);
    w.Layout().body.CalcRect();
    EXPECT_EQ(w.Layout().body.rect.left, c.wantLeft) << c.screenWidth;
    EXPECT_EQ(w.Layout().body.rect.top, c.wantTop) << c.screenWidth;
    EXPECT_EQ(w.Layout().body.GetWidth(), 936);
  }
}

TEST(MainLayout, TheGridsScaleTimesTheBaseWidthGives223) {
  // 0.35 held in single precision, times 640 in double precision: 223.99... truncated
  CObjLayoutBase item;
  item.scale = 0.35f;
  EXPECT_EQ(int(double(item.scale) * 640), 223);
}

TEST(MainLayout, DpiScalingAndCheckLabels) {
  EXPECT_EQ(ScaleDpi(22, 96), 22);
  EXPECT_EQ(ScaleDpi(22, 120), 17);
  EXPECT_EQ(ScaleDpi(-22, 120), -17);  // towards zero

  QWidget parent;
  parent.resize(200, 100);
  CheckLabel label;
  label.SetParent(&parent);
  label.SetColor(0x0080FF);
  label.SetText("12.3 E");
  label.SetRect(10, 20, 70, 16);
  QImage unchecked(200, 100, QImage::Format_RGB32), checked = unchecked;
  unchecked.fill(Qt::black);
  checked.fill(Qt::black);
  {
    QPainter p(&unchecked);
    label.Paint(p);
  }
  EXPECT_EQ(unchecked, checked);  // never painted while unchecked, as in this program
  label.SetCheck(true);
  {
    QPainter p(&checked);
    label.Paint(p);
  }
  EXPECT_NE(unchecked, checked);
  EXPECT_EQ(label.GetLeft(), 10);
  EXPECT_EQ(label.GetTop(), 20);
}

TEST(MainLayout, TooltipsInTheUiLanguageAndAfterItChanges) {
  MainWindowSession s;
  s.UseImages({});
  CDADADADlg& w = s.Start();
  EXPECT_EQ(w.Button(IDC_ROTATE)->toolTip().toStdString(), "Rotation 180°");
  // the map and the graph are on after the start: their buttons switch them off
  EXPECT_EQ(w.Button(IDC_MAP_BUTTON)->toolTip().toStdString(), "Map OFF");
  EXPECT_EQ(w.Button(IDC_GRAPH_BUTTON)->toolTip().toStdString(), "Acceleration graph OFF");
  w.OnGoogleMap();
  w.OnGSensor();
  EXPECT_EQ(w.Button(IDC_MAP_BUTTON)->toolTip().toStdString(), "Map ON");
  EXPECT_EQ(w.Button(IDC_GRAPH_BUTTON)->toolTip().toStdString(), "Acceleration graph ON");
  EXPECT_EQ(w.Button(IDC_FRAME_BACK)->toolTip().toStdString(), "frame rewind");
  EXPECT_EQ(w.RunTimeButton(RunTimeIndex(IDC_REPEAT))->toolTip().toStdString(), "On repeat");
  EXPECT_EQ(w.Button(IDC_SLOW)->toolTip().toStdString(), "frame forward");
  // a language change while the map is switched on and the graph exists reads OFF
  QWidget graph;
  w.m_pGSensorWidget = &graph;
  w.m_nShowInfo = 5;
  w.Layout().UpdateLangText();
  EXPECT_EQ(w.Button(IDC_MAP_BUTTON)->toolTip().toStdString(), "Map OFF");
  EXPECT_EQ(w.Button(IDC_GRAPH_BUTTON)->toolTip().toStdString(), "Acceleration graph OFF");
  w.m_pGSensorWidget = nullptr;
}
