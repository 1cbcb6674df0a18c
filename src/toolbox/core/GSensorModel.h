// The acceleration graph's data, apart from its window: the samples as loaded and as drawn, the
// recording's description, the scale, the pixel step over the recording, the cursor's sample and the
// three acceleration texts; and the picture of one paint as lines and marks in window pixels.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "storage/recorder/RecorderData.h"
#include "toolbox/core/GSensorMarks.h"

namespace toolbox {

constexpr double kRawPerG = 512.0;
constexpr double kSampleLimitG = 16.0;
constexpr int kSmallScaleRaw = 256;        // raw values within this make the small scale
constexpr int kGraphLeft = 20;             // pixels left of the drawing
constexpr int kGraphTop = 15;
constexpr int kGraphUnit = 35;             // the client height is counted in steps of this
constexpr double kWholeRecordingStep = 3.0;  // pixels per sample from which the whole recording fits
constexpr int kScrollStep = 3;             // pixels per sample when scrolling round the cursor
constexpr double kTextLimitG = 2.0;        // magnitudes from here show the previous value
constexpr double kInitialPixelStep = 65535.0;
constexpr uint32_t kGraphBackgroundBitmap = 223;
constexpr uint32_t kGraphSmallScaleBitmap = 277;

// The three acceleration texts, with the magnitudes they leave for the next call.
struct AccelTexts {
  std::string x, y, z;
};

class GSensorModel {
 public:
  // A new recording: flags cleared, the description kept, the loaded count from its size, the
  // cursor's sample and the scrolling anchor at the start; a recording without data is ready at
  // once with an empty graph (true: rebuild and repaint).
  bool ResetInfo(const GSENSOR_INFO& info, GSensorShared& state);
  // The description only (a re-created graph): true when the graph is to be rebuilt empty.
  bool SetInfo(const GSENSOR_INFO& info, GSensorShared& state);
  // Converts the delivered samples (as many as the description counts, and no more than given).
  void LoadSamples(const GSENSOR_VALENTRY* raw, size_t available, GSensorShared& state);
  // The loaded samples become the drawn ones; windowWidth sets the pixel step. True when there are
  // samples (the texts then show the first one).
  bool UpdateGraph(int windowWidth);

  int LoadedCount() const { return loadedCount_; }
  int DrawnCount() const { return drawnCount_; }
  const std::vector<GSENSOR_GRAPHENTRY>& Loaded() const { return loaded_; }
  const std::vector<GSENSOR_GRAPHENTRY>& Drawn() const { return drawn_; }
  bool SmallScale() const { return smallScale_; }
  // The background bitmap the scale asks for.
  uint32_t BackgroundBitmap() const { return smallScale_ ? kGraphSmallScaleBitmap : kGraphBackgroundBitmap; }
  double PixelStep() const { return pixelStep_; }
  const GSENSOR_INFO& Description() const { return pending_; }

  // Moves the cursor; the sample whose values are to be shown, if any.
  std::optional<GSENSOR_GRAPHENTRY> SetPlayPos(double cursorX, int frame, GSensorShared& state);
  // The loaded sample at MulDiv(loaded count - 1, position, range); none without samples or when the
  // index falls outside them.
  std::optional<GSENSOR_GRAPHENTRY> GetSampleAt(int position, int range) const;

  // The texts for x, y, z in G, keeping the magnitudes for the next call.
  AccelTexts FormatAccelTexts(double x, double y, double z);

 private:
  std::vector<GSENSOR_GRAPHENTRY> loaded_;
  std::vector<GSENSOR_GRAPHENTRY> drawn_;
  int loadedCount_ = 0;
  int drawnCount_ = 0;
  GSENSOR_INFO pending_{};
  GSENSOR_INFO drawnInfo_{};
  bool smallScale_ = false;
  double pixelStep_ = kInitialPixelStep;
  double lastShown_[3] = {0, 0, 0};
};

// One line of the picture in window pixels; axis 0 x, 1 y, 2 z.
struct GraphLine {
  int axis;
  int x1, y1, x2, y2;
};
struct GraphMark {
  int code;
  int x;
};

struct GraphPicture {
  int baseline = 0;       // the axes' zero
  int bottom = 0;         // bottom of the marks' and the cursor's lines
  int markTextY = 0;      // top of a mark's letter
  bool cursor = false;
  int cursorX = 0;
  std::vector<GraphLine> lines;
  std::vector<GraphMark> marks;
};

// Where a paint draws: the client area, the background bitmap's height and the main window's view mode.
struct GraphCanvas {
  int clientWidth = 0;
  int clientHeight = 0;
  int bitmapHeight = 0;
  int viewMode = 2;
};

// The bottom of the marks' and cursor's lines: the client height in whole steps above the top.
int GraphBottom(int clientHeight);
// The pixels of one G.
int GraphScale(int clientHeight);

// The lines and marks of one paint. Scrolling keeps its anchor in state.
GraphPicture LayOutGraph(const GSensorModel& model, const GraphCanvas& canvas, const MarkSources& sources,
                         GSensorShared& state);

}  // namespace toolbox
