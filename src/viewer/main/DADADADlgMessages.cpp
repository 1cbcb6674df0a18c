// The messages of the engine and of the sliders: the end of play and the next recording, the
// position filter and the per-frame update of slider and time strip, the speed text on the video,
// the position and volume sliders, and the move to a given group, recording and frame.
#include <QPainter>

#include "controls/list/CColorListCtrl.h"
#include "controls/skin/CVxSkinButton.h"
#include "controls/slider/CBitmapSlider.h"
#include "controls/static/CInfoView.h"
#include "engine/ctrl/EngineMessages.h"
#include "engine/pz/PZ.h"
#include "viewer/grid/CGridCtrl.h"
#include "toolbox/gsensor/CGSensor.h"
#include "viewer/main/CDADADADlg.h"
#include "viewer/table/GridTexts.h"

namespace viewer {
namespace {

constexpr unsigned kNormalSpeed = 4;
// The speed text on the video: green with an outline, inset from the picture's bottom right.
constexpr platform::COLORREF kSpeedTextColour = 0x00FF00;
constexpr int kSpeedTextFromRight = 120;
constexpr int kSpeedTextFromBottom = 40;
// The resolution codes of the table and the picture sizes they show in full screen.
constexpr uint8_t kResolutionHd = 1;
constexpr uint8_t kResolutionVga = 2;
constexpr uint8_t kResolutionTwoCameras = 6;
// The time strip of view mode 0.
constexpr int kStripHeight = 22;
constexpr int kStripMargin = 4;
constexpr platform::COLORREF kStripBackground = 0x3F3F3F;
constexpr platform::COLORREF kStripPen = 0xCCCCCC;
constexpr int kStripPenWidth = 3;
const QPoint kStripTextPlace(15, 1);
constexpr const char* kNoTimeText = "                   ";  // nineteen spaces

// COLORREF keeps red in the lowest byte and blue in the third, the reverse of Qt's packed colours,
// so the channels are taken out one by one.
QColor ToQColor(platform::COLORREF c) {
  return QColor(platform::GetRValue(c), platform::GetGValue(c), platform::GetBValue(c));
}

// Hours are not wrapped at a day: 3725 gives "01:02:05" and 360000 gives "100:00:00". DrawTimeText
// clamps both of its values to 0 first, so no minus sign gets into the text.
std::string Clock(int64_t seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  return text;
}

}  // namespace

// For the slider messages wParam carries the control id and lParam the position. An id without a
// case here is ignored.
void CDADADADlg::OnEngineMessage(const platform::Message& message) {
  switch (message.id) {
    case WM_PLAYER_END: OnPlayEnd(); break;
    case WM_JOB_PROGRESS: OnJobProgress(); break;
    case WM_PLAY_NEXT: OnPlayNext(int(message.lParam)); break;
    case WM_PLAY_TOGGLE: OnPlayPauseRequest(message.lParam); break;
    case WM_UI_ENABLE: OnEnableFileList(); break;
    case WM_UI_DISABLE: OnDisableFileList(); break;
    case WM_JOB_FAILED: OnJobFailed(int(message.lParam), message.Payload<std::string>()); break;
    case WM_REPAIR_DONE: OnRepairDone(); break;
    case WM_PLAY_POSITION: OnPlayPos(int(message.lParam)); break;
    case WM_FILE_OPENED: OnFileOpened(int(message.lParam)); break;
    case WM_FILE_INFO: OnFileInfo(); break;
    case WM_JOB_STARTED: OnJobStarted(); break;
    case WM_EVENT_MARK: message.Reply(0); break;
    case WM_SLIDER_DOWN: OnSliderDown(int(message.wParam), int(message.lParam)); break;
    case WM_SLIDER_DRAG: OnSliderMoving(int(message.wParam), int(message.lParam)); break;
    case WM_SLIDER_UP: OnSliderMoved(int(message.wParam), int(message.lParam)); break;
    default: break;
  }
}

void CDADADADlg::OnPlayEnd() {
  if (!HasSource()) return;
  m_bPaused = true;
  UpdatePlayButton();
  // The last reported frame still stands near the end of the recording. With the flag set,
  // OnPlayPos takes the first low frame of a replay instead of dropping it as late.
  m_bSeekFlag = true;
  UpdateFramePos(0);
  m_nPlayerSpeed = kNormalSpeed;
  PZ_SetSpeed(m_pPlayer, kNormalSpeed);
  if (QWidget* snapshot = Button(IDC_SNAPSHOT)) snapshot->setEnabled(true);
}

// The index counts table entries from 0, while m_nCurFileRow counts grid rows from 1, so index 4
// is row 5. A current row below 1 skips the list and grid part, but the map and sensor are still
// refreshed.
void CDADADADlg::OnPlayNext(int index) {
  m_nGpsRetry = 0;
  m_state.m_nCurFrame = 0;
  m_bSeekFlag = false;
  // an index the table does not hold moves nothing
  if (index < 0 || index >= int(m_state.m_table.size())) return;
  const int rows = RowCount();
  // With a RowCount of 6 this matches index 4. A repairable recording in that place is not played
  // on into: play stops and index 3 is asked for instead.
  if (index + 1 == rows - 1 && m_state.m_table[size_t(index)].Repairable()) {
    OnBnClickedStop();
    ChangeFileRow(index - 1);
    return;
  }
  StopStepTimers();
  // This has to come before BuildFrameIndex below, which is given m_nLastFrame and would otherwise
  // index the map by the length of the previous recording.
  TakeLengthOfRecording(index);
  if (m_state.m_nCurFileRow >= 1) {
    // The flag swallows a single message, and just while row 1 is current; with another row
    // current it stays set for later.
    if (m_bPlayNextSkip && m_state.m_nCurFileRow == 1) {
      m_bPlayNextSkip = false;
      return;
    }
    // The old item is looked up through m_nCurGroup, so this must happen before that field is
    // overwritten below. An index outside the list yields a null item, hence the test.
    if (QTreeWidgetItem* old = m_list->topLevelItem(m_state.m_nCurGroup)) old->setSelected(false);
    if (QTreeWidgetItem* item = m_list->topLevelItem(m_state.m_table[size_t(index)].nGroup)) {
      m_list->setCurrentItem(item);
      item->setSelected(true);
      m_list->setFocus();
      m_list->scrollToItem(item);
    }
    m_state.m_nCurGroup = CurrentGroup();
    if (m_pGoogleMap && rows > 2 && m_state.m_nCurGroup != m_state.m_table[size_t(index)].nGroup) m_pGoogleMap->SetStatusSetMark();
    m_state.m_nCurFileRow = index + 1;
    // With 6 rows, a row number of 6 wraps to 6 % 5 = 1. The test for at least 2 rows keeps the
    // divisor from being 0.
    if (m_state.m_nCurFileRow >= rows && rows >= 2) m_state.m_nCurFileRow %= (rows - 1);
    m_grid->SetFocusCell(m_state.m_nCurFileRow, 1);
    m_grid->SetMarkCell(m_state.m_nCurFileRow, 1);
    UpdateGridScroll(index, false);
    m_grid->viewport()->update();
  }
  LoadUserData();
  RefreshMapAndGSensor(true, false, true, true);
  if (m_pGoogleMap) m_pGoogleMap->BuildFrameIndex(m_nLastFrame);
  if (m_pGSensor) m_pGSensor->OnPlayStart();
  if (m_pGoogleMap) m_pGoogleMap->OnPlayStart();
  // The range is tested again because the current row can still be 0 here, and row - 1 would then
  // fall outside the table.
  if (m_state.m_nCurFileRow >= 1 && m_state.m_nCurFileRow <= int(m_state.m_table.size())) {
    const GridFileInfo& row = m_state.m_table[size_t(m_state.m_nCurFileRow - 1)];
    m_strDate = FormatLocalTime(row.tStart, "%Y/%m/%d");
    m_strTime = FormatLocalTime(row.tStart, "%H:%M:%S");
    m_info->repaint();
  }
  RestartStepping(m_nStepMode);
}

// Request 1 means pause and other values mean resume. OnBnClickedPlay toggles, so the present
// state is tested first, or a repeated request would do the opposite. A recording that was already
// paused before a slider drag is not resumed.
void CDADADADlg::OnPlayPauseRequest(intptr_t request) {
  if (request == 1) {
    if (!m_bPaused) OnBnClickedPlay();
  } else if (m_bPaused && !m_bPausedBeforeDrag) {
    OnBnClickedPlay();
  }
  m_list->setEnabled(true);
  m_grid->setEnabled(true);
  update();
}

void CDADADADlg::OnEnableFileList() {
  SetUIState(3);
  m_list->setEnabled(true);
  m_grid->setEnabled(true);
}

void CDADADADlg::OnDisableFileList() {
  SetUIState(2);
  m_list->setEnabled(false);
  m_grid->setEnabled(false);
}

// Playing forward with 120 as the last report, a late 118 leaves the slider alone but is still
// remembered, so a following 119 is taken. While m_bSeekFlag is set, a report from either
// direction is taken.
void CDADADADlg::OnPlayPos(int frame) {
  if (m_bPaused) return;
  // a late position of the other direction does not move the slider back
  const bool backward = m_nSpeedCode == -4 || m_nSpeedCode == -2;
  const bool taken = m_bSeekFlag || (backward ? frame < m_nLastReportedFrame : frame > m_nLastReportedFrame);
  if (taken) UpdateFramePos(frame);
  m_nLastReportedFrame = frame;
}

// Turns a count into the last index: 300 frames give 299, and a count of 0 gives 0 rather than -1.
// The slider's range is not touched here; OnFileInfo sets it from this field.
void CDADADADlg::OnFileOpened(int frameCount) {
  m_nLastFrame = std::max(frameCount - 1, 0);
  if (m_pGoogleMap && m_pGoogleMap->LoadGpsData(m_state.m_nCurFileRow, true)) m_pGoogleMap->BuildFrameIndex(m_nLastFrame);
}

void CDADADADlg::TakeLengthOfRecording(int index) {
  // The engine's open and info messages come later (or, when it was already open, not at all):
  // stepping, the slider and a backward row change must not run on the recording before's length.
  if (index < 0 || index >= int(m_state.m_table.size())) return;
  const uint32_t frames = m_state.m_table[size_t(index)].dwFrames;
  if (frames == 0) return;  // no length known yet: the engine's message will tell
  m_nLastFrame = int(frames) - 1;
  m_position->SetRange(m_nFirstFrame, m_nLastFrame, false);
}

void CDADADADlg::OnFileInfo() {
  LoadUserData();
  m_position->SetRange(m_nFirstFrame, m_nLastFrame, false);
}

// In a step mode the current frame is left unchanged. During a drag the slider is not moved, so
// reports from the player cannot pull it away from the user's hand, but the time strip and graph
// cursor still follow.
void CDADADADlg::UpdateFramePos(int frame) {
  if (m_nStepMode == 0) m_state.m_nCurFrame = frame;
  if (!m_bDrag) m_position->SetPos(frame);
  const int x = m_position->PosToPixel(frame);
  if (m_nViewMode == 0) DrawTimeStrip();
  MoveGraphCursor(x, frame);
}

// A body of 800 by 600 gives a strip at x 4, y 578, 792 wide and 22 high.
QRect CDADADADlg::TimeStripRect() const {
  const int bottom = m_layout.body.GetHeight();
  return QRect(kStripMargin, bottom - kStripHeight, m_layout.body.GetWidth() - 2 * kStripMargin, kStripHeight);
}

// repaint() paints at once instead of queuing, so the current frame must be set before this call,
// as UpdateFramePos does.
void CDADADADlg::DrawTimeStrip() { repaint(TimeStripRect()); }

void CDADADADlg::PaintTimeStrip(QPainter& painter) {
  const QRect place = TimeStripRect();
  // A body no wider than the two margins would give an image without pixels, which cannot be
  // painted on.
  if (place.width() <= 0) return;
  QImage strip(place.size(), QImage::Format_RGB32);
  strip.fill(ToQColor(kStripBackground));
  {
    // The inner block ends this painter before the finished image is copied to the window.
    QPainter p(&strip);
    p.setPen(Qt::white);
    // An outline drawn with a one-pixel pen covers one pixel more than the size given, hence the -
    // 1 to keep the right and bottom edges inside the image.
    p.drawRect(0, 0, strip.width() - 1, strip.height() - 1);
    p.drawRect(0, 0, strip.width() / 7 - 1, strip.height() - 1);
    p.setFont(m_fontText);
    p.setPen(QPen(ToQColor(kStripPen), kStripPenWidth));
    p.setPen(Qt::white);
    p.setBackgroundMode(Qt::OpaqueMode);
    p.setBackground(ToQColor(kStripBackground));
    // drawText expects the baseline, while kStripTextPlace is the top left corner, so the font's
    // ascent is added.
    p.drawText(kStripTextPlace + QPoint(0, p.fontMetrics().ascent()), QString::fromStdString(DrawTimeText()));
  }
  painter.drawImage(place.topLeft(), strip);
}

std::string CDADADADlg::DrawTimeText() const {
  if (m_state.m_nCurFileRow < 1 || m_state.m_nCurFileRow > int(m_state.m_table.size())) return kNoTimeText;
  const GridFileInfo& row = m_state.m_table[size_t(m_state.m_nCurFileRow - 1)];
  // The frame rate divides the frame number below, so a rate of 0 yields the blank text.
  if (row.byFps == 0) return kNoTimeText;
  const std::string total = Clock(std::max<int64_t>(row.tEnd - row.tStart, 0));
  // Whole seconds only: frame 2750 at 30 frames per second is 91 seconds, shown as "00:01:31".
  const std::string elapsed = Clock(std::max(m_state.m_nCurFrame, 0) / row.byFps);
  return elapsed + "／" + total;
}

// Works out the size of the visible picture and puts the speed text relative to its bottom right.
// A resolution code without a known aspect leaves the text where it was.
void CDADADADlg::UpdateOverlayPos() {
  if (m_state.m_nCurFileRow < 1 || m_state.m_nCurFileRow > int(m_state.m_table.size())) return;
  const uint8_t code = m_state.m_table[size_t(m_state.m_nCurFileRow - 1)].byResolution;
  int aspectW = 16, aspectH = 9;
  QSize full;
  if (code == kResolutionHd) {
    full = QSize(1280, 720);
  } else if (code == kResolutionVga) {
    aspectW = 4;
    aspectH = 3;
    full = QSize(640, 480);
  } else if (code == kResolutionTwoCameras) {
    full = QSize(624, 351);
  } else {
    return;
  }
  int width = full.width(), height = full.height();
  // In a window the picture is fitted into the view: a 1000 by 500 view at 16:9 gives 888 by 500,
  // since 1000 * 9 exceeds 500 * 16. The text then goes to 768, 460.
  if (!m_bFullScreen) {
    const QSize view = m_view[0]->size();
    width = view.width();
    height = view.height();
    // the letter box of that aspect
    if (width * aspectH > height * aspectW)
      width -= width - height * aspectW / aspectH;
    else
      height -= height - width * aspectH / aspectW;
    // Here the picture takes half of each dimension, so 888 by 500 becomes 444 by 250.
    if (code == kResolutionTwoCameras && m_nViewMode == 0) {
      width /= 2;
      height /= 2;
    }
  }
  // The length is counted in QString's UTF-16 units, not in the bytes of the std::string.
  PZ_SetTitleText(width - kSpeedTextFromRight, height - kSpeedTextFromBottom, m_strSpeedText,
                  int(QString::fromStdString(m_strSpeedText).size()), kSpeedTextColour, 1, true);
}

// Accepts the position slider alone, which is why OnSliderMoved handles the volume before asking.
bool CDADADADlg::SliderMessageTaken(int id) const {
  if (m_nLastFileIdx < 0 && m_state.m_cSourceKind != kSourceFile) return false;
  return id == IDC_POSITION && HasSource();
}

void CDADADADlg::OnSliderDown(int id, int) {
  if (!SliderMessageTaken(id)) return;
  // The pause state is taken once per drag; OnSliderMoving repeats this for a drag that arrives
  // without a down message.
  if (!m_bDrag) m_bPausedBeforeDrag = m_bPaused;
}

void CDADADADlg::OnSliderMoving(int id, int position) {
  if (!SliderMessageTaken(id)) return;
  if (!m_bDrag) m_bPausedBeforeDrag = m_bPaused;
  // The sound is off around the pause and the seek, so that dragging is not heard, and comes back
  // once both are done.
  Mute();
  if (PZ_IsPlaying(m_pPlayer)) PZ_Pause(m_pPlayer);
  if (PZ_IsOpen(m_pPlayer)) SeekTo(m_position->GetPos());
  RestoreVolume();
  m_bDrag = true;
  if (m_pGoogleMap) SetGPSIndicator(m_pGoogleMap->ShowGpsInfoAt(position));
  SetFramePos(position);
}

void CDADADADlg::OnSliderMoved(int id, int position) {
  if (m_nLastFileIdx < 0 && m_state.m_cSourceKind != kSourceFile) return;
  if (id == IDC_VOLUME) {
    m_nVolume = m_volume->GetPos();
    PZ_SetVolume(m_pPlayer, m_nVolume);
    return;
  }
  if (!SliderMessageTaken(id)) return;
  m_bDrag = false;
  if (PZ_IsOpen(m_pPlayer)) {
    Mute();
    SeekTo(m_position->GetPos());
    if (m_pGoogleMap) SetGPSIndicator(m_pGoogleMap->ShowGpsInfoAt(position));
    // A recording that was playing before the drag plays on. In a step mode the engine itself is
    // not started, though the window counts as playing again. One that was paused just shows the
    // new frame.
    if (!m_bPausedBeforeDrag) {
      if (m_nStepMode == 0) PZ_Play(m_pPlayer);
      m_bPaused = false;
    } else if (m_bPaused) {
      SetFramePos(position);
    }
    RestoreVolume();
  }
  UpdatePlayButton();
  m_bSeekFlag = false;
}

// The group counts from 0 and the row from 1. A negative frame moves to the recording alone and
// returns 0, the same as a refusal; 1 is returned after a move to a frame.
int CDADADADlg::MoveToFilePos(int group, int row, int frame) {
  // what the map page asks for is checked against the table before anything moves
  if (m_state.m_table.empty() || m_bGridHeaderSel) return 0;
  if (row < 1 || row > int(m_state.m_table.size())) return 0;
  // The group must be the one the table gives for the row, or the list and the grid would select
  // different recordings.
  if (group < 0 || group >= m_list->GetItemCount() || m_state.m_table[size_t(row - 1)].nGroup != group) return 0;
  // A recording of 300 frames accepts 0 to 299; one of unknown length, stored as 0, accepts frame
  // 0 alone.
  if (frame >= 0 && uint32_t(frame) >= std::max<uint32_t>(m_state.m_table[size_t(row - 1)].dwFrames, 1)) return 0;

  // Kept here because the calls below may change both; they are put back before the stepping
  // restarts.
  const int stepMode = m_nStepMode, speedCode = m_nSpeedCode;
  StopStepTimers();
  if (m_bRepeat) EndRepeat();
  if (group != m_state.m_nCurGroup) {
    if (QTreeWidgetItem* old = m_list->topLevelItem(m_state.m_nCurGroup)) old->setSelected(false);
    m_list->setEnabled(true);
    if (QTreeWidgetItem* item = m_list->topLevelItem(group)) {
      m_list->setCurrentItem(item);
      item->setSelected(true);
      m_list->scrollToItem(item);
    }
    m_list->setFocus();
  }
  if (row != m_state.m_nCurFileRow) {
    m_grid->setFocus();
    UpdateGridScroll(row - 1, true);
    // This call takes the row counted from 1, while its neighbours take the table index.
    CheckGridFileIndx(row);
    PlayIndex(row - 1);
  }
  int result = 0;
  if (frame >= 0) {
    // Set directly because UpdateFramePos leaves the current frame alone in a step mode.
    m_state.m_nCurFrame = frame;
    // Lets the next position report through even when the target lies behind the last reported
    // frame.
    m_bSeekFlag = true;
    SeekTo(frame);
    UpdateFramePos(frame);
    if (m_pGSensor) {
      const int range = m_position->GetRangeMax() - m_position->GetRangeMin();
      if (std::optional<toolbox::GSENSOR_GRAPHENTRY> sample = m_pGSensor->GetSampleAt(frame, range))
        m_pGSensor->SetAccelTexts(sample->x, sample->y, sample->z);
    }
    result = 1;
  }
  m_nStepMode = stepMode;
  m_nSpeedCode = speedCode;
  RestartStepping(stepMode);
  return result;
}

}  // namespace viewer
