/*
 * Shows the acceleration graph in a tool window and links it to the main window and the map. The
 * model holds the samples, and each paint asks LayOutGraph for lines and marks, draws them into an
 * off-screen strip and copies the visible part to the window. Data arrives in steps: ResetInfo
 * describes a recording, LoadSamples converts its samples, UpdateGraph makes them the drawn ones,
 * and SetPlayPos then moves the cursor. The cursor, the scrolling anchor and the ready flags live
 * in the shared state, not in the window.
 */
#include "toolbox/gsensor/CGSensor.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>

#include "controls/dialog/DialogTemplate.h"
#include "controls/message/QtMessageTarget.h"
#include "controls/skin/SkinResources.h"
#include "engine/ctrl/EngineMessages.h"
#include "toolbox/SideWindowHost.h"
#include "toolbox/core/CrashPoints.h"
#include "toolbox/map/CGoogleMapDlg.h"

namespace toolbox {

namespace {

// Template 183: a tool window captioned "G-SENSOR", 316 x 182 dialog units, no controls.
const controls::DialogTemplate& GraphTemplate() {
  static const controls::DialogTemplate t{IDD_GSENSOR, 316, 182, 0, 8, 400, false, "MS Shell Dlg", "G-SENSOR",
                                          false, {}};
  return t;
}

QColor Colour(platform::COLORREF c) { return QColor(platform::GetRValue(c), platform::GetGValue(c), platform::GetBValue(c)); }

// Indexed by GraphLine::axis. A COLORREF has red in its low byte, so these are red for x, green
// for y and light blue for z.
constexpr platform::COLORREF kAxisColours[3] = {0x0000FF, 0x00FF00, 0xFF8080};

// A mark bitmap whose key colour lets the graph show through.
QImage Keyed(uint32_t id) {
  // The format needs an alpha channel, as writing 0 below makes a pixel fully transparent. The
  // comparison masks alpha out and looks at the colour alone.
  QImage image = controls::LoadBitmapResource(id).convertToFormat(QImage::Format_ARGB32);
  const QRgb key = qRgb(platform::GetRValue(kMarkKeyColour), platform::GetGValue(kMarkKeyColour),
                        platform::GetBValue(kMarkKeyColour));
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) == (key & 0xFFFFFF)) image.setPixel(x, y, 0);
  return image;
}

// Null for a code without a letter; DrawMark then draws the line alone, having handled the two
// bitmap marks before asking. The range test relies on the numeric order of the mark codes.
const char* MarkLetter(int code) {
  if (code >= kMarkSteering && code <= kMarkRise) return "G";
  if (code == kMarkManualLock) return "M";
  if (code == kMarkAssistAccel) return "\u25B2";
  if (code == kMarkAssistBrake) return "\u25BC";
  return nullptr;
}

}  // namespace

CGSensor::CGSensor(QWidget* parent, SideWindowHost* host) : QWidget(parent, Qt::Tool), host_(host) {
  controls::CreateDialogControls(this, GraphTemplate());
  LoadBackground();
  markEmergency_ = Keyed(kMarkBitmapEmergency);
  markAssist_ = Keyed(kMarkBitmapAssist);
  // The paint event covers the whole client area from the strip, so Qt need not erase it first,
  // which would flicker.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

CGSensor::~CGSensor() = default;

void CGSensor::OnInitDialog() {
  // 8 points of "Arial" at 96 dots per inch, the same pixels on any screen
  const double dpi = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->logicalDotsPerInchY() : 96;
  font_ = QFont("Arial");
  // At 120 dots per inch this asks for 6.4 points, which is the same 10.67 pixels as 8 points at
  // 96.
  font_.setPointSizeF(8.0 * 96.0 / dpi);
  font_.setWeight(QFont::Normal);
  // The height is taken once, from the window as it is now: 200 rows give a strip of 550.
  // PaintGraph calls this method itself if the strip does not exist yet.
  memory_ = QImage(kGraphMemoryWidth, 2 * height() + 150, QImage::Format_RGB32);
  memory_.fill(Background());
  dirty_ = true;
  viewMode_ = 2;
}

QColor CGSensor::Background() const {
  return backColour_ == kSystemFace ? palette().color(QPalette::Button) : Colour(backColour_);
}

MarkSources CGSensor::Sources() const {
  MarkSources sources;
  if (!host_) return sources;
  sources.flags = host_->MarkFlags();
  sources.fps = host_->CurrentRecordingIndex() >= 1 ? host_->CurrentFps() : 0;
  SideWindowHost* host = host_;
  // Captures the host pointer and not this window, so the sources may be used only while the host
  // lives.
  sources.entries = [host](int index) { return host->UserDataEntryAt(index); };
  return sources;
}

void CGSensor::LoadBackground() {
  const uint32_t id = model_.BackgroundBitmap();
  if (id == backgroundId_) return;
  background_ = controls::LoadBitmapResource(id);
  backgroundId_ = id;
}

void CGSensor::ResetInfo(const GSENSOR_INFO& info) {
  GSensorShared& state = SharedGSensorState();
  // True means a recording without data: no samples will follow to trigger the rebuild, so it is
  // done below.
  const bool empty = model_.ResetInfo(info, state);
  // A new recording starts where the main window put the slider's thumb for it. While paused no
  // position message follows, so the cursor would otherwise stay at the last recording's frame.
  const int cursorX = host_ ? host_->GraphCursorX() : state.cursorX;
  const bool cursorMoved = cursorX != state.cursorX;
  state.cursorX = cursorX;
  if (empty) model_.UpdateGraph(width());
  if (empty || cursorMoved) update();
}

void CGSensor::SetInfo(const GSENSOR_INFO& info) {
  if (model_.SetInfo(info, SharedGSensorState())) {
    model_.UpdateGraph(width());
    update();
  }
}

void CGSensor::LoadSamples(const GSENSOR_VALENTRY* samples, size_t count) {
  model_.LoadSamples(samples, count, SharedGSensorState());
  // Has to follow the model's call, because the bitmap is picked by the model's scale. The new
  // samples are not the drawn ones until UpdateGraph.
  LoadBackground();
  if (host_) host_->LoadUserData();
  dirty_ = true;
  update();
}

void CGSensor::UpdateGraph() {
  if (!model_.UpdateGraph(width())) return;
  // Taking the front is allowed only because UpdateGraph returned true, which means there are
  // samples.
  const GSENSOR_GRAPHENTRY& first = model_.Drawn().front();
  SetAccelTexts(first.x, first.y, first.z);
}

void CGSensor::SetPlayPos(double cursorX, int frame) {
  std::optional<GSENSOR_GRAPHENTRY> sample = model_.SetPlayPos(cursorX, frame, SharedGSensorState());
  if (sample) SetAccelTexts(sample->x, sample->y, sample->z);
  if (model_.DrawnCount() >= 2) update();
}

std::optional<GSENSOR_GRAPHENTRY> CGSensor::GetSampleAt(int position, int range) const {
  return model_.GetSampleAt(position, range);
}

void CGSensor::SetAccelTexts(double x, double y, double z) {
  // Tested before formatting, because FormatAccelTexts keeps the magnitudes for its next call;
  // values that are not shown must not change them.
  if (!host_ || host_->GridRowCount() <= 1) return;  // no recording listed
  AccelTexts texts = model_.FormatAccelTexts(x, y, z);
  host_->SetAccelTexts(texts.x, texts.y, texts.z);
}

int CGSensor::ShowCrashPoints(int recordingIndex, bool useGps) {
  if (!host_) return 0;
  // The qualified name is needed: inside the class the plain one would find this method instead of
  // the free function.
  return toolbox::ShowCrashPoints(host_->MapWindow(), model_, Sources(), SharedGSensorState(), recordingIndex, useGps,
                                  host_->CurrentGroup());
}

void CGSensor::SeekCrashPos(int direction) {
  if (host_ && host_->MapWindow()) toolbox::SeekCrashPos(host_->MapWindow(), host_->PositionSliderPos(), direction);
}

void CGSensor::SetBackColor(platform::COLORREF colour) {
  backColour_ = colour;
  dirty_ = true;
  update();
}

void CGSensor::ResetDataReady() {
  SharedGSensorState().descriptionReady = false;
  SharedGSensorState().samplesReady = false;
}

bool CGSensor::IsDataReady() const {
  // Both halves must have arrived, the description and the samples. The flags are shared, so
  // ResetDataReady clears them for every user of the state.
  return SharedGSensorState().descriptionReady && SharedGSensorState().samplesReady;
}

void CGSensor::DrawMark(QPainter& p, const GraphPicture& picture, const GraphMark& mark) {
  p.setPen(QPen(Colour(MarkColour(mark.code)), 1));
  // The line runs from the picture's bottom up to the window's top edge, and the letter or bitmap
  // stands one pixel to its right.
  p.drawLine(mark.x, picture.bottom, mark.x, 0);
  const QPoint at(mark.x + 1, picture.markTextY);
  if (mark.code == kMarkEmergency) {
    p.drawImage(at + QPoint(0, 2), markEmergency_);
  } else if (mark.code == kMarkAssistSteering) {
    p.drawImage(at, markAssist_);
  } else if (const char* letter = MarkLetter(mark.code)) {
    p.setPen(Qt::white);
    p.drawText(QRect(at, QSize(20, 20)), Qt::AlignLeft | Qt::AlignTop, QString::fromUtf8(letter));
  }
}

// Draws from back to front: background, bitmap, cursor, axis lines, marks. Each step covers the
// ones before it, so their order decides what stays visible where they cross.
void CGSensor::PaintGraph() {
  if (memory_.isNull()) OnInitDialog();
  QPainter p(&memory_);
  p.setFont(font_);
  const QColor back = Background();
  if (dirty_) {
    p.fillRect(0, 0, kGraphMemoryWidth, height(), back);
    dirty_ = false;
    // A paint after a load or a change of colour also puts the three texts back to zero; they stay
    // so until a sample is shown again.
    SetAccelTexts(0, 0, 0);
  }
  p.fillRect(QRect(QPoint(0, kGraphTop), QPoint(kGraphMemoryWidth, memory_.height())), back);
  if (!background_.isNull()) {
    // the bitmap whole, then its part right of the scale repeated along the strip
    const int w = background_.width();
    p.drawImage(0, 0, background_);
    // Without this test a bitmap exactly as wide as the scale would make the next line divide by
    // zero.
    if (w > kGraphLeft) {
      // The division rounds down: a bitmap 320 wide repeats 300 pixels, so a strip of 1600 takes 4
      // copies up to 1520 and the rest keeps the background colour. A bitmap wider than the strip
      // gives no copies.
      const int copies = (kGraphMemoryWidth - w) / (w - kGraphLeft);
      for (int k = 0; k < copies; ++k)
        p.drawImage(w + k * (w - kGraphLeft), 0, background_, kGraphLeft, 0, w - kGraphLeft, background_.height());
    }
  }
  GraphCanvas canvas{width(), height(), background_.height(), viewMode_};
  // Laying out also changes state, since the scrolling anchor is kept in the shared state from one
  // paint to the next.
  GraphPicture picture = LayOutGraph(model_, canvas, Sources(), SharedGSensorState());
  if (picture.cursor) {
    p.setPen(QPen(Colour(kGraphCursorColour), 1));
    p.drawLine(picture.cursorX, picture.bottom, picture.cursorX, 0);
  }
  for (const GraphLine& line : picture.lines) {
    p.setPen(QPen(Colour(kAxisColours[line.axis]), 1));
    p.drawLine(line.x1, line.y1, line.x2, line.y2);
  }
  for (const GraphMark& mark : picture.marks) DrawMark(p, picture, mark);
}

void CGSensor::paintEvent(QPaintEvent*) {
  // The painter on the strip is local to this call and has ended before the strip is read below.
  PaintGraph();
  QPainter window(this);
  // only the window's own rows of the strip: the rows below it are drawing room, never shown
  window.drawImage(QPoint(0, 0), memory_, QRect(0, 0, width(), std::min(height(), memory_.height())));
}

void CGSensor::closeEvent(QCloseEvent* event) {
  // the main window decides
  event->ignore();
  platform::SendMessage(controls::ParentTarget(this), WM_GSENSOR_CLOSED, 0, 0, {});
}

void CGSensor::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) SeekCrashPos(1);
  else if (event->button() == Qt::RightButton) SeekCrashPos(0);
}

// Left empty on purpose of behaviour: QWidget's own handler would call mousePressEvent, and a
// double click would then seek once more.
void CGSensor::mouseDoubleClickEvent(QMouseEvent*) {}

void CGSensor::resizeEvent(QResizeEvent* event) {
  // the layout gives the strip another width in another view mode: the recording spans it again
  if (event->size().width() != event->oldSize().width() && model_.LoadedCount() > 0) {
    model_.UpdateGraph(width());
    update();
  }
  QWidget::resizeEvent(event);
}

}  // namespace toolbox
