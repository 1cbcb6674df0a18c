// The video output of one video view: decodes each Motion-JPEG frame, burns the date into half-height
// field frames, scales the picture with area averaging straight into the locked surface in the surface's
// own format, lets the controller's frame-drawing hook draw on it, and presents it fitted to the view.
// A picture that presenting would copy unchanged, on a frame whose hook neither reads nor draws on the
// surface, is scaled straight into the view's next buffer instead: writing the whole view again every
// frame cost a field frame as much as a fifth of its decoding and scaling.
// GPS fixes and the frame position go to the main window as posted messages.
//
// ShowFrame runs on the play thread (and, for a repaint after a resize, on the UI thread) inside the
// context's lock; Repaint only tries the lock and skips while a frame is in progress, so the UI thread
// never waits for the play thread, and presenting never waits for the UI thread (CDDraw7Ctx).
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/ffmpeg/FFCodec.h"
#include "engine/queue/Frame.h"
#include "engine/video/CDDS7Ctx.h"
#include "engine/video/CDDraw7Ctx.h"
#include "engine/video/StampedRows.h"
#include "engine/video/TextMask.h"
#include "platform/ddraw/PixelBuffer.h"
#include "storage/threads/CMyThread.h"

class PZCtrl;
class CFpsCtrl;
class CVBuffer2;
struct SwsContext;

// The format of an overlay or video-sized surface (the screen-sized one takes the primary surface's).
constexpr platform::PixelFormat kVideoSurfaceFormat = platform::PixelFormat::RGB32;
constexpr int kInitialSurfaceWidth = 1280;
constexpr int kInitialSurfaceHeight = 720;
// The browser version the presentation set-up would probe for: nothing answers on this platform.
constexpr int kBrowserVersionNotFound = 99;
constexpr int kLastBrowserWithHardwareDrawing = 8;
constexpr uint32_t kSnapCountdownFrames = 2;

// The controller's picture adjustments as the scaler takes them: ((value << 16) + bias) / 100 in 32-bit
// arithmetic (the shift keeps the low 32 bits, the division truncates toward zero).
constexpr uint32_t kBrightnessBias = 50;
constexpr uint32_t kContrastBias = 6553650;  // also the saturation's
int ScalerAdjustment(int32_t value, uint32_t bias);

class CVideoCtx : public CMyThread, public CDDraw7Ctx {
 public:
  explicit CVideoCtx(PZCtrl* ctrl);
  ~CVideoCtx() override;

  void Stop(uint32_t timeoutMs) override;
  // The context does all its work on its callers' threads.
  uint32_t Run() override { return 0; }
  virtual bool InitAndStart(platform::VideoView* window, CFpsCtrl* pacer, CVBuffer2* queue);

  // Presentation set-up when needed, and the decoder.
  bool Init(platform::VideoView* window);
  // 0 when the frame was decoded and presented, 1 when not.
  uint32_t ShowFrame(const _frame_t* frame);
  // Redraws the last picture; skipped while the play thread presents a frame.
  void Repaint();
  // Runs the frame-drawing hook once on the stored frame; false without a stored frame or picture.
  bool SnapshotNow();
  // No frame is stored any more (the next repaint fills black), and no fix: a recording was opened or
  // closed.
  void ForgetFrame();
  AVCodecContext* GetCodecContext() const { return m_Decoder.DecoderContext(); }

  // The last presented frame's frame-size code, and the picture rectangle of the last scaler set-up.
  uint8_t ResCode() const { return m_nResCode; }
  RECT PictureRect() const { return m_rcPicture; }

 private:
  bool InitDDraw(platform::VideoView* window);
  // Makes the off-screen surface InitDDraw set up, filled black; false when there is no surface.
  bool MakePendingSurface();
  bool CreateMJPEGDecoder();
  bool OpenDecoder(uint32_t codecId, const char* findFailed, const char* openFailed);
  bool Init_FFM_Codec(uint32_t codecId);
  bool ProcMJPEGVop2(const _frame_t* frame, int* width, int* height);
  bool Init_FFM_Buf();
  void ReportGps(const _frame_t* frame);
  void StoreFrame(const _frame_t* frame);
  void NoteFix();
  // allowDirect: the picture may be scaled straight into the view (see DirectTarget) instead of the
  // surface, when this frame's hook neither reads nor draws on the surface.
  void DrawIntoSurface(const _frame_t* frame, int width, int height, bool allowDirect);
  void DecodeFrame(const _frame_t* frame);
  // The stored frame drawn into the surface again, after frames that went straight into the view.
  void RedrawSurface();
  void RunDrawHook(int channel, const _frame_t* frame, int width, int height);
  void PresentSurface();
  void FreeScaler();
  int ChannelIndex() const;
  bool ScreenIsFull() const;

  PZCtrl* m_pCtrl;
  CVBuffer2* m_pVBuffer = nullptr;
  int32_t m_nSurfWidth = kInitialSurfaceWidth;
  int32_t m_nSurfHeight = kInitialSurfaceHeight;
  int32_t m_bOverlay = 0;
  CDDS7Ctx m_DDS;
  // The off-screen surface to make before the first frame is drawn: its size, and whether it takes the
  // primary surface's format (the screen-sized one) or the video format.
  struct PendingSurface {
    int width;
    int height;
    bool screenFormat;
  };
  std::optional<PendingSurface> m_pendingSurface;
  uint8_t m_nResCode = 0;
  FFCodec m_Decoder;
  AVFrame* m_pFrame = nullptr;  // the decoded picture (the decoder's)
  bool m_bOutputReady = false;  // a scaler set-up has run since the last decoder or size change
  SwsContext* m_pSwsCtx = nullptr;
  int m_nOutFormat = -1;  // the scaler's output format (AVPixelFormat)
  int m_nOutWidth = 0, m_nOutHeight = 0;
  _frame_t m_LastFrame{};
  std::vector<uint8_t> m_LastFrameData;  // a copy: the player's ring may reuse the frame's bytes
  // The frame number of the last fix reported since the recording was opened.
  std::optional<uint32_t> m_nLastFixFrame;
  // The date stamp's text and its rendered mask: the text changes once a second, so the glyphs are
  // rendered once a second and not for every field frame.
  std::string m_stampText;
  TextMask m_stampMask;
  StampedRows m_stampRows;
  uint32_t m_nCodecId = 0;
  platform::VideoView* m_hVideoWnd = nullptr;
  RECT v_rcWindow{};    // the client area as the scaler sees it (client coordinates)
  RECT m_rcPrevWindow{};
  RECT m_rcPicture{};   // the picture rectangle fitted at the last scaler set-up
  int32_t m_nPrevWidth = 0, m_nPrevHeight = 0;
  int m_nPrevFormat = -1;
  uint8_t m_bRatio = 1;
  // Whether the surface holds the last picture drawn (frames scaled straight into the view leave it
  // behind), and whether the last picture drawn waits in the view's next buffer to be published.
  bool m_bSurfaceHoldsPicture = true;
  bool m_bDirectFrame = false;
  std::recursive_mutex m_cs;
};
