/*
 * Builds the two channels' output objects, takes them down again and keeps the settings that other
 * threads read while pictures are drawn. Create fills the empty slots, so it can follow
 * SetVideoWindows and be repeated after a failure. A new source address first stops the group job
 * and is then split into scheme and argument. Settings reach the drawing side as single stored
 * values, except the title, which is swapped in as a finished object under a lock.
 */
#include "engine/ctrl/PZCtrl.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "engine/audio/CAudioCtx.h"
#include "engine/audio/CDSoundRenderer.h"
#include "engine/queue/CABuffer2.h"
#include "engine/queue/CFpsCtrl.h"
#include "engine/queue/CVBuffer2.h"
#include "engine/video/CVideoCtx.h"
#include "engine/video/DeviceList.h"

namespace {

constexpr const char* kSchemeEnd = "://";
constexpr const char* kWhiteSpace = " \t\r\n\v\f";

std::string Trimmed(const std::string& s) {
  const size_t first = s.find_first_not_of(kWhiteSpace);
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(kWhiteSpace) - first + 1);
}

// At most max bytes of UTF-8 text, never ending inside a character.
std::string CutUtf8(const std::string& s, size_t max) {
  if (s.size() <= max) return s;
  // s[n] is the first byte dropped. If it continues a character, n backs up to that character's
  // lead byte, so the whole character goes: with max 259 and a two-byte character at 258 and 259,
  // 258 bytes are kept.
  size_t n = max;
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  return s.substr(0, n);
}

// The first count characters of UTF-8 text (all of it for a negative count).
std::string FirstCharacters(const std::string& s, int count) {
  if (count < 0) return s;
  size_t at = 0;
  // Each round takes one lead byte and then its continuation bytes, so a count of 1 on text
  // starting with a two-byte character leaves at on 2. A count beyond the end stops at the end.
  for (int c = 0; c < count && at < s.size(); ++c) {
    ++at;
    while (at < s.size() && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80) ++at;
  }
  return s.substr(0, at);
}

template <class T>
void DeleteAndClear(T*& p) {
  delete p;
  p = nullptr;
}

}  // namespace

PZCtrl::PZCtrl() {
  // Both slots start with a hidden, empty title, so readers get an object even before SetTitleText
  // has run.
  for (auto& t : m_Title) t = std::make_shared<const TitleText>();
  platform::StartDebugLog();
  FillDDrawDeviceList();
}

PZCtrl::~PZCtrl() {
  // a job thread never outlives the controller it reports through
  CloseJob();
  for (int c = 0; c < kVideoChannels; ++c) {
    DeleteAndClear(m_pFpsCtrl[c]);
    DeleteAndClear(m_pVideoCtx[c]);
    DeleteAndClear(m_pAudioCtx[c]);
    DeleteAndClear(m_pVBuf[c]);
    DeleteAndClear(m_pABuf[c]);
  }
}

// The order within a channel matters: the pacer and the video queue must exist before InitAndStart
// receives them. After a false return a second call goes on with the slots that are still null. A
// context whose set-up failed keeps its slot, so a later call does not try that set-up again.
bool PZCtrl::Create() {
  for (int c = 0; c < kVideoChannels; ++c) {
    if (!m_pFpsCtrl[c]) {
      m_pFpsCtrl[c] = new (std::nothrow) CFpsCtrl(m_fFps);
      if (!m_pFpsCtrl[c]) return false;
    }
    if (!m_pVBuf[c]) {
      auto* queue = new (std::nothrow) CVBuffer2;
      if (!queue) return false;
      queue->SetLimit(m_nVBufLimit);
      // a queue without its data area would give the player no staging memory: it counts as not made
      if (!queue->Init(kVideoDataAreaSize, kQueueSecondSize, 1)) {
        delete queue;
        return false;
      }
      // The slot is filled only after Init has succeeded, so a non-null video queue here has its
      // data area, and a failed one is tried afresh by the next Create.
      m_pVBuf[c] = queue;
    }
    if (!m_pABuf[c]) {
      auto* queue = new (std::nothrow) CABuffer2;
      if (!queue) return false;
      if (!queue->Init(kAudioDataAreaSize, kQueueSecondSize, 1)) {
        delete queue;
        return false;
      }
      m_pABuf[c] = queue;
    }
    if (!m_pVideoCtx[c]) {
      m_pVideoCtx[c] = new (std::nothrow) CVideoCtx(this);
      if (!m_pVideoCtx[c]) return false;
      if (!m_pVideoCtx[c]->InitAndStart(m_hVideoWnd[c], m_pFpsCtrl[c], m_pVBuf[c]))
        PZCtrlTrace("PZCtrl::Create - the video context of channel %d shows nothing\n", c + 1);
    }
    if (!m_pAudioCtx[c]) {
      m_pAudioCtx[c] = new (std::nothrow) CAudioCtx(this);
      if (!m_pAudioCtx[c]) return false;
      if (!m_pAudioCtx[c]->Init(m_hVideoWnd[c]))
        PZCtrlTrace("PZCtrl::Create - the audio context of channel %d plays nothing\n", c + 1);
    }
  }
  return true;
}

void PZCtrl::SetVideoWindows(platform::VideoView* first, platform::VideoView* second) {
  m_hVideoWnd = {first, second};
}

bool PZCtrl::PostMessage(uint32_t message, intptr_t lParam, std::unique_ptr<platform::MessagePayload> payload) {
  return platform::PostMessage(m_hNotifyWnd.load(), message, reinterpret_cast<uintptr_t>(this), lParam,
                               std::move(payload));
}

std::optional<intptr_t> PZCtrl::SendMessage(uint32_t message, intptr_t lParam, const std::function<bool()>& stop) {
  return platform::SendMessage(m_hNotifyWnd.load(), message, reinterpret_cast<uintptr_t>(this), lParam, stop);
}

std::optional<intptr_t> PZCtrl::SendMessage(uint32_t message, intptr_t lParam) {
  return SendMessage(message, lParam, [this] { return JobStopping(); });
}

uint32_t PZCtrl::SetSource(const std::string& address) {
  StopJob();
  m_strSource = Trimmed(address);
  return ParseSource();
}

uint32_t PZCtrl::ParseSource() {
  const size_t end = m_strSource.find(kSchemeEnd);
  const std::string scheme = end == std::string::npos ? std::string() : m_strSource.substr(0, end);
  const std::string arg = end == std::string::npos ? std::string() : m_strSource.substr(end + std::strlen(kSchemeEnd));
  m_szSourceArg = CutUtf8(arg, kSourceArgMax);
  return scheme == kCardScheme ? 1 : 0;
}

// The flag goes up before the pause so that a job blocked in SendMessage can give up before
// CloseJob waits for it. The pause is taken even when no job runs, so each SetSource costs at
// least 100 ms.
void PZCtrl::StopJob() {
  m_bJobStopping = true;
  std::this_thread::sleep_for(std::chrono::milliseconds(kJobStopDelayMs));
  CloseJob();
  m_bJobStopping = false;
}

void PZCtrl::SetVolumePath(const std::string& volume) {
  std::lock_guard<std::mutex> guard(m_volumePathLock);
  m_strVolumePath = volume;
}

std::string PZCtrl::GetVolumePath() const {
  std::lock_guard<std::mutex> guard(m_volumePathLock);
  return m_strVolumePath;
}

// A channel out of range skips only the stored value; the shared renderer still takes the volume,
// and the result is true either way.
bool PZCtrl::SetVolume(int channel, int32_t volume) {
  if (channel >= 0 && channel < kVideoChannels) m_lVolume[channel] = volume;
  CDSoundRenderer::Instance().SetVolume(volume);
  return true;
}

void PZCtrl::SetDisplayMode(int mode) {
  m_nDisplayMode = static_cast<uint32_t>(mode);
  // Comes after the store, so the repaint can already see the new mode.
  RepaintVideo();
}

void PZCtrl::RepaintVideo() {
  for (CVideoCtx* video : m_pVideoCtx)
    if (video) video->Repaint();
}

void PZCtrl::SetTitleText(int x, int y, const std::string& text, int length, platform::COLORREF colour, int outline,
                          bool show) {
  // The new title is filled in before the lock is taken, and only the pointer changes under it. A
  // drawing thread that holds the previous title goes on reading an object that no longer changes.
  auto title = std::make_shared<TitleText>();
  title->show = show;
  title->x = x;
  title->y = y;
  title->text = FirstCharacters(text, length);
  title->length = length;
  title->colour = colour;
  title->outline = outline;
  std::lock_guard<std::mutex> guard(m_titleLock);
  m_Title[0] = std::move(title);
}

std::shared_ptr<const TitleText> PZCtrl::Title(int channel) const {
  std::lock_guard<std::mutex> guard(m_titleLock);
  // Any channel other than 0, a negative one included, reads the second slot, so the index stays
  // in range.
  return m_Title[channel == 0 ? 0 : 1];
}

void PZCtrl::SetCtrlWords(uint32_t first, uint32_t second) { m_nCtrlWords = {first, second}; }
