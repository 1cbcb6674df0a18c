/*
 * Turns stored Motion-JPEG frames into pictures in a view. ShowFrame copies the frame, then
 * ProcMJPEGVop2 decodes it, renews the scaler when sizes or settings changed, scales into the
 * locked surface or straight into the view, and runs the controller's hook; PresentSurface
 * follows. The surface, decoder, scaler and stored frame are shared by the play and UI threads
 * under m_cs, which must be recursive because Repaint calls ShowFrame while holding it.
 * InitAndStart has to set the queue before frames arrive, since the queue decides the channel.
 */
#include "engine/video/CVideoCtx.h"

#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include "engine/ctrl/EngineMessages.h"
#include "engine/ctrl/GpsValEntry.h"
#include "engine/ctrl/PZCtrl.h"
#include "engine/ffmpeg/Scaler.h"
#include "engine/video/DateStamp.h"
#include "engine/video/DeviceList.h"
#include "engine/video/Fitting.h"
#include "engine/video/FrameSize.h"
#include "platform/Trace.h"
#include "platform/ddraw/Surface.h"

namespace {

constexpr platform::COLORREF kBlack = 0;
constexpr int kSurfaceBitsRGB565 = 16;
constexpr int kSurfaceBitsRGB32 = 32;

}  // namespace

// The result is 16.16 fixed point, where 65536 means 1.0. Brightness 100 gives (6553600 + 50) /
// 100 = 65536, and brightness 0 gives 0. With the contrast bias, 0 gives 6553650 / 100 = 65536,
// the neutral factor, and -50 gives 3276850 / 100 = 32768, half of it. Shifting as unsigned keeps
// negative values well defined.
int ScalerAdjustment(int32_t value, uint32_t bias) {
  const uint32_t biased = (static_cast<uint32_t>(value) << 16) + bias;
  return static_cast<int32_t>(biased) / 100;
}

CVideoCtx::CVideoCtx(PZCtrl* ctrl) : m_pCtrl(ctrl) {}

// The thread is stopped before the lock is taken, so the wait never happens while holding m_cs.
// The surface goes before the drawing device it was made from.
CVideoCtx::~CVideoCtx() {
  CMyThread::Stop(kInfinite);
  std::lock_guard<std::recursive_mutex> guard(m_cs);
  m_DDS.Release();
  CDDraw7Ctx::Release();
  FreeScaler();
  m_Decoder.CloseDecoder();
}

void CVideoCtx::Stop(uint32_t timeoutMs) {
  m_running = 0;
  CMyThread::Stop(timeoutMs);
}

// Start() stands first in the condition, so the thread is started even when Init failed; the
// result is true only when both succeeded.
bool CVideoCtx::InitAndStart(platform::VideoView* window, CFpsCtrl* pacer, CVBuffer2* queue) {
  m_pVBuffer = queue;
  const bool ready = Init(window);
  return Start() && ready;
}

bool CVideoCtx::Init(platform::VideoView* window) {
  std::lock_guard<std::recursive_mutex> guard(m_cs);
  // The present set-up is kept only while a surface exists or is still pending and the overlay
  // state equals the controller's setting. If an overlay is allowed (1) but could not be made
  // (m_bOverlay 0), the two differ and the next Init sets everything up again.
  const bool keep = IsCreated() && (m_DDS.Exists() || m_pendingSurface) &&
                    static_cast<uint32_t>(m_bOverlay) == m_pCtrl->m_bOverlayAllowed;
  if (!keep && !InitDDraw(window)) return false;
  if (!m_Decoder.DecoderContext()) return CreateMJPEGDecoder();
  return true;
}

bool CVideoCtx::InitDDraw(platform::VideoView* window) {
  // The emulation rule of the original platform: a browser newer than version 8 (or none found, which is
  // always the answer here) means drawing without hardware, which is all this layer does anyway.
  const int browserVersion = kBrowserVersionNotFound;
  KRB_TRACE("Detect IE Version failure\n");

  // Surface, pending request and device are all dropped before Create, so a failure leaves none of
  // them behind and Init will not mistake the remains for a usable set-up.
  m_DDS.Release();
  m_pendingSurface.reset();
  CDDraw7Ctx::Release();
  m_hVideoWnd = window;

  int device = kDDrawDefaultDevice;
  // The controller counts devices from 1, with 0 for the default: 2 of 2 devices selects index 1,
  // while 3 of 2 keeps the default. The emulation rule below then has the last word.
  const uint32_t n = m_pCtrl->m_nDDrawDevice;
  if (n != 0 && n <= DDrawDeviceCount()) device = static_cast<int>(n - 1);
  if (browserVersion > kLastBrowserWithHardwareDrawing) device = kDDrawEmulationOnly;

  if (!Create(window, device)) {
    KRB_TRACE("CVideoCtx: can't create DirectDraw Object...\n");
    return false;
  }
  m_bOverlay = 0;
  if (m_pCtrl->m_bOverlayAllowed &&
      m_DDS.Create(this, m_nSurfWidth, m_nSurfHeight, &kVideoSurfaceFormat, platform::SurfaceCaps::Overlay)) {
    m_bOverlay = 1;
    return true;
  }
  // The off-screen surface is made when the first frame is drawn into it (MakePendingSurface), in the
  // size known now: a view that never shows a frame (the second channel of a recording) holds none.
  if (m_pCtrl->m_bScreenSizeSurface) {
    const SIZE screen = window->ScreenSize();
    m_pendingSurface = PendingSurface{screen.cx, screen.cy, true};
  } else {
    m_pendingSurface = PendingSurface{m_nSurfWidth, m_nSurfHeight, false};
  }
  // A new surface may be smaller than the one the scaler was set up for.
  m_bOutputReady = false;
  return true;
}

// The request is cleared before the surface is created, so a failed creation is not repeated from
// here; ProcMJPEGVop2 then finds no surface and goes through InitDDraw, which files a new request.
// Without a request, as with an overlay, the answer is simply whether a surface exists.
bool CVideoCtx::MakePendingSurface() {
  if (!m_pendingSurface) return m_DDS.Exists();
  const PendingSurface pending = *m_pendingSurface;
  m_pendingSurface.reset();
  if (!m_DDS.Create(this, pending.width, pending.height, pending.screenFormat ? nullptr : &kVideoSurfaceFormat,
                    platform::SurfaceCaps::OffscreenPlain))
    return false;
  m_DDS.Fill(kBlack);
  // The scaler was fitted to another surface or to none, so the next frame has to fit it again.
  m_bOutputReady = false;
  return true;
}

bool CVideoCtx::OpenDecoder(uint32_t codecId, const char* findFailed, const char* openFailed) {
  // Recorded before the attempt, so ShowFrame compares later frames with the codec last asked for,
  // whether or not it opened.
  m_nCodecId = codecId;
  AVCodecContext* ctx = m_Decoder.InitDecoder(codecId);
  if (!ctx) {
    KRB_TRACE("%s", findFailed);
    return false;
  }
  // Zero leaves the dimensions to be taken from the stream itself; DecodeFrame's callers read them
  // from the decoded picture.
  ctx->width = 0;
  ctx->height = 0;
  // A damaged frame is refused whole rather than shown half decoded.
  ctx->err_recognition |= AV_EF_EXPLODE;
  if (m_Decoder.OpenDecoder() != 0) {
    KRB_TRACE("%s", openFailed);
    return false;
  }
  return true;
}

bool CVideoCtx::CreateMJPEGDecoder() {
  return OpenDecoder(ft_mjpeg, "CVideoCtx: avcodec_find_decoder() Failed...\n", "CVideoCtx:avcodec_open() Failed...\n");
}

// The decoded picture belongs to the decoder, so m_pFrame must be cleared once the decoder closes
// or it would dangle. The scaler depends on the old picture's size and format and is dropped as
// well.
bool CVideoCtx::Init_FFM_Codec(uint32_t codecId) {
  FreeScaler();
  m_Decoder.CloseDecoder();
  m_pFrame = nullptr;
  m_bOutputReady = false;
  return OpenDecoder(codecId, "CVideoCtx::Init_FFM_Codec avcodec_find_decoder() Failed...\n",
                     "CVideoCtx::Init_FFM_Codec avcodec_open() Failed...\n");
}

// May be called without a scaler, because sws_freeContext accepts null. Clearing the pointer is
// what makes DrawIntoSurface skip scaling.
void CVideoCtx::FreeScaler() {
  sws_freeContext(m_pSwsCtx);
  m_pSwsCtx = nullptr;
  m_nOutFormat = -1;
}

int CVideoCtx::ChannelIndex() const { return m_pVBuffer == m_pCtrl->m_pVBuf[0] ? 0 : 1; }

bool CVideoCtx::ScreenIsFull() const {
  return m_hVideoWnd && IsFullScreen(m_hVideoWnd->ClientRectOnScreen(), m_hVideoWnd->ScreenSize());
}

void CVideoCtx::StoreFrame(const _frame_t* frame) {
  // Repaint passes the stored frame itself. Assigning m_LastFrameData from its own bytes would be
  // undefined, and there is nothing to copy.
  if (frame == &m_LastFrame) return;
  m_LastFrame = *frame;
  if (frame->fdata && frame->fsize) {
    m_LastFrameData.assign(frame->fdata, frame->fdata + frame->fsize);
    // The struct copy still points at the caller's bytes, so it is redirected to the copy owned
    // here.
    m_LastFrame.fdata = m_LastFrameData.data();
  } else {
    // Pointer and size are cleared together: a size of 0 is how Repaint, RedrawSurface and
    // SnapshotNow recognise that no frame is stored.
    m_LastFrame.fdata = nullptr;
    m_LastFrame.fsize = 0;
  }
}

// With a fix at frame 100, frame 150 without GPS data counts as holding it (100 <= 150), but after
// a seek back to frame 60 it does not. A fix met after seeking back replaces the number even when
// it is lower.
void CVideoCtx::NoteFix() {
  if (m_LastFrame.gpsStatus == kGpsFix) m_nLastFixFrame = m_LastFrame.frameNumber;
  // A frame between fixes still carries the last fix's values; before the recording's first fix (or
  // before the fix reported last, after a seek back) they belong to no fix of this frame.
  m_LastFrame.fixHeld = m_LastFrame.gpsStatus == kGpsFix ||
                        (m_LastFrame.gpsStatus == kGpsNone && m_nLastFixFrame && *m_nLastFixFrame <= m_LastFrame.frameNumber);
}

uint32_t CVideoCtx::ShowFrame(const _frame_t* frame) {
  if (!frame) return 1;
  std::lock_guard<std::recursive_mutex> guard(m_cs);
  const int channel = ChannelIndex();
  // The decoder is replaced only at frame number 0, when that frame carries set-up data or its
  // type differs from the current codec; a type change in a later frame is not acted on.
  if (frame->frameNumber == 0 && (frame->setupSize > 0 || frame->ftype != m_nCodecId)) Init_FFM_Codec(frame->ftype);
  StoreFrame(frame);
  NoteFix();
  // Posted before decoding, so the position moves on even when the frame is then dropped.
  m_pCtrl->PostMessage(WM_PLAY_POSITION, static_cast<intptr_t>(m_LastFrame.frameNumber));
  // While a snapshot is pending the countdown is put back to 2, and each frame that gets through
  // lowers it by one. Once the request clears, it runs 2, 1, 0, and ProcMJPEGVop2 sets the scaler
  // up afresh for every frame that finds it nonzero.
  if (m_pCtrl->m_bSnapPending[channel] == 1) m_pCtrl->m_nSnapCountdown = kSnapCountdownFrames;

  int width = 0, height = 0;
  if (!ProcMJPEGVop2(&m_LastFrame, &width, &height)) return 1;
  if (m_pCtrl->m_nSnapCountdown != 0) --m_pCtrl->m_nSnapCountdown;
  m_nResCode = FrameSizeCode(width, height);
  if (m_pCtrl->m_bShowVideo) PresentSurface();
  m_bDirectFrame = false;
  return 0;
}

// An overlay is only repositioned, a direct frame is already in the view's next buffer and just
// needs publishing, and otherwise the picture rectangle is copied from the surface. The direct
// flag is cleared so the same buffer is not published twice.
void CVideoCtx::PresentSurface() {
  if (m_bOverlay) {
    UpdateOverlay(m_DDS, m_nSurfWidth, m_nSurfHeight, 0, m_nResCode);
  } else if (m_bDirectFrame) {
    m_bDirectFrame = false;
    PresentDirect();
  } else {
    RECT source = m_rcPicture;
    BltToWindow(m_DDS, m_bRatio, &source, m_nResCode, m_pCtrl->m_nDisplayMode);
  }
}

// Runs before decoding, so a fix is reported even from a frame whose picture is damaged. A frame
// without a fix sends an entry holding only its time, the rest left at the defaults; other states
// send nothing.
void CVideoCtx::ReportGps(const _frame_t* frame) {
  switch (frame->gpsStatus) {
    case kGpsClearTrack:
      KRB_TRACE("ProcMJPEGVop2: GPSClear(%f,%f)\n", frame->latitude, frame->longitude);
      m_pCtrl->PostMessage(WM_GPS_CLEAR, 0);
      break;
    case kGpsFix: {
      _GpsValEntry fix;
      fix.time = frame->frameNumber;
      fix.valid = 1;
      fix.latitude = frame->latitude;
      fix.longitude = frame->longitude;
      fix.speed = frame->speed;
      fix.course = frame->course;
      m_pCtrl->PostMessage(WM_GPS_FIX, 0, platform::MakePayload(fix));
      break;
    }
    case kGpsNoFix: {
      _GpsValEntry none;
      none.time = frame->frameNumber;
      m_pCtrl->PostMessage(WM_GPS_FIX, 0, platform::MakePayload(none));
      break;
    }
    default:
      break;
  }
}

// Leaves m_pFrame null for an empty or undecodable frame, which callers must test. The packet only
// borrows the frame's bytes and is emptied afterwards, so the decoder's reused packet keeps no
// pointer to memory it does not own.
void CVideoCtx::DecodeFrame(const _frame_t* frame) {
  m_pFrame = nullptr;
  if (frame->fdata && frame->fsize) {
    AVPacket* packet = m_Decoder.GetPacket();
    packet->data = frame->fdata;
    packet->size = static_cast<int>(frame->fsize);
    m_pFrame = m_Decoder.DecodeNative(packet);
    packet->data = nullptr;
    packet->size = 0;
  }
}

// Brings the surface up to date after direct frames, without repeating the GPS and position
// messages ShowFrame would post. Direct drawing is refused here, so a successful scaling sets
// m_bSurfaceHoldsPicture and the next call returns at once.
void CVideoCtx::RedrawSurface() {
  if (m_bSurfaceHoldsPicture || m_LastFrame.fsize == 0) return;
  DecodeFrame(&m_LastFrame);
  if (m_pFrame) DrawIntoSurface(&m_LastFrame, m_pFrame->width, m_pFrame->height, false);
}

bool CVideoCtx::ProcMJPEGVop2(const _frame_t* frame, int* width, int* height) {
  ReportGps(frame);
  DecodeFrame(frame);
  m_bRotate = m_pCtrl->m_bRotate180;
  const uint8_t ratio = m_pCtrl->m_bRatio;
  // Compared before m_bRatio is overwritten, since a new ratio setting needs a new fit even when
  // no size changed.
  const bool ratioChanged = ratio != m_bRatio;
  m_bRatio = ratio;
  if (!m_pFrame) {
    KRB_TRACE("CVideoCtx: frame %u dropped, it does not decode\n", frame->frameNumber);
    return false;
  }
  const int fw = m_pFrame->width, fh = m_pFrame->height;
  if (m_nSurfWidth != fw && m_nSurfHeight != fh) ClearWindow();

  if (!m_hVideoWnd) return false;
  // A surface that cannot be made now leaves the view without one, as a failed set-up does: the
  // presentation is set up again below.
  MakePendingSurface();
  const RECT client = m_hVideoWnd->ClientRectOnScreen();
  const SIZE screen = m_hVideoWnd->ScreenSize();
  v_rcWindow = {0, 0, client.Width(), client.Height()};
  const bool fullScreen = IsFullScreen(client, screen);

  const bool rebuild = !m_bOutputReady || v_rcWindow.Width() != m_rcPrevWindow.Width() ||
                       v_rcWindow.Height() != m_rcPrevWindow.Height() || fw != m_nPrevWidth || fh != m_nPrevHeight ||
                       m_pCtrl->m_nSnapCountdown != 0 || ratioChanged || m_pFrame->format != m_nPrevFormat;
  if (rebuild) {
    KRB_TRACE("if (!Init_FFM_Buf())\n");
    // The new picture may cover less of the surface than the old one, whose edges would otherwise
    // remain visible.
    m_DDS.Fill(kBlack);
    m_nPrevWidth = fw;
    m_nPrevHeight = fh;
    m_nPrevFormat = m_pFrame->format;
    // Saved before the full-screen case replaces v_rcWindow with the picture's size. The next
    // frame compares real client areas; saving later would force a new set-up every time.
    m_rcPrevWindow = v_rcWindow;
    if (fullScreen) v_rcWindow = {0, 0, fw, fh};
    if (!Init_FFM_Buf()) return false;
  } else if (fullScreen) {
    m_rcPicture = FullScreenPicture(fw, fh, screen, m_bRatio);
    if (m_bRatio == 0 && screen.cx < fw) {
      KRB_TRACE("v_rcWindow.right = %d v_rcWindow.left = %d\n", m_rcPicture.right, m_rcPicture.left);
      KRB_TRACE("v_rcWindow.top = %d v_rcWindow.bottom = %d\n", m_rcPicture.top, m_rcPicture.bottom);
    }
  }

  // InitDDraw takes the size of a new surface from these members, so they must be current before
  // any set-up below.
  m_nSurfWidth = fw;
  m_nSurfHeight = fh;
  m_pCtrl->m_nBoxWidth = static_cast<uint32_t>(fw);
  m_pCtrl->m_nBoxHeight = static_cast<uint32_t>(fh);

  // Reached when no surface could be made or a lost one cannot be restored. The set-up is repeated
  // with the box size, and it clears m_bOutputReady, so the next frame refits the scaler to the
  // new surface.
  if (!m_DDS.Exists() || (m_DDS.IsLost() && !RestoreAllSurfaces())) {
    const SIZE box = PictureBox(fw, fh);
    m_pCtrl->m_nBoxWidth = static_cast<uint32_t>(box.cx);
    m_pCtrl->m_nBoxHeight = static_cast<uint32_t>(box.cy);
    m_nSurfWidth = box.cx;
    m_nSurfHeight = box.cy;
    if (!InitDDraw(m_hVideoWnd) || !MakePendingSurface()) return false;
  }

  // The hook has to run after the picture is drawn, or the picture would cover what it drew, and
  // before ShowFrame presents the result.
  DrawIntoSurface(frame, fw, fh, true);
  RunDrawHook(ChannelIndex(), frame, fw, fh);
  *width = fw;
  *height = fh;
  return true;
}

void CVideoCtx::DrawIntoSurface(const _frame_t* frame, int width, int height, bool allowDirect) {
  m_bDirectFrame = false;
  uint8_t* bits = nullptr;
  int pitch = 0;
  const int bpp = m_DDS.Lock(&bits, &pitch);
  // A negative depth means the lock was not obtained, so there is nothing to unlock.
  if (bpp < 0) return;
  const platform::Surface* surface = m_DDS.Surface();
  const int wanted = bpp == kSurfaceBitsRGB565 ? AV_PIX_FMT_RGB565LE : bpp == kSurfaceBitsRGB32 ? AV_PIX_FMT_BGRA : -1;
  // The scaler writes only into a surface of the format and at least the size it was set up for.
  if (m_pSwsCtx && wanted == m_nOutFormat && m_nOutWidth <= surface->Width() && m_nOutHeight <= surface->Height()) {
    bool rowsStamped = false;
    if (IsFieldFrame(width, height)) {
      std::string text = FormatStampTime(frame->time, kStampTimeFormat);
      // An empty mask is rendered again even for unchanged text, so one failed rendering does not
      // suppress the stamp for the rest of that second.
      if (text != m_stampText || m_stampMask.width == 0) {
        m_stampMask = RenderStampMask(text);
        m_stampText = std::move(text);
      }
      // The decoded picture itself is stamped only for a hook that reads it: making it writable copies
      // all of it, every frame.
      rowsStamped = !m_pCtrl->DrawHookReadsPicture() && m_stampRows.Stamp(m_pFrame, m_stampMask);
      if (!rowsStamped) BurnDateStamps(m_pFrame, m_stampMask);
    }
    // Presenting this surface would copy the picture unchanged: it goes straight into the view.
    if (allowDirect && !m_bOverlay && m_pCtrl->m_bShowVideo && !m_pCtrl->DrawHookUsesSurface(ChannelIndex())) {
      int directPitch = 0;
      if (uint8_t* direct = DirectTarget(*surface, m_bRatio, m_rcPicture, FrameSizeCode(width, height),
                                         m_pCtrl->m_nDisplayMode, m_nOutWidth, m_nOutHeight, &directPitch)) {
        // Only the destination changes; the surface stays locked and is unlocked at the end either
        // way.
        bits = direct;
        pitch = directPitch;
        m_bDirectFrame = true;
      }
    }
    m_bSurfaceHoldsPicture = !m_bDirectFrame;
    uint8_t* dst[4] = {bits, nullptr, nullptr, nullptr};
    int dstStride[4] = {pitch, 0, 0, 0};
    if (rowsStamped)
      m_stampRows.Scale(m_pSwsCtx, m_pFrame, dst, dstStride);
    else
      sws_scale(m_pSwsCtx, m_pFrame->data, m_pFrame->linesize, 0, height, dst, dstStride);
    // The tables and ranges are read back and passed on unchanged, because the setter takes them
    // together with the three adjustments. The call follows the scaling, so new values act from
    // the scaler's next use.
    int* invTable = nullptr;
    int* table = nullptr;
    int srcRange = 0, dstRange = 0, brightness = 0, contrast = 0, saturation = 0;
    if (sws_getColorspaceDetails(m_pSwsCtx, &invTable, &srcRange, &table, &dstRange, &brightness, &contrast,
                                 &saturation) >= 0) {
      sws_setColorspaceDetails(m_pSwsCtx, invTable, srcRange, table, dstRange,
                               ScalerAdjustment(m_pCtrl->m_nBrightness, kBrightnessBias),
                               ScalerAdjustment(m_pCtrl->m_nContrast, kContrastBias),
                               ScalerAdjustment(m_pCtrl->m_nSaturation, kContrastBias));
    }
  } else if (m_pSwsCtx) {
    KRB_TRACE("CVideoCtx: the surface no longer fits the scaler; set up again at the next frame\n");
    m_bOutputReady = false;
  }
  m_DDS.Unlock();
}

// Without a device context the hook is skipped and the frame still counts as shown. The decoded
// picture is passed only to a hook that declares it reads it, the case for which DrawIntoSurface
// stamps the picture itself.
void CVideoCtx::RunDrawHook(int channel, const _frame_t* frame, int width, int height) {
  platform::SurfaceDC dc;
  if (!m_DDS.GetDC(&dc)) return;
  m_pCtrl->OnDrawFrame(channel, &dc, frame, m_pCtrl->m_nSpeedCode, width, height,
                       m_pCtrl->DrawHookReadsPicture() ? m_pFrame : nullptr);
  m_DDS.ReleaseDC();
}

bool CVideoCtx::Init_FFM_Buf() {
  m_bOutputReady = true;
  const platform::Surface* surface = m_DDS.Surface();
  const SIZE surfaceSize = surface ? SIZE{surface->Width(), surface->Height()} : SIZE{0, 0};
  const ScalerFit fit = FitScalerOutput(v_rcWindow, m_pFrame->width, m_pFrame->height, ScreenIsFull(),
                                        m_hVideoWnd->ScreenSize(), m_bRatio, surfaceSize);
  // From here v_rcWindow holds the fitted picture, no longer the client area; ProcMJPEGVop2 and
  // Repaint set it again from the window each time.
  v_rcWindow = fit.picture;
  m_rcPicture = fit.picture;
  FreeScaler();
  m_nOutWidth = fit.outWidth;
  m_nOutHeight = fit.outHeight;
  m_pCtrl->m_nOutWidth = static_cast<uint32_t>(fit.outWidth);
  m_pCtrl->m_nOutHeight = static_cast<uint32_t>(fit.outHeight);

  uint8_t* bits = nullptr;
  int pitch = 0;
  // Locked only to learn the pixel depth, from which the scaler's output format follows: 16 gives
  // RGB565, 32 gives BGRA, and anything else, a failed lock included, gives no scaler.
  const int bpp = m_DDS.Lock(&bits, &pitch);
  if (bpp >= 0) m_DDS.Unlock();
  const int format = bpp == kSurfaceBitsRGB565 ? AV_PIX_FMT_RGB565LE : bpp == kSurfaceBitsRGB32 ? AV_PIX_FMT_BGRA : -1;
  if (format >= 0 && fit.outWidth > 0 && fit.outHeight > 0) {
    m_pSwsCtx = CreateScaler(m_pFrame->width, m_pFrame->height, m_pFrame->format, fit.outWidth, fit.outHeight, format,
                             SWS_AREA);
    if (m_pSwsCtx) m_nOutFormat = format;
  }
  if (!m_pSwsCtx) {
    KRB_TRACE("CVideoCtx: Cannot init context!\n");
    return false;
  }
  return true;
}

void CVideoCtx::Repaint() {
  std::unique_lock<std::recursive_mutex> guard(m_cs, std::try_to_lock);
  if (!guard.owns_lock()) return;
  if (m_LastFrame.fsize == 0) {
    if (m_DDS.Exists() && IsCreated() && m_DDS.IsLost() && !RestoreAllSurfaces()) {
      KRB_TRACE("CVideoCtx: DirectDraw Restore() Failed...\n");
      InitDDraw(m_hVideoWnd);
    }
    ClearWindow();
    return;
  }
  if (!m_hVideoWnd) return;
  const RECT client = m_hVideoWnd->ClientRectOnScreen();
  v_rcWindow = {0, 0, client.Width(), client.Height()};
  if (v_rcWindow.Width() == m_rcPrevWindow.Width() && v_rcWindow.Height() == m_rcPrevWindow.Height()) {
    // With the size unchanged the existing scaler still fits, so the surface is presented as it
    // is, after a new decode only if the last frames bypassed it.
    RedrawSurface();
    PresentSurface();
    return;
  }
  // The window changed size: decode and scale the stored frame again, still holding the lock.
  ShowFrame(&m_LastFrame);
}

bool CVideoCtx::SnapshotNow() {
  std::lock_guard<std::recursive_mutex> guard(m_cs);
  if (m_LastFrame.fsize == 0 || !m_pFrame) return false;
  const int channel = m_pCtrl->m_pVBuf[0] ? 0 : 1;
  RedrawSurface();
  // RedrawSurface may decode again and leave no picture, so the earlier test does not cover this
  // point.
  if (!m_pFrame) return false;
  RunDrawHook(channel, &m_LastFrame, m_pFrame->width, m_pFrame->height);
  return true;
}

void CVideoCtx::ForgetFrame() {
  std::lock_guard<std::recursive_mutex> guard(m_cs);
  // The size alone marks the frame as gone; its bytes stay in the vector until the next
  // StoreFrame. Forgetting the fix matters because frame numbers start over: a fix at frame 10 of
  // one recording would otherwise count as held at frame 20 of the next.
  m_LastFrame.fsize = 0;
  m_nLastFixFrame.reset();
}
