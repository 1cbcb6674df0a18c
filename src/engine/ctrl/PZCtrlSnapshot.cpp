// The snapshot service of the media controller and the texts its frame-drawing hook draws.
#include <string>

#include "engine/ctrl/PZCtrl.h"
#include "engine/queue/Frame.h"
#include "engine/snapshot/FrameFile.h"
#include "engine/snapshot/FrameTexts.h"
#include "engine/snapshot/ScreenCapture.h"
#include "engine/snapshot/SnapshotNames.h"
#include "engine/snapshot/SurfaceText.h"
#include "engine/video/CVideoCtx.h"
#include "engine/video/TextMask.h"

namespace {

constexpr platform::COLORREF kTextGreen = platform::RGB(0, 255, 0);
constexpr platform::COLORREF kOutlineBlack = platform::RGB(0, 0, 0);
constexpr uint32_t kSmallBoxWidth = 640;
constexpr uint32_t kSmallBoxHeight = 480;

}  // namespace

// Both channels are marked, so whichever draws first can serve the request. The marks are set
// after the name mode, value, colour and path, because the hooks test them without the lock and
// must find a complete request behind them. The lock is released before SnapshotNow, whose drawing
// hook takes the same non-recursive mutex in ClaimSnapshot and would otherwise deadlock.
uint32_t PZCtrl::TakeSnapshot(uint32_t nameMode, uint32_t value, platform::COLORREF colour, const std::string& path) {
  {
    std::lock_guard<std::mutex> guard(m_snapLock);
    if ((m_bSnapPending[0] && m_bSnapPending[1]) || path.empty()) return 0;
    m_nSnapNameMode = nameMode;
    m_nSnapValue = value;
    m_clrSnap = colour;
    m_strSnapPath = path;
    m_bSnapPending[1] = 1;
    m_bSnapPending[0] = 1;
  }
  // A context with a stored frame serves the request now; otherwise the next presented frame does.
  for (CVideoCtx* ctx : m_pVideoCtx)
    if (ctx) ctx->SnapshotNow();
  // 1 means the request was accepted, not that a file exists; the outcome is found through
  // LastSnapshot.
  return 1;
}

std::string PZCtrl::SnapPath() const {
  std::lock_guard<std::mutex> guard(m_snapLock);
  return m_strSnapPath;
}

// The first test takes no lock, so frames without a request stay cheap. It is repeated under the
// lock because the other channel may have finished the request in between. A successful claim must
// be followed by FinishSnapshot, or the serving mark stays set and later claims fail.
bool PZCtrl::ClaimSnapshot(int channel) {
  if (channel < 0 || channel >= kVideoChannels || !m_bSnapPending[channel]) return false;
  std::lock_guard<std::mutex> guard(m_snapLock);
  // The other channel's hook may be serving the same request on another thread.
  if (m_bSnapServing || !m_bSnapPending[channel]) return false;
  m_bSnapServing = true;
  return true;
}

// Runs after a failed write too: the request is dropped rather than retried, and served still goes
// up. The name mode still belongs to this request, since TakeSnapshot refuses a new one until both
// pending marks are cleared here.
void PZCtrl::FinishSnapshot(int result, std::string name) {
  std::lock_guard<std::mutex> guard(m_snapLock);
  m_strSnapMsg = std::move(name);
  m_bSnapMsg = result != 0 && m_nSnapNameMode != kSnapNameAsGiven;
  // Each new file name gets the message's full time, even while the last one is still shown.
  if (m_bSnapMsg) m_nSnapMsgFrames = 0;
  // Served once: the file is written, so neither channel writes it again.
  m_bSnapPending[0] = 0;
  m_bSnapPending[1] = 0;
  m_bSnapServing = false;
  ++m_lastSnapshot.served;
}

// The paths and results are recorded before FinishSnapshot raises served, so a caller that sees
// the count rise finds that request's results in place.
SnapshotOutcome PZCtrl::LastSnapshot() const {
  std::lock_guard<std::mutex> guard(m_snapLock);
  return m_lastSnapshot;
}

void PZCtrl::ResetSnapshotMessage() {
  m_nSnapMsgFrames = 0;
  m_bSnapMsg = 0;
}

void PZCtrl::OnDrawFrame(int channel, platform::SurfaceDC* dc, const _frame_t* frame, uint32_t speedCode, int width,
                         int height, AVFrame* picture) {
  if (!dc) return;
  // Serving comes before the texts, so the capture does not contain what this call draws below.
  // Without a frame descriptor the request stays pending and only the texts are drawn.
  if (frame && ClaimSnapshot(channel)) {
    std::string name;
    const int result = OnSnapShoting(channel, dc, frame, &name, width, height, picture);
    FinishSnapshot(result, std::move(name));
  }
  DrawSnapshotMessage(dc, width);
  DrawSpeedLabel(dc, speedCode);
  DrawTitle(dc);
}

// These tests mirror what OnDrawFrame does and must change with it: a text drawn there but not
// reported here could be missing from a frame scaled straight into the view. An empty title does
// not count, since DrawOutlinedText draws nothing for it.
bool PZCtrl::DrawHookUsesSurface(int channel) const {
  if (channel >= 0 && channel < kVideoChannels && m_bSnapPending[channel]) return true;
  if (m_bSnapMsg) return true;
  if (!SpeedLabel(m_nSpeedCode).empty()) return true;
  const std::shared_ptr<const TitleText> title = Title(0);
  return title && title->show && !title->text.empty();
}

int PZCtrl::OnSnapShoting(int /*channel*/, platform::SurfaceDC* dc, const _frame_t* frame, std::string* name,
                          int width, int height, AVFrame* /*picture*/) {
  if (!dc || !frame || !name) return 0;
  const std::string path = SnapPath();
  // Read once, so the capture rectangle and the frame file use the same mode even if the UI thread
  // changes it meanwhile.
  const uint32_t displayMode = m_nDisplayMode;

  const std::string capture = CaptureName(path);
  const platform::RECT rect =
      ScreenCaptureRect(displayMode, width, height, m_nBoxWidth, m_nBoxHeight, dc->width, dc->height);
  // A failed capture does not stop the frame file; it is only recorded, and the return value
  // depends on the frame file alone.
  const bool captured = SaveScreenCapture(*dc, rect, capture);

  *name = CSnapshotNamer::Process().FrameFileName(m_nSnapNameMode, path, frame->time);
  const FrameFileOutcome outcome = WriteSnapshotFrameFile(*frame, displayMode, width, height, *name);
  const bool written = outcome == FrameFileOutcome::kWritten;
  {
    // Taken only to record the results, so the UI thread does not wait on this lock while the
    // files are being written.
    std::lock_guard<std::mutex> guard(m_snapLock);
    m_lastSnapshot.capturePath = capture;
    // A frame file of the capture's name has replaced it, or a failed one has left it half written.
    m_lastSnapshot.captureWritten = captured && (*name != capture || outcome == FrameFileOutcome::kNotHanded);
    m_lastSnapshot.framePath = *name;
    m_lastSnapshot.frameWritten = written;
  }
  return written ? 1 : 0;
}

// The mask is rendered once and stamped nine times, with the coloured copy last so that it lies
// over the black ones. At (10, 20) with outline 2, the black copies use x 8, 10 and 12 and y 18,
// 20 and 22, leaving out the centre.
void PZCtrl::DrawOutlinedText(platform::SurfaceDC* dc, const LOGFONT& font, int x, int y, std::string_view text,
                              platform::COLORREF colour, int outline) {
  if (!dc || text.empty()) return;
  const TextMask mask = RenderTextMask(text, font);
  const SurfaceTurn turn{m_bRotate180 != 0, static_cast<int>(m_nOutWidth), static_cast<int>(m_nOutHeight)};
  const int o = outline;
  const int around[8][2] = {{-o, -o}, {0, -o}, {o, -o}, {-o, 0}, {o, 0}, {-o, o}, {0, o}, {o, o}};
  for (const auto& d : around) DrawMaskInk(*dc, mask, x + d[0], y + d[1], kOutlineBlack, turn);
  DrawMaskInk(*dc, mask, x, y, colour, turn);
}

void PZCtrl::DrawSnapshotMessage(platform::SurfaceDC* dc, int width) {
  if (!m_bSnapMsg) return;
  std::string text;
  {
    std::lock_guard<std::mutex> guard(m_snapLock);
    text = m_strSnapMsg;
  }
  const int unit = width >= kSnapMessageWideFrame ? kSnapMessageWideUnit : kSnapMessageNarrowUnit;
  const LOGFONT font = PointFont(kSnapMessageTenthsPerUnit * unit, kFontWeightNormal);
  DrawOutlinedText(dc, font, kSnapMessageX, kSnapMessageY, SnapMessageLine(text), kTextGreen, kLabelOutline);
  // The second line stands two units below the first, and the font size grows with the same unit,
  // so the spacing follows the frame width.
  DrawOutlinedText(dc, font, kSnapMessageX, 2 * unit + kSnapMessageY, kSnapSavedLine, kTextGreen, kLabelOutline);
  // The count rises with each drawing on either channel, so two active channels use up the
  // message's time together.
  if (++m_nSnapMsgFrames >= kSnapMessageFrames) ResetSnapshotMessage();
}

void PZCtrl::DrawTitle(platform::SurfaceDC* dc) {
  // The first channel's title stands on the pictures of both channels.
  const std::shared_ptr<const TitleText> title = Title(0);
  if (!title || !title->show) return;
  DrawOutlinedText(dc, PointFont(m_nFontSize, kFontWeightBold), title->x, title->y, title->text, title->colour,
                   title->outline);
}

void PZCtrl::DrawSpeedLabel(platform::SurfaceDC* dc, uint32_t speedCode) {
  const std::string label = SpeedLabel(speedCode);
  if (label.empty()) return;
  const int outWidth = static_cast<int>(m_nOutWidth);
  // With only the first camera shown, the label is placed from the middle of the output: a width
  // of 1280 is measured from 640, otherwise from 1280.
  const int x = (m_nDisplayMode == kDisplayFirst ? outWidth / 2 : outWidth) - kSpeedLabelFromRight;
  // One short side is enough: a 640 by 479 box counts as small, a 640 by 480 box does not.
  const bool smallBox = m_nBoxWidth < kSmallBoxWidth || m_nBoxHeight < kSmallBoxHeight;
  const int y = smallBox ? kSpeedLabelTopSmall : kSpeedLabelTop;
  DrawOutlinedText(dc, PointFont(m_nFontSize, kFontWeightBold), x, y, label, kTextGreen, kLabelOutline);
}
