/*
 * Holds a recording's acceleration samples, follows the playback position through them and lays
 * the graph out as lines and marks. ResetInfo or SetInfo takes the description, LoadSamples
 * converts the raw entries into loaded_, and UpdateGraph copies them to drawn_ and sets the pixel
 * step. SetPlayPos then moves the shared search index, from which LayOutGraph draws outwards when
 * the samples are too dense to show the whole recording at once. The ready flags in the shared
 * state hold the search back until description and samples are both there.
 */
#include "toolbox/core/GSensorModel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace toolbox {

namespace {

// Drawn when a recording has no samples: an empty area of the size the graph always kept.
constexpr size_t kEmptyDrawnRecords = 17000;
// The code-page-932 full-width minus (0x81 0x7C) in Unicode.
constexpr const char* kMinusPrefix = "\uFF0D";

double ToG(int16_t raw) { return std::clamp(raw / kRawPerG, -kSampleLimitG, kSampleLimitG); }

// MulDiv's rounding, with -1 for a zero divisor.
int64_t MulDiv(int64_t a, int64_t b, int64_t c) {
  if (c == 0) return -1;
  int64_t product = a * b;
  int64_t half = std::llabs(c) / 2;
  bool negative = (product < 0) != (c < 0);
  int64_t q = (std::llabs(product) + half) / std::llabs(c);
  return negative ? -q : q;
}

}  // namespace

// Starts a new recording. A result of false means samples are still to come through LoadSamples;
// until then the cleared samplesReady flag keeps SetPlayPos from searching.
bool GSensorModel::ResetInfo(const GSENSOR_INFO& info, GSensorShared& state) {
  state.descriptionReady = state.samplesReady = false;
  pending_ = info;
  loadedCount_ = int(std::min<uint32_t>(info.byteSize / GSENSOR_VALENTRY::kSize, INT32_MAX));
  state.searchIndex = 0;
  // The scrolling drawing's anchor belongs to the last recording. Left as it was, a paint before the
  // new recording's first cursor move ties its first sample to the old cursor's x (far right after
  // a seek), and the anchor then holds the new graph there for as long as the cursor stays on that
  // sample. A new recording is drawn from the left edge, as at start-up.
  state.savedX = kGraphLeft;
  state.savedIndex = 0;
  state.descriptionReady = true;
  if (info.byteSize != 0) return false;
  state.samplesReady = true;
  loaded_.clear();
  return true;
}

// Replaces the description alone: unlike ResetInfo it leaves the samples flag, the search index
// and the scrolling anchor as they are.
bool GSensorModel::SetInfo(const GSENSOR_INFO& info, GSensorShared& state) {
  pending_ = info;
  loadedCount_ = int(std::min<uint32_t>(info.byteSize / GSENSOR_VALENTRY::kSize, INT32_MAX));
  state.descriptionReady = true;
  if (info.byteSize != 0) return false;
  loaded_.clear();
  return true;
}

void GSensorModel::LoadSamples(const GSENSOR_VALENTRY* raw, size_t available, GSensorShared& state) {
  std::fill(std::begin(lastShown_), std::end(lastShown_), 0.0);
  const size_t count = raw ? std::min<size_t>(size_t(std::max(loadedCount_, 0)), available) : 0;
  loadedCount_ = int(count);
  // The extra zero record at the end is not a sample; UpdateGraph and GetSampleAt take it off the
  // size again.
  loaded_.assign(count + 1, GSENSOR_GRAPHENTRY{});
  bool normalScale = false;
  for (size_t i = 0; i < count; ++i) {
    const GSENSOR_VALENTRY& r = raw[i];
    loaded_[i] = {ToG(r.x), ToG(r.y), ToG(r.z), static_cast<uint16_t>(r.time)};
    // One axis value above the small limit settles the scale for the whole recording. When no
    // sample passes it, LayOutGraph doubles the pixels per G.
    if (!normalScale)
      normalScale = std::abs(int(r.x)) > kSmallScaleRaw || std::abs(int(r.y)) > kSmallScaleRaw ||
                    std::abs(int(r.z)) > kSmallScaleRaw;
  }
  smallScale_ = !normalScale;
  state.samplesReady = true;
}

bool GSensorModel::UpdateGraph(int windowWidth) {
  drawnInfo_ = pending_;
  drawnCount_ = std::min<int>(loadedCount_, int(loaded_.empty() ? 0 : loaded_.size() - 1));
  if (drawnCount_ < 1) {
    drawnCount_ = 0;
    drawn_.assign(kEmptyDrawnRecords, GSENSOR_GRAPHENTRY{});
    return false;
  }
  pixelStep_ = double(windowWidth - kGraphLeft) / drawnCount_;
  drawn_.assign(loaded_.begin(), loaded_.begin() + drawnCount_);
  drawn_.push_back(GSENSOR_GRAPHENTRY{});
  return true;
}

std::optional<GSENSOR_GRAPHENTRY> GSensorModel::SetPlayPos(double cursorX, int frame, GSensorShared& state) {
  state.cursorX = int(cursorX);
  if (drawnCount_ < 2) return std::nullopt;
  if (frame < int(drawn_[0].time)) state.searchIndex = 0;
  if (!state.descriptionReady || !state.samplesReady) return std::nullopt;
  int& i = state.searchIndex;
  // The index may still come from a longer recording, so it is brought into range before it
  // subscripts drawn_.
  i = std::clamp(i, 0, drawnCount_ - 1);
  const int n = drawnCount_;
  // Moves from the last index instead of searching from the start, and the direction decides the
  // side it stops on. With samples at frames 0, 3, 6, 9 and 12, frame 7 reached from index 0 stops
  // at index 2 (frame 6), but reached from index 4 it stops at index 3 (frame 9).
  if (i >= n - 2 || frame != int(drawn_[size_t(i) + 1].time)) {
    if (i + 1 < n && frame >= int(drawn_[size_t(i) + 1].time)) {
      while (i + 1 < n && frame >= int(drawn_[size_t(i) + 1].time)) ++i;
    } else if (i >= 2 && frame < int(drawn_[size_t(i) - 1].time)) {
      while (i > 0 && frame <= int(drawn_[size_t(i) - 1].time)) --i;
    }
  }
  return drawn_[size_t(i)];
}

std::optional<GSENSOR_GRAPHENTRY> GSensorModel::GetSampleAt(int position, int range) const {
  if (loadedCount_ < 1 || loaded_.size() < 2) return std::nullopt;
  // Position 50 of range 100 over 301 samples gives 300 * 50 / 100 = index 150; a zero range gives
  // -1 and so no sample.
  int64_t index = MulDiv(loadedCount_ - 1, position, range);
  if (index < 0 || index >= int64_t(loaded_.size()) - 1) return std::nullopt;
  return loaded_[size_t(index)];
}

AccelTexts GSensorModel::FormatAccelTexts(double x, double y, double z) {
  const double values[3] = {x, y, z};
  std::string texts[3];
  for (int a = 0; a < 3; ++a) {
    const double v = values[a];
    // The sign is taken before rounding, so -0.001 shows as 0.00 behind a minus.
    const char* prefix = v < 0 ? kMinusPrefix : (v == 0 ? "  " : "+");
    double magnitude = std::fabs(v);
    if (magnitude >= kTextLimitG) magnitude = lastShown_[a];  // a jolt beyond the scale keeps the last value
    char number[64];
    std::snprintf(number, sizeof number, "%.2f%s", magnitude, "G");
    texts[a] = std::string(prefix) + number;
    lastShown_[a] = std::fabs(v);
  }
  return {texts[0], texts[1], texts[2]};
}

int GraphBottom(int clientHeight) {
  return kGraphTop + int(double(clientHeight - kGraphTop) / kGraphUnit * kGraphUnit);
}

int GraphScale(int clientHeight) { return int(15.0 * (clientHeight - kGraphTop) / kGraphUnit); }

namespace {

struct AxisPainter {
  int baseline;
  int scale;  // pixels per G as drawn
  int limit;  // farthest pixel from the baseline
  const GSensorShared* state;
  GraphPicture* picture;

  // Screen y grows downwards, so positive values rise above the baseline. With baseline 100, scale
  // 40 and limit 18, 0.3 G lies at 88, while 1 G would lie at 60 and is held at 82.
  int Y(double value) const {
    int y = baseline - int(value * scale);
    return std::clamp(y, baseline - limit, baseline + limit);
  }
  // A segment that straddles the margin has its left end moved to the margin, while its height
  // there stays that of the left sample.
  void Segment(int xl, double vl[3], int xr, double vr[3]) const {
    if (xr <= kGraphLeft) return;
    const bool shown[3] = {state->showX, state->showY, state->showZ};
    for (int a = 0; a < 3; ++a)
      if (shown[a]) picture->lines.push_back({a, std::max(xl, kGraphLeft), Y(vl[a]), xr, Y(vr[a])});
  }
};

void Values(const GSENSOR_GRAPHENTRY& s, double out[3]) {
  out[0] = s.x;
  out[1] = s.y;
  out[2] = s.z;
}

void AddMarks(GraphPicture& picture, const GSENSOR_GRAPHENTRY* samples, int i, int x, const MarkSources& sources,
              const GSensorShared& state) {
  if (x < kGraphLeft) return;
  for (int code : MarksAt(samples, i, sources, state)) picture.marks.push_back({code, x});
}

}  // namespace

GraphPicture LayOutGraph(const GSensorModel& model, const GraphCanvas& canvas, const MarkSources& sources,
                         GSensorShared& state) {
  GraphPicture picture;
  int y0 = canvas.bitmapHeight / 2;
  if (canvas.viewMode == 0) y0 -= 12;
  picture.baseline = y0 - 1;
  picture.bottom = GraphBottom(canvas.clientHeight);
  picture.markTextY = picture.bottom - (picture.bottom - kGraphTop) / 2;
  const int n = model.DrawnCount();
  if (n >= 1 && state.cursorX >= kGraphLeft) {
    picture.cursor = true;
    picture.cursorX = state.cursorX;
  }
  if (n < 2) return picture;

  const int unit = GraphScale(canvas.clientHeight);
  AxisPainter painter{picture.baseline, model.SmallScale() ? 2 * unit : unit, unit - 2, &state, &picture};
  const GSENSOR_GRAPHENTRY* s = model.Drawn().data();
  const double step = model.PixelStep();
  double left[3], right[3];
  if (step >= kWholeRecordingStep) {
    for (int i = 1; i < n; ++i) {
      // Each x is computed from the index, so truncation does not add up: a step of 2.5 gives
      // offsets 0, 2, 5, 7.
      int xl = int((i - 1) * step) + kGraphLeft, xr = int(i * step) + kGraphLeft;
      Values(s[i - 1], left);
      Values(s[i], right);
      painter.Segment(xl, left, xr, right);
      AddMarks(picture, s, i - 1, xl, sources, state);
    }
    // the last sample as a level line; a value beyond the scale lies on the zero line
    Values(s[n - 1], left);
    for (double& v : left)
      if (v >= kTextLimitG) v = 0;
    int x = int((n - 1) * step) + kGraphLeft;
    painter.Segment(x, left, x + int(step), left);
    return picture;
  }

  const int index = std::clamp(state.searchIndex, 0, n - 1);
  // While the index stays on one sample, the graph keeps its place and the cursor moves over it. A
  // sample first drawn at cursor x 200 stays at 200 when the cursor reaches 203; the next index is
  // then anchored at the cursor's own x.
  const int x0 = index == state.savedIndex ? state.savedX : state.cursorX;
  int x = x0, i = index;
  while (x + 2 * kScrollStep < canvas.clientWidth && i < n - 1) {
    Values(s[i], left);
    Values(s[i + 1], right);
    painter.Segment(x, left, x + kScrollStep, right);
    AddMarks(picture, s, i, x, sources, state);
    x += kScrollStep;
    ++i;
  }
  state.savedX = x0;
  state.savedIndex = index;
  x = x0;
  i = index;
  // Goes left from the same anchor. It marks the samples before index, the loop above those from
  // index on, so no sample is marked twice.
  while (x - 2 * kScrollStep > 0 && i > 0) {
    Values(s[i - 1], left);
    Values(s[i], right);
    painter.Segment(x - kScrollStep, left, x, right);
    AddMarks(picture, s, i - 1, x - kScrollStep, sources, state);
    x -= kScrollStep;
    --i;
  }
  return picture;
}

}  // namespace toolbox
