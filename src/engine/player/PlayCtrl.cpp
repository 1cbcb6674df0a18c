#include "engine/player/PlayCtrl.h"

#include "platform/Trace.h"

namespace {
using CommandGuard = std::lock_guard<std::recursive_mutex>;
}  // namespace

PlayCtrl::PlayCtrl() : PlayCtrl(kVideoRingSize, kAudioRingSize) {}

PlayCtrl::PlayCtrl(size_t videoRingSize, size_t audioRingSize)
    : m_videoQueue(kVideoQueueSize),
      m_audioQueue(kAudioQueueSize),
      m_videoRing(videoRingSize, kVideoReserve),
      m_audioRing(audioRingSize, kAudioReserve) {}

PlayCtrl::~PlayCtrl() {
  // The derived player has stopped us (its hooks are gone by now); what may still run is joined here
  // before the rings and queues go.
  if (PlayThread::IsAlive() || ReaderThread::IsAlive() || PrefetchThread::IsAlive())
    KRB_TRACE("PlayCtrl: a thread still runs at destruction\n");
  PlayThread::Stop();
  ReaderThread::Stop();
  PrefetchThread::Stop();
  CloseDecoders();
}

bool PlayCtrl::CanPace(MediaDecoderInstance* decoder) {
  return decoder->GetFps() > 0 && decoder->GetDuration() > 0;
}

// Joins a play thread that has left its loop (or is about to): the commanding thread then owns the
// decoders. Never called while playing.
void PlayCtrl::EndPlayThread() {
  PlayThread::Stop();
  PrefetchThread::Stop();
}

void PlayCtrl::CloseDecoders() {
  m_decoderLock.Lock();
  for (MediaDecoderInstance* d : m_pDecoders)
    if (d && d->IsOpen()) d->Close();
  m_decoderLock.Unlock();
}

int PlayCtrl::SetCodecs(MediaDecoderInstance* first, MediaDecoderInstance* second) {
  CommandGuard guard(m_commandLock);
  if (IsPlaying()) Stop();
  if (m_pPlayDec.load()) Unload();
  EndPlayThread();
  m_pDecoders[0] = first;
  m_pDecoders[1] = second;
  m_nCurSlot.store(0);
  m_pPlayDec.store(first);
  m_pReadDec.store(first);
  m_nState.store(kStopped);
  return 0;
}

int PlayCtrl::Unload() {
  CommandGuard guard(m_commandLock);
  if (IsPlaying()) Stop();
  EndPlayThread();
  CloseDecoders();
  m_pDecoders[0] = m_pDecoders[1] = nullptr;
  m_pPlayDec.store(nullptr);
  m_pReadDec.store(nullptr);
  m_nState.store(kNothingOpen);
  return 0;
}

int PlayCtrl::SetPlayList(const std::vector<ListFileInfo>& list) {
  if (list.empty()) return 0;
  CommandGuard guard(m_commandLock);
  {
    std::lock_guard<std::mutex> listGuard(m_listLock);
    m_vPlayList = list;
  }
  m_nOpenMode.store(kPlayList);
  m_nCurIndex.store(0);
  m_bRepeat.store(0);
  return 0;
}

void PlayCtrl::ClearPlayList() {
  CommandGuard guard(m_commandLock);
  std::lock_guard<std::mutex> listGuard(m_listLock);
  m_vPlayList.clear();
}

size_t PlayCtrl::GetPlayListSize() {
  std::lock_guard<std::mutex> listGuard(m_listLock);
  return m_vPlayList.size();
}

bool PlayCtrl::ListPath(uint32_t index, std::string* path) {
  std::lock_guard<std::mutex> listGuard(m_listLock);
  if (index >= m_vPlayList.size()) return false;
  *path = m_vPlayList[index].path;
  return true;
}

int PlayCtrl::OpenSingle(const std::string& path) {
  CommandGuard guard(m_commandLock);
  m_nOpenMode.store(kSingleFile);
  const int r = OpenFile(path);
  m_nState.store(r == kOpenOk ? kStopped : kNothingOpen);
  return r;
}

int PlayCtrl::PlayIndex(uint32_t index) {
  CommandGuard guard(m_commandLock);
  std::string path;
  if (!ListPath(index, &path)) return -1;
  m_nOpenMode.store(kPlayList);
  m_nCurIndex.store(index);
  if (m_bRepeat.load() && (index < m_nRepeatFirst.load() || index > m_nRepeatLast.load())) m_bRepeat.store(0);
  if (IsOpen()) Close();
  m_nDecoderIndex[m_nCurSlot.load()].store(index);
  const int r = OpenFile(path);
  m_nState.store(r == kOpenOk ? kStopped : kNothingOpen);
  return r;
}

int PlayCtrl::OpenFile(const std::string& path) {
  CommandGuard guard(m_commandLock);
  MediaDecoderInstance* decoder = m_pPlayDec.load();
  if (!decoder) return kOpenNoDecoder;
  if (IsPlaying()) Stop();
  EndPlayThread();
  m_nPrefetchState.store(kPrefetchNone);

  m_decoderLock.Lock();
  int r = decoder->Open(path, true);
  if (r == kOpenOk) {
    const VideoFormat* format = decoder->GetVideoFormat();
    if (!format || format->code != kVideoMjpeg) {
      decoder->Close();
      r = kOpenNotMjpeg;
    } else if (!CanPace(decoder)) {
      KRB_TRACE("PlayCtrl::OpenFile - fps %u, frame period %lld ns: cannot be paced\n", decoder->GetFps(),
                static_cast<long long>(decoder->GetDuration()));
      decoder->Close();
      r = kOpenNoTiming;
    }
  }
  m_decoderLock.Unlock();
  if (r != kOpenOk) return r;

  OnNotify(kPlayerOpened, decoder);
  uint32_t count = decoder->GetFrameCount();
  OnNotify(kPlayerFrameCount, &count);
  MediaFrame* frame = nullptr;
  if (decoder->ReadNextVideo(&frame)) OnVideoFrame(frame);  // a recording without a frame shows nothing
  if (frame) decoder->FreeVideo(frame);
  return kOpenOk;
}

int PlayCtrl::Close() {
  CommandGuard guard(m_commandLock);
  if (!m_pPlayDec.load()) return -1;
  if (IsPlaying()) Stop();
  EndPlayThread();
  CloseDecoders();
  OnNotify(kPlayerClosed, nullptr);
  return 0;
}

bool PlayCtrl::IsOpen() {
  m_decoderLock.Lock();
  MediaDecoderInstance* decoder = m_pPlayDec.load();
  const bool open = decoder && decoder->IsOpen();
  m_decoderLock.Unlock();
  return open;
}

int PlayCtrl::Play() {
  CommandGuard guard(m_commandLock);
  if (!IsOpen()) return 1;
  if (IsPlaying()) return 0;
  EndPlayThread();
  MediaDecoderInstance* decoder = m_pPlayDec.load();
  decoder->SeekVideoSync(decoder->GetCurrentFrame());
  m_nState.store(kPlaying);
  if (!PlayThread::Start()) {
    KRB_TRACE("PlayCtrl::Play - the play thread cannot be started\n");
    m_nState.store(kPaused);
    return -1;
  }
  return 0;
}

int PlayCtrl::Pause() {
  CommandGuard guard(m_commandLock);
  if (!IsOpen() || !IsPlaying()) return 1;
  m_nState.store(kPaused);
  PlayThread::Stop();  // the loop's end raises event 4
  return 0;
}

int PlayCtrl::Stop() {
  CommandGuard guard(m_commandLock);
  if (!IsOpen()) return 1;
  const uint32_t state = m_nState.load();
  if (state == kPlaying) {
    m_nState.store(kStopped);
    PlayThread::Stop();  // the loop's end raises event 5 and rewinds
    PrefetchThread::Stop();
  } else if (state == kPaused) {
    m_nState.store(kStopped);
    EndPlayThread();
    OnNotify(kPlayerStopped, nullptr);
    Rewind();
  }
  return 0;
}

int32_t PlayCtrl::Seek(uint32_t frame) {
  CommandGuard guard(m_commandLock);
  if (!IsOpen()) return 1;
  if (m_bSeekPending.load()) return 0;
  if (IsPlaying()) {
    m_decoderLock.Lock();
    const uint32_t count = m_pPlayDec.load()->GetFrameCount();
    m_decoderLock.Unlock();
    if (count > 0 && frame >= count) return -1;  // beyond the recording: the position stays
    m_nSeekFrame.store(frame);
    m_bSeekPending.store(1);
    return static_cast<int32_t>(frame);
  }
  EndPlayThread();
  return ShowStill(frame);
}

// Seeks the play decoder exactly, shows the frame reached and leaves the player paused. Runs where the
// play thread does not: on the commanding thread, or on the play thread itself at the end of its loop.
// With onlyWithFrame, the position is announced only with a frame read to show: a frame that cannot be
// read then leaves the picture and the position on the frame shown before.
int32_t PlayCtrl::ShowStill(uint32_t frame, bool onlyWithFrame) {
  MediaDecoderInstance* decoder = m_pPlayDec.load();
  m_bSeekPending.store(1);
  const int32_t reached = decoder->SeekVideo(frame, 0);
  if (reached < 0) {
    m_bSeekPending.store(0);
    return -1;
  }
  m_nSeekFrame.store(static_cast<uint32_t>(reached));
  MediaFrame* shown = nullptr;
  const bool read = decoder->ReadNextVideo(&shown) != nullptr;
  if (read || !onlyWithFrame) {
    uint32_t position = static_cast<uint32_t>(reached);
    OnNotify(kPlayerPosition, &position);
  }
  m_bSeekPending.store(0);
  if (read) OnVideoFrame(shown);
  if (shown) decoder->FreeVideo(shown);
  m_nState.store(kPaused);
  return reached;
}

// After a stop or the end of play: frame 0 shown, paused. A seek the play loop had asked of itself is
// of no use any more and must not swallow the rewind. A frame 0 that cannot be read (the card pulled
// while playing) is not claimed: the position stays on the last frame shown.
void PlayCtrl::Rewind() {
  m_bSeekPending.store(0);
  ShowStill(0, true);
}

void PlayCtrl::SetSpeed(uint32_t index) {
  if (index >= static_cast<uint32_t>(kSpeedCount) || static_cast<int32_t>(index) == m_nSpeedIndex.load()) return;
  m_nSpeedIndex.store(static_cast<int32_t>(index));
  m_bSpeedChanged.store(1);
}

int PlayCtrl::SetRepeat(int32_t first, uint32_t last) {
  CommandGuard guard(m_commandLock);
  if (first < 0 || last >= GetPlayListSize()) {
    m_bRepeat.store(0);
    return 0;
  }
  m_nRepeatFirst.store(static_cast<uint32_t>(first));
  m_nRepeatLast.store(last);
  m_bRepeat.store(1);
  return 1;
}

uint32_t PlayCtrl::Run(TevThread<PlayCtrl>*) {
  // The direct and chunk play modes have no caller: nothing can select them.
  return ProcessBufferMode();
}

uint32_t PlayCtrl::Run(TevThread<int>*) { return PrefetchRun(); }

uint32_t PlayCtrl::Run(TevThread<char>*) { return ReaderRun(); }
