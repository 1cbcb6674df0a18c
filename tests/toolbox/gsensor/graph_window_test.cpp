#include "toolbox/gsensor/CGSensor.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QTest>
#include <chrono>
#include <cstring>
#include <thread>

#include "controls/skin/SkinResources.h"
#include "controls/support/GuiTest.h"
#include "engine/ctrl/EngineMessages.h"
#include "toolbox/hosts/FakeMapPage.h"
#include "toolbox/hosts/TestHost.h"
#include "toolbox/map/CGoogleMapDlg.h"
#include "toolbox/support/LocalHttpServer.h"
#include "toolbox/support/ScopedEnv.h"

using namespace toolbox;
using guitest::PixelAt;
using sidetest::TestHost;

namespace {

constexpr int kWidth = 660, kHeight = 50;  // 15 pixels a G
constexpr platform::COLORREF kRed = 0x0000FF, kGreen = 0x00FF00, kLightBlue = 0xFF8080, kYellow = 0x00FFFF;

GSENSOR_VALENTRY Raw(int time, int x, int y, int z) {
  GSENSOR_VALENTRY r;
  r.time = int16_t(time);
  r.x = int16_t(x);
  r.y = int16_t(y);
  r.z = int16_t(z);
  return r;
}

GSENSOR_INFO InfoOf(const std::vector<GSENSOR_VALENTRY>& samples) {
  GSENSOR_INFO info;
  info.byteSize = uint32_t(samples.size() * GSENSOR_VALENTRY::kSize);
  return info;
}

class GraphWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    SharedGSensorState() = GSensorShared{};
    host_.OneGroup(1, 300);
    host_.currentIndex = 1;
    host_.currentGroup = 1;
    graph_ = std::make_unique<CGSensor>(&host_, &host_);
    graph_->setWindowFlags(Qt::Widget);  // docked, as the main window lays it out
    graph_->setGeometry(0, 0, kWidth, kHeight);
    graph_->OnInitDialog();
  }
  void TearDown() override { SharedGSensorState() = GSensorShared{}; }

  // A recording's samples as the player sends them: description, samples, then the drawn set.
  void Feed(const std::vector<GSENSOR_VALENTRY>& samples) {
    graph_->ResetInfo(InfoOf(samples));
    graph_->LoadSamples(samples.data(), samples.size());
    graph_->UpdateGraph();
  }
  QImage Paint() {
    graph_->PaintGraph();
    return graph_->Memory().copy(0, 0, kWidth, kHeight);
  }
  // The rows of column x in colour.
  static std::vector<int> RowsOf(const QImage& image, int x, platform::COLORREF colour) {
    std::vector<int> rows;
    for (int y = 0; y < image.height(); ++y)
      if (PixelAt(image, x, y) == colour) rows.push_back(y);
    return rows;
  }

  TestHost host_;
  std::unique_ptr<CGSensor> graph_;
};

}  // namespace

TEST_F(GraphWindow, TheScaleFollowsTheLargestRawValue) {
  // a quarter G on every axis: within half a G the small scale doubles the height
  std::vector<GSENSOR_VALENTRY> small(64, Raw(0, 128, 0, -128));
  for (size_t i = 0; i < small.size(); ++i) small[i].time = int16_t(i * 3);
  Feed(small);
  ASSERT_TRUE(graph_->Model().SmallScale());
  QImage picture = Paint();
  guitest::SaveScreenshot(picture, "graph-small-scale");
  const int baseline = 22 - 1, scale = 15;
  EXPECT_EQ(RowsOf(picture, 300, kRed), std::vector<int>{baseline - int(0.25 * 2 * scale)});
  EXPECT_EQ(RowsOf(picture, 300, kLightBlue), std::vector<int>{baseline + int(0.25 * 2 * scale)});

  // one raw value of 257 anywhere: the normal scale
  std::vector<GSENSOR_VALENTRY> normal = small;
  normal[40].y = 257;
  Feed(normal);
  ASSERT_FALSE(graph_->Model().SmallScale());
  picture = Paint();
  guitest::SaveScreenshot(picture, "graph-normal-scale");
  EXPECT_EQ(RowsOf(picture, 300, kRed), std::vector<int>{baseline - int(0.25 * scale)});
  // a value beyond the strip is drawn at its edge: one G less two pixels
  std::vector<GSENSOR_VALENTRY> strong(64, Raw(0, 4096, -4096, 0));
  for (size_t i = 0; i < strong.size(); ++i) strong[i].time = int16_t(i * 3);
  Feed(strong);
  picture = Paint();
  EXPECT_EQ(RowsOf(picture, 300, kRed), std::vector<int>{baseline - (scale - 2)});
  EXPECT_EQ(RowsOf(picture, 300, kGreen), std::vector<int>{baseline + (scale - 2)});
}

TEST_F(GraphWindow, TheCursorFollowsPlayback) {
  std::vector<GSENSOR_VALENTRY> samples;
  for (int i = 0; i < 100; ++i) samples.push_back(Raw(i * 3, 0, 0, 0));
  Feed(samples);
  graph_->SetPlayPos(120.7, 30);
  QImage picture = Paint();
  // the whole height, but for the axes' zero line drawn over it
  EXPECT_EQ(RowsOf(picture, 120, kYellow).size(), size_t(kHeight - 1));
  graph_->SetPlayPos(400, 200);
  picture = Paint();
  EXPECT_TRUE(RowsOf(picture, 120, kYellow).empty());
  EXPECT_EQ(RowsOf(picture, 400, kYellow).size(), size_t(kHeight - 1));
  EXPECT_EQ(SharedGSensorState().searchIndex, 66);
  graph_->SetPlayPos(19, 0);  // left of the drawing: no cursor
  EXPECT_TRUE(RowsOf(Paint(), 19, kYellow).empty());
}

// Too many samples for three pixels each: the graph scrolls round the cursor. After a seek far to
// the right, the next recording is drawn whole from the left edge, whether the window paints
// before its cursor first moves (the player's messages are posted, so it may) or after.
TEST_F(GraphWindow, ANewRecordingAfterASeekWhileScrollingIsDrawnFromItsStart) {
  auto recording = [](int raw) {
    std::vector<GSENSOR_VALENTRY> samples;
    for (int i = 0; i < 300; ++i) samples.push_back(Raw(i * 3, raw, 0, 0));  // 30 fps, a sample every 3 frames
    return samples;
  };
  struct Order {
    const char* name;
    bool paintBeforeCursor;
  } orders[] = {{"painted before the cursor moves", true}, {"the cursor moves first", false}};
  for (const Order& order : orders) {
    SCOPED_TRACE(order.name);
    SharedGSensorState() = GSensorShared{};
    Feed(recording(-300));
    ASSERT_LT(graph_->Model().PixelStep(), 3.0);
    graph_->SetPlayPos(9, 0);
    Paint();
    graph_->SetPlayPos(500, 600);  // paused and sought: sample 200 under a cursor at 500
    ASSERT_EQ(SharedGSensorState().searchIndex, 200);
    Paint();
    Paint();

    Feed(recording(300));
    if (order.paintBeforeCursor) Paint();
    graph_->SetPlayPos(9, 0);  // the slider's thumb at its start: left of the drawing, no cursor
    QImage picture = Paint();
    guitest::SaveScreenshot(picture, order.paintBeforeCursor ? "graph-next-after-seek" : "graph-next-after-seek-moved");
    const int rows = 21 - int(300 / 512.0 * 15);
    for (int x : {21, 60, 200, 400, 499, 501, 650}) {
      SCOPED_TRACE(x);
      EXPECT_EQ(RowsOf(picture, x, kRed), std::vector<int>{rows});
      EXPECT_TRUE(RowsOf(picture, x, kYellow).empty());
    }
  }
}

TEST_F(GraphWindow, ThresholdAndUserDataMarksAtTheRightSamples) {
  // thresholds of 0.6 G from the first entry; a manual lock in the entry of second 5
  std::vector<uint8_t> first(67, ' ');
  std::memcpy(first.data() + 3, "GX0307", 6);
  std::memcpy(first.data() + 10, "GY0307", 6);
  std::memcpy(first.data() + 17, "GZ0307", 6);
  host_.userData[0] = first;
  std::vector<uint8_t> lock(67, ' ');
  std::memcpy(lock.data() + 32, "ML1", 3);
  host_.userData[5] = lock;
  host_.fps = 10;
  ReadThresholds(host_.UserDataEntryAt(0), SharedGSensorState());

  std::vector<GSENSOR_VALENTRY> samples;
  for (int i = 0; i < 80; ++i) samples.push_back(Raw(i, (i >= 20 && i < 30) ? 400 : 0, i == 60 ? -400 : 0, 0));
  Feed(samples);  // 8 pixels a sample: the whole recording
  QImage picture = Paint();
  guitest::SaveScreenshot(picture, "graph-marks");
  auto xOf = [&](int sample) { return int(sample * graph_->Model().PixelStep()) + 20; };
  EXPECT_EQ(PixelAt(picture, xOf(20), 2), kRed);     // X crosses at 20: one mark for the run
  EXPECT_NE(PixelAt(picture, xOf(21), 2), kRed);
  EXPECT_EQ(PixelAt(picture, xOf(50), 2), 0xFFFFFFu);  // the manual lock: entry 5 starts at sample 50
  EXPECT_EQ(PixelAt(picture, xOf(60), 2), kGreen);   // Y acceleration at 60
  EXPECT_NE(PixelAt(picture, xOf(30), 2), kRed);
}

// The emergency-stop and drive-assist marks are pictures keyed by 0x281414: where their key is, the
// graph under them shows, and nothing of the key.
TEST_F(GraphWindow, MarkPicturesShowTheGraphWhereTheirKeyIs) {
  host_.fps = 10;
  std::vector<GSENSOR_VALENTRY> samples;
  for (int i = 0; i < 80; ++i) samples.push_back(Raw(i, 0, 0, 0));
  Feed(samples);
  const QImage plain = Paint();
  std::vector<uint8_t> emergency(67, ' ');
  std::memcpy(emergency.data() + 52, "EL1", 3);
  host_.userData[3] = emergency;
  std::vector<uint8_t> assist(67, ' ');
  std::memcpy(assist.data() + 40, "DH1", 3);
  host_.userData[6] = assist;
  Feed(samples);
  const QImage marked = Paint();
  guitest::SaveScreenshot(marked, "graph-keyed-marks");

  auto xOf = [&](int sample) { return int(sample * graph_->Model().PixelStep()) + 20; };
  const int yt = kHeight - (kHeight - 15) / 2;
  const QRgb key = qRgb(platform::GetRValue(kMarkKeyColour), platform::GetGValue(kMarkKeyColour),
                        platform::GetBValue(kMarkKeyColour));
  struct Mark {
    unsigned bitmap;
    QPoint at;
  } marks[] = {{306, {xOf(30) + 1, yt + 2}}, {295, {xOf(60) + 1, yt}}};
  for (const Mark& m : marks) {
    SCOPED_TRACE(m.bitmap);
    const QImage picture = controls::LoadBitmapResource(m.bitmap).convertToFormat(QImage::Format_RGB32);
    int keyed = 0, drawn = 0;
    for (int y = 0; y < picture.height() && m.at.y() + y < kHeight; ++y)
      for (int x = 0; x < picture.width(); ++x) {
        const QPoint p = m.at + QPoint(x, y);
        if ((picture.pixel(x, y) & 0xFFFFFF) == (key & 0xFFFFFF)) {
          ++keyed;
          EXPECT_EQ(marked.pixel(p), plain.pixel(p)) << x << "," << y;
        } else {
          ++drawn;
          EXPECT_EQ(marked.pixel(p), picture.pixel(x, y)) << x << "," << y;
        }
      }
    EXPECT_GT(keyed, 0);
    EXPECT_GT(drawn, 0);
  }
}

TEST_F(GraphWindow, ARecordingWithoutSamplesEmptiesTheGraphAtOnce) {
  std::vector<GSENSOR_VALENTRY> samples(50, Raw(0, 100, 0, 0));
  Feed(samples);
  graph_->ResetInfo(GSENSOR_INFO{});
  EXPECT_TRUE(graph_->IsDataReady());
  EXPECT_EQ(graph_->Model().DrawnCount(), 0);
  QImage picture = Paint();
  EXPECT_TRUE(RowsOf(picture, 300, kRed).empty());
  graph_->ResetDataReady();
  EXPECT_FALSE(graph_->IsDataReady());
}

TEST_F(GraphWindow, TheAccelerationTextsGoToTheMainWindowOnlyWithARecordingListed) {
  host_.gridRows = 1;
  graph_->SetAccelTexts(0.5, 0, 0);
  EXPECT_TRUE(host_.accelTexts.empty());
  host_.gridRows = 2;
  graph_->SetAccelTexts(0.5, -1.25, 0);
  ASSERT_EQ(host_.accelTexts.size(), 1u);
  EXPECT_EQ(host_.accelTexts[0].x, "+0.50G");
  EXPECT_EQ(host_.accelTexts[0].y, "\uFF0D1.25G");
  EXPECT_EQ(host_.accelTexts[0].z, "  0.00G");
}

TEST_F(GraphWindow, TheMouseButtonsStepFromMarkToMarkThroughTheMapPage) {
  testnet::ScopedEnv env;
  env.ClearProxies();
  testnet::LocalHttpServer server([](const testnet::HttpRequest&) { return testnet::HttpResponse{}; });
  CGoogleMapDlg::Options options;
  auto page = std::make_unique<sidetest::FakeMapPage>();
  sidetest::FakeMapPage* fake = page.get();
  options.page = std::move(page);
  options.checker = std::make_unique<CInetConnectionAsync>(server.Base() + "/", 5);
  for (int i = 0; i < 1000 && !options.checker->IsOnline(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  options.settingsPath = "/nonexistent/Default_Folder.ini";
  CGoogleMapDlg map(&host_, &host_, 0, 0, std::move(options));
  host_.map = &map;
  host_.sliderPos = 123;
  struct Click {
    Qt::MouseButton button;
    const char* script;
  } clicks[] = {{Qt::LeftButton, "GetCrashPos(123, 1)"}, {Qt::RightButton, "GetCrashPos(123, 0)"}};
  for (const Click& c : clicks) {
    fake->Take();
    QTest::mouseClick(graph_.get(), c.button, {}, QPoint(100, 20));
    EXPECT_EQ(fake->Take(), std::vector<std::string>{c.script});
  }
  QTest::mouseDClick(graph_.get(), Qt::LeftButton, {}, QPoint(100, 20));  // a double click is nothing more

  // the crash points, latest first, with the sample's fix from the map window
  std::vector<GSENSOR_VALENTRY> samples;
  for (int i = 0; i < 30; ++i) samples.push_back(Raw(i * 10, i == 5 || i == 20 ? 400 : 0, 0, 0));
  SharedGSensorState().thresholdX = SharedGSensorState().thresholdY = SharedGSensorState().thresholdZ = 0.6;
  Feed(samples);
  fake->Take();
  EXPECT_EQ(graph_->ShowCrashPoints(1, false), 2);
  std::vector<std::string> scripts = fake->Take();
  ASSERT_EQ(scripts.size(), 2u);
  EXPECT_EQ(scripts[0].rfind("AddCrashPos(0,0.000000,0.781250,0.000000,1,1,200,", 0), 0u) << scripts[0];
  EXPECT_EQ(scripts[1].rfind("AddCrashPos(0,0.000000,0.781250,0.000000,1,1,50,", 0), 0u) << scripts[1];
  host_.map = nullptr;
}

TEST_F(GraphWindow, ClosingAsksTheMainWindow) {
  QCloseEvent close;
  QCoreApplication::sendEvent(graph_.get(), &close);
  EXPECT_FALSE(close.isAccepted());
  EXPECT_EQ(host_.MessageIds(), std::vector<uint32_t>{WM_GSENSOR_CLOSED});
}
