// The reader thread, which fills the rings and queues from the reader decoder and adapts how many
// frames it passes over to how fast it reads, and the prefetch thread, which opens the next recording
// of the list in the spare decoder.
#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/player/PlayCtrl.h"
#include "engine/player/ReadRate.h"
#include "platform/Trace.h"
#include "storage/threads/TickCount.h"

namespace {

constexpr uint32_t kPrefetchDelayMs = 500;
constexpr uint32_t kReaderPollMs = 10;
constexpr uint32_t kQueueDrainPollMs = 1;
constexpr uint32_t kMeasureAfterMs = 1000;
constexpr int64_t kNsPerMs = 1000000;

void SleepMs(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

// Polls done every stepMs; false when the reader was told to stop first.
bool PlayCtrl::ReaderWaitUntil(uint32_t stepMs, const std::function<bool()>& done) {
  while (!done()) {
    if (ReaderThread::StopRequested()) return false;
    SleepMs(stepMs);
  }
  return true;
}

// After a read the write pointer moves behind the new data; when it has come within the reserve of
// the ring's end, the writer waits for the play thread to leave the ring's first reserve and starts
// again at the start. False when the reader was told to stop meanwhile.
bool PlayCtrl::ApplyRingRule(PacketRing& ring, uint8_t* end) {
  ring.SetWrite(end);
  if (!ring.MustWrap()) return true;
  if (!ReaderWaitUntil(kQueueDrainPollMs, [&ring] { return ring.CanWrap(); })) return false;
  ring.WrapWrite();
  return true;
}

bool PlayCtrl::ReadAudioPacket(MediaDecoderInstance* decoder, uint16_t formatTag, uint32_t listIndex,
                               MediaPacket* packet, bool* ended) {
  MediaPacket templ{};
  templ.format.code = formatTag;
  templ.data = m_audioRing.Write();
  templ.capacity = kAudioReserve;
  m_decoderLock.Lock();
  MediaPacket* read = decoder->ReadAudioInto(&templ);
  m_decoderLock.Unlock();
  if (!read) {
    *ended = true;
    return false;
  }
  const uint64_t used = static_cast<uint64_t>(templ.size) + (templ.userBlock ? templ.userBlockSize : 0);
  const bool blockInside = !templ.userBlock || (templ.userBlock >= templ.data && templ.userBlock + templ.userBlockSize <=
                                                                                   templ.data + kAudioReserve);
  if (used > kAudioReserve || !blockInside) {
    // it cannot have fitted the room behind the write pointer: pass its data over, keep its time
    KRB_TRACE("PlayCtrl::ReaderRun - audio packet of %u bytes refused\n", templ.size);
    templ.size = 0;
    templ.userBlock = nullptr;
    templ.userBlockSize = 0;
  }
  if (!templ.userBlock) templ.userBlockSize = 0;
  if (!ApplyRingRule(m_audioRing, templ.data + templ.size + templ.userBlockSize)) return false;
  templ.listIndex = listIndex;
  templ.codec = decoder;
  *packet = templ;
  return true;
}

bool PlayCtrl::ReadVideoFrame(MediaDecoderInstance* decoder, uint32_t skip, uint32_t listIndex, MediaFrame* frame,
                              bool* ended) {
  MediaFrame templ{};
  templ.data = m_videoRing.Write();
  templ.capacity = kVideoReserve;
  m_decoderLock.Lock();
  // Frames are passed over to keep up, never the recording's last one: a skip that ran past it would
  // end the recording on a frame before it, and the end of a recording always shows its last picture.
  const uint32_t count = decoder->GetFrameCount(), next = decoder->GetCurrentFrame();
  if (count > next) skip = std::min(skip, count - 1 - next);
  MediaFrame* read = decoder->ReadVideoInto(&templ, skip);
  m_decoderLock.Unlock();
  if (!read) {
    *ended = true;
    return false;
  }
  if (templ.size > kVideoReserve) {
    // it cannot have fitted the room behind the write pointer: shown as an empty frame in its place
    KRB_TRACE("PlayCtrl::ReaderRun - frame %u of %u bytes refused\n", templ.frameNumber, templ.size);
    templ.size = 0;
  }
  if (!ApplyRingRule(m_videoRing, templ.data + templ.size)) return false;
  templ.listIndex = listIndex;
  templ.codec = decoder;
  *frame = templ;
  return true;
}

// A prefetch that has just reported its result may not have left its body yet: it is joined first,
// so that the new request always gets a run of its own.
void PlayCtrl::RequestPrefetch(bool wait) {
  PrefetchThread::Stop();
  m_nPrefetchState.store(kPrefetchRequested);
  if (!(wait ? PrefetchThread::Start() : PrefetchThread::StartNoWait())) m_nPrefetchState.store(kPrefetchNone);
}

// What the reader keeps: across recordings, and of the recording in the reader decoder.
struct PlayCtrl::ReaderLoop {
  ReaderLoop(uint32_t listIndex, int speedIndex) : fileIndex(listIndex), speed(speedIndex) {}

  uint32_t fileIndex;  // the list index of the recording read
  int speed;           // the speed index the reading is planned for
  uint32_t prevFps = 0, prevWidth = 0, prevHeight = 0;
  uint32_t fpsWall = 1;  // frames a second of wall-clock time holds
  uint32_t decimation = 0;
  ReadRate rate;
  bool ahead = false;  // moved to the next recording, and the play thread has not switched yet

  MediaDecoderInstance* decoder = nullptr;
  uint16_t formatTag = 0;
  uint32_t fps = 0;
  bool audioEnded = false, videoEnded = false;
  uint32_t skip = 0, consumerDropped = 0;
  uint32_t skipPerRead = 0, skipEvery = 0;
  int64_t countdown = 0;
  int64_t tMark = 0;       // where the read rate's measurement began
  uint32_t n = 0, nMark = 0;
  bool measured = false;
  bool packetWaiting = false, frameWaiting = false;
  MediaPacket packet{};
  MediaFrame frame{};
};

// The reader, one named step after the other in the order the player's design gives them: for each
// recording it reads into the rings and queues, measures how fast it reads and plans what it passes
// over, then moves on to the recording the prefetch has opened, or finishes.
uint32_t PlayCtrl::ReaderRun() {
  ReaderLoop loop(m_nCurIndex.load(), m_nSpeedIndex.load());
  FlushQueues();
  if (m_nOpenMode.load() == kPlayList) RequestPrefetch(false);
  do {
    BeginReading(loop);
    while (!ReaderThread::StopRequested() && !(loop.audioEnded && loop.videoEnded))
      if (!ReaderTurn(loop)) break;
  } while (MoveToNextRecording(loop));
  FinishReading();
  return 0;
}

// One turn; false when the reader was told to stop during its reads.
bool PlayCtrl::ReaderTurn(ReaderLoop& loop) {
  FollowSpeedChange(loop);
  ReadIntoRings(loop);
  if (ReaderThread::StopRequested()) return false;
  loop.skip = 0;
  QueueWaitingPacket(loop);
  MeasureReadRate(loop);
  QueueWaitingFrame(loop);
  ReportReading(loop);
  PlanSkips(loop);
  return true;
}

// The recording in the reader decoder: its format, and a new rate plan when it differs from the last.
void PlayCtrl::BeginReading(ReaderLoop& loop) {
  loop.decoder = m_pReadDec.load();
  loop.audioEnded = loop.videoEnded = false;
  loop.skip = loop.consumerDropped = 0;
  m_decoderLock.Lock();
  const VideoFormat* format = loop.decoder->GetVideoFormat();
  const uint32_t width = format ? format->width : 0, height = format ? format->height : 0;
  const WaveFormat* stream = loop.decoder->GetStreamInfo();
  loop.formatTag = stream ? stream->formatTag : 0;
  loop.fps = loop.decoder->GetFps();
  m_decoderLock.Unlock();

  if (loop.fps != loop.prevFps || width != loop.prevWidth || height != loop.prevHeight) {
    loop.fpsWall = FpsWall(loop.fps, SpeedFactor(loop.speed));
    loop.rate.Fill(loop.fps);
    loop.decimation = 0;
    loop.prevFps = loop.fps;
    loop.prevWidth = width;
    loop.prevHeight = height;
  }
  loop.skipPerRead = loop.skipEvery = 0;
  loop.countdown = 0;
  loop.tMark = GetTickCountNs();
  loop.n = loop.nMark = 0;
  loop.rate.RestartCursor();
  loop.measured = false;
  loop.packetWaiting = loop.frameWaiting = false;
  loop.packet = MediaPacket{};
  loop.frame = MediaFrame{};
}

// A new speed: the frames a wall-clock second holds, and the measurement begins again.
void PlayCtrl::FollowSpeedChange(ReaderLoop& loop) {
  if (m_nSpeedIndex.load() == loop.speed) return;
  loop.speed = m_nSpeedIndex.load();
  loop.fpsWall = FpsWall(loop.fps, SpeedFactor(std::max(loop.speed, kSpeedNormal)));
  loop.tMark = GetTickCountNs();
  loop.measured = false;
  loop.decimation = 0;
}

// The next packet and frame, each when none waits, its stream goes on and its ring has room.
void PlayCtrl::ReadIntoRings(ReaderLoop& loop) {
  if (!loop.packetWaiting && !loop.audioEnded && m_audioRing.HasRoom())
    loop.packetWaiting = ReadAudioPacket(loop.decoder, loop.formatTag, loop.fileIndex, &loop.packet, &loop.audioEnded);
  if (!loop.frameWaiting && !loop.videoEnded && m_videoRing.HasRoom()) {
    loop.frameWaiting = ReadVideoFrame(loop.decoder, loop.skip, loop.fileIndex, &loop.frame, &loop.videoEnded);
    if (loop.frameWaiting) {
      loop.n = loop.frame.frameNumber;
      if (loop.nMark == 0) loop.nMark = loop.n;
    }
  }
}

void PlayCtrl::QueueWaitingPacket(ReaderLoop& loop) {
  if (loop.packetWaiting && PushAudioPacket(loop.packet) == 0) loop.packetWaiting = false;
}

// Every second of reading (on the stretched clock) the read rate gives how many frames to pass over.
void PlayCtrl::MeasureReadRate(ReaderLoop& loop) {
  const int64_t now = GetTickCountNs();
  if (!m_bLowWater.load()) {
    // the read rate is measured only while the queue is below half
    loop.tMark = now;
    loop.nMark = loop.n;
  }
  const auto ms = static_cast<int64_t>(static_cast<double>(now - loop.tMark) / SpeedFactor(loop.speed) / kNsPerMs);
  if (ms <= kMeasureAfterMs) return;
  const ReadRate::Skips skips = loop.rate.Measure(loop.n >= loop.nMark ? loop.n - loop.nMark : 0,
                                                  static_cast<uint32_t>(ms), m_nVideoCount.load(), loop.fpsWall,
                                                  loop.fps);
  loop.skipPerRead = skips.perRead;
  loop.skipEvery = skips.every;
  loop.tMark = now;
  loop.nMark = loop.n;
  loop.measured = true;
}

// A queued frame sets what the next read passes over: one now and then at a fast speed, else the
// measured frames per read.
void PlayCtrl::QueueWaitingFrame(ReaderLoop& loop) {
  if (!loop.frameWaiting || PushVideoFrame(loop.frame, &loop.consumerDropped) != 0) return;
  if (loop.speed > kSpeedNormal && loop.skipEvery > 0) {
    if (--loop.countdown <= 0) {
      loop.skip = 1;
      loop.countdown = loop.skipEvery;
    }
  } else if (loop.skipPerRead > 0) {
    loop.skip = loop.skipPerRead;
  }
  loop.frameWaiting = false;
}

void PlayCtrl::ReportReading(ReaderLoop& loop) {
  m_nReaderState.store(kReaderReading);
  if (m_bSwitched.load()) {
    // the play thread has switched to the recording read now: prepare the one after it
    if (m_nOpenMode.load() == kPlayList) RequestPrefetch(true);
    m_bSwitched.store(0);
    loop.ahead = false;
  }
}

// What the next read passes over; with more than a second queued the reader rests a moment instead of
// adding the frames the play thread passed over and the fast speeds' decimation.
void PlayCtrl::PlanSkips(ReaderLoop& loop) {
  loop.skip += loop.skipPerRead;
  if (m_nVideoCount.load() > loop.fpsWall) {
    SleepMs(1);
  } else {
    if (loop.measured && loop.decimation == 0) loop.decimation = Decimation(SpeedFactor(loop.speed));
    loop.skip += loop.consumerDropped;
  }
  loop.skip += loop.decimation;
}

// The recording is read. False: the reader finishes (told to stop, a single recording, the end of the
// list); true: it reads the next recording, which the prefetch has opened in the spare decoder.
bool PlayCtrl::MoveToNextRecording(ReaderLoop& loop) {
  if (loop.ahead && !WaitForSwitch(loop)) return false;
  if (ReaderThread::StopRequested() || m_nOpenMode.load() != kPlayList) return false;
  for (;;) {
    if (!ReaderWaitUntil(kReaderPollMs, [this] { return m_nPrefetchState.load() <= kPrefetchReady; })) return false;
    if (m_nPrefetchState.load() == kPrefetchReady) return TakePrefetched(loop);
    if (!PassOverFailedEntry()) return false;
  }
}

// Ahead of the play thread: the one after the next recording is prefetched only once it has switched.
bool PlayCtrl::WaitForSwitch(ReaderLoop& loop) {
  if (!ReaderWaitUntil(kReaderPollMs, [this] { return m_bSwitched.load() != 0; })) return false;
  m_bSwitched.store(0);
  RequestPrefetch(true);
  loop.ahead = false;
  return true;
}

// The spare decoder becomes the reader's; its data follow the last recording's directly, so nothing
// is flushed. False for a spare without frames.
bool PlayCtrl::TakePrefetched(ReaderLoop& loop) {
  m_nPrefetchState.store(kPrefetchNone);
  const uint32_t spareSlot = 1 - m_nCurSlot.load();
  MediaDecoderInstance* spare = m_pDecoders[spareSlot];
  if (spare->GetFrameCount() < 1) return false;
  loop.ahead = true;
  m_pReadDec.store(spare);
  loop.fileIndex = m_nDecoderIndex[spareSlot].load();
  return true;
}

// The prefetch failed: once the queues have drained the list moves on to the entry it could not open
// and the prefetch tries the one after it. False at the end of the list (or of a repeat range of one
// entry), or when told to stop.
bool PlayCtrl::PassOverFailedEntry() {
  const uint32_t current = m_nCurIndex.load();
  uint32_t passedTo = current + 1;
  if (m_bRepeat.load()) {
    if (m_nRepeatFirst.load() == m_nRepeatLast.load() || ReaderThread::StopRequested()) return false;
    passedTo = current < m_nRepeatLast.load() ? current + 1 : m_nRepeatFirst.load();
  } else if (current + 1 >= GetPlayListSize() || ReaderThread::StopRequested()) {
    return false;
  }
  if (!ReaderWaitUntil(kQueueDrainPollMs, [this] { return QueuesEmpty(); })) return false;
  m_nCurIndex.store(passedTo);
  uint32_t none = 0;
  OnNotify(kPlayerFrameCount, &none);
  OnNotify(kPlayerListIndex, &passedTo);
  RequestPrefetch(true);
  return true;
}

// Finish: let the play thread take what is queued, then leave no prefetch behind.
void PlayCtrl::FinishReading() {
  ReaderWaitUntil(kQueueDrainPollMs, [this] { return QueuesEmpty(); });
  PrefetchThread::Stop();
  m_nPrefetchState.store(kPrefetchNone);
  m_nReaderState.store(kReaderFinished);
}

uint32_t PlayCtrl::PrefetchRun() {
  const uint32_t spareSlot = 1 - m_nCurSlot.load();
  MediaDecoderInstance* spare = m_pDecoders[spareSlot];
  for (uint32_t waited = 0; waited < kPrefetchDelayMs; ++waited) {
    if (PrefetchThread::StopRequested()) {
      m_nPrefetchState.store(kPrefetchNone);
      return 0;
    }
    SleepMs(1);
  }
  m_nPrefetchState.store(kPrefetchRunning);

  const uint32_t current = m_nCurIndex.load();
  const size_t listSize = GetPlayListSize();
  const bool repeat = m_bRepeat.load() != 0;
  std::string path;
  if (spare && (repeat || current + 1 < listSize)) {
    const uint32_t next = repeat && current >= m_nRepeatLast.load() ? m_nRepeatFirst.load() : current + 1;
    spare->Close();
    m_nDecoderIndex[spareSlot].store(next);
    if (ListPath(next, &path) && spare->Open(path, true) == kOpenOk) {
      const VideoFormat* format = spare->GetVideoFormat();
      if (format && format->code == kVideoMjpeg && spare->GetFrameCount() >= 1 && CanPace(spare)) {
        m_nPrefetchState.store(kPrefetchReady);
        return 0;
      }
      KRB_TRACE("PlayCtrl::PrefetchRun - list entry %u cannot be played\n", next);
      spare->Close();
    }
  }
  m_nPrefetchState.store(kPrefetchNone);
  return 0;
}
