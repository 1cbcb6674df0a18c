// The acceleration graph: a strip below the video that draws the three axes of the current
// recording's G-sensor samples over its length, a yellow cursor at the playback position, and marks
// where an axis crosses its threshold or the user data notes a manual lock, an emergency stop or a
// drive-assist event. It hands the same crash points to the map page and steps from mark to mark on
// the mouse buttons (left: the previous mark, right: the next). The main window creates it when the
// graph is switched on and destroys it when it is switched off; it is the graph's SideWindowHost.
#pragma once

#include <QFont>
#include <QImage>
#include <QWidget>
#include <optional>

#include "platform/Color.h"
#include "storage/recorder/RecorderData.h"
#include "toolbox/core/GSensorModel.h"

namespace toolbox {

class SideWindowHost;

// The graph's dialog id, also the wParam of its docking message.
constexpr int IDD_GSENSOR = 183;
// The drawing's fixed width, as its memory bitmap had.
constexpr int kGraphMemoryWidth = 1280;
constexpr platform::COLORREF kGraphCursorColour = 0x00FFFF;
constexpr platform::COLORREF kMarkKeyColour = 0x281414;  // transparent in the mark bitmaps
constexpr uint32_t kMarkBitmapEmergency = 306;
constexpr uint32_t kMarkBitmapAssist = 295;
// Background colour meaning "the system's button face".
constexpr platform::COLORREF kSystemFace = 0xFFFFFFFF;

class CGSensor : public QWidget {
  Q_OBJECT

 public:
  CGSensor(QWidget* parent, SideWindowHost* host);
  ~CGSensor() override;

  // The dialog's initialisation: the font, the drawing's memory (height 2 x the window's + 150).
  void OnInitDialog();

  void ResetInfo(const GSENSOR_INFO& info);
  void SetInfo(const GSENSOR_INFO& info);
  // samples: count records (what the main window holds of the array it was sent).
  void LoadSamples(const GSENSOR_VALENTRY* samples, size_t count);
  void UpdateGraph();
  void SetPlayPos(double cursorX, int frame);
  std::optional<GSENSOR_GRAPHENTRY> GetSampleAt(int position, int range) const;
  void SetAccelTexts(double x, double y, double z);
  int ShowCrashPoints(int recordingIndex, bool useGps);
  void SeekCrashPos(int direction);
  void SetBackColor(platform::COLORREF colour);
  void SetDocked(int viewMode) { viewMode_ = viewMode; }
  void ResetDataReady();
  bool IsDataReady() const;
  void OnPlayStart() {}

  const GSensorModel& Model() const { return model_; }
  // The drawing as the last paint left it (tests).
  const QImage& Memory() const { return memory_; }
  // Paints into the drawing without a paint event (tests, and the paint event itself).
  void PaintGraph();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  MarkSources Sources() const;
  void LoadBackground();
  void DrawMark(QPainter& p, const GraphPicture& picture, const GraphMark& mark);
  QColor Background() const;

  SideWindowHost* host_;
  GSensorModel model_;
  QFont font_;
  QImage memory_;
  QImage background_;
  uint32_t backgroundId_ = 0;
  QImage markEmergency_, markAssist_;
  platform::COLORREF backColour_ = kSystemFace;
  bool dirty_ = true;
  int viewMode_ = 2;
};

}  // namespace toolbox
