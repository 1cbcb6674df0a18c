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

uint32_t PlayCtrl::ReaderRun() {
  uint32_t fileIndex = m_nCurIndex.load();
  int s = m_nSpeedIndex.load();
  uint32_t prevFps = 0, prevWidth = 0, prevHeight = 0;
  uint32_t fpsWall = 1;
  uint32_t decimation = 0;
  ReadRate rate;
  bool ahead = false;  // moved to the next recording, and the play thread has not switched yet

  FlushQueues();
  if (m_nOpenMode.load() == kPlayList) RequestPrefetch(false);

  for (;;) {
    // one recording in the reader decoder
    MediaDecoderInstance* decoder = m_pReadDec.load();
    bool audioEnded = false, videoEnded = false;
    uint32_t skip = 0, consumerDropped = 0;
    m_decoderLock.Lock();
    const VideoFormat* format = decoder->GetVideoFormat();
    const uint32_t width = format ? format->width : 0, height = format ? format->height : 0;
    const WaveFormat* stream = decoder->GetStreamInfo();
    const uint16_t formatTag = stream ? stream->formatTag : 0;
    const uint32_t fps = decoder->GetFps();
    m_decoderLock.Unlock();

    if (fps != prevFps || width != prevWidth || height != prevHeight) {
      fpsWall = FpsWall(fps, SpeedFactor(s));
      rate.Fill(fps);
      decimation = 0;
      prevFps = fps;
      prevWidth = width;
      prevHeight = height;
    }
    uint32_t skipPerRead = 0, skipEvery = 0;
    int64_t countdown = 0;
    int64_t tMark = GetTickCountNs();
    uint32_t n = 0, nMark = 0;
    rate.RestartCursor();
    bool measured = false;
    bool packetWaiting = false, frameWaiting = false;
    MediaPacket packet{};
    MediaFrame frame{};

    while (!ReaderThread::StopRequested() && !(audioEnded && videoEnded)) {
      if (m_nSpeedIndex.load() != s) {
        s = m_nSpeedIndex.load();
        fpsWall = FpsWall(fps, SpeedFactor(std::max(s, kSpeedNormal)));
        tMark = GetTickCountNs();
        measured = false;
        decimation = 0;
      }
      const double f = SpeedFactor(s);

      if (!packetWaiting && !audioEnded && m_audioRing.HasRoom())
        packetWaiting = ReadAudioPacket(decoder, formatTag, fileIndex, &packet, &audioEnded);
      if (!frameWaiting && !videoEnded && m_videoRing.HasRoom()) {
        frameWaiting = ReadVideoFrame(decoder, skip, fileIndex, &frame, &videoEnded);
        if (frameWaiting) {
          n = frame.frameNumber;
          if (nMark == 0) nMark = n;
        }
      }
      if (ReaderThread::StopRequested()) break;
      skip = 0;

      if (packetWaiting && PushAudioPacket(packet) == 0) packetWaiting = false;

      const int64_t now = GetTickCountNs();
      if (!m_bLowWater.load()) {
        // the read rate is measured only while the queue is below half
        tMark = now;
        nMark = n;
      }
      const auto ms = static_cast<int64_t>(static_cast<double>(now - tMark) / f / kNsPerMs);
      if (ms > kMeasureAfterMs) {
        const ReadRate::Skips skips =
            rate.Measure(n >= nMark ? n - nMark : 0, static_cast<uint32_t>(ms), m_nVideoCount.load(), fpsWall, fps);
        skipPerRead = skips.perRead;
        skipEvery = skips.every;
        tMark = now;
        nMark = n;
        measured = true;
      }

      if (frameWaiting && PushVideoFrame(frame, &consumerDropped) == 0) {
        if (s > kSpeedNormal && skipEvery > 0) {
          if (--countdown <= 0) {
            skip = 1;
            countdown = skipEvery;
          }
        } else if (skipPerRead > 0) {
          skip = skipPerRead;
        }
        frameWaiting = false;
      }

      m_nReaderState.store(kReaderReading);
      if (m_bSwitched.load()) {
        // the play thread has switched to the recording read now: prepare the one after it
        if (m_nOpenMode.load() == kPlayList) RequestPrefetch(true);
        m_bSwitched.store(0);
        ahead = false;
      }

      skip += skipPerRead;
      if (m_nVideoCount.load() > fpsWall) {
        SleepMs(1);  // more than a second queued
      } else {
        if (measured && decimation == 0) decimation = Decimation(f);
        skip += consumerDropped;
      }
      skip += decimation;
    }

    if (ahead) {
      if (!ReaderWaitUntil(kReaderPollMs, [this] { return m_bSwitched.load() != 0; })) break;
      m_bSwitched.store(0);
      RequestPrefetch(true);
      ahead = false;
    }
    if (ReaderThread::StopRequested() || m_nOpenMode.load() != kPlayList) break;

    // the recording is read: take the next one from the spare decoder, or pass over those that fail
    bool next = false;
    while (!next) {
      if (!ReaderWaitUntil(kReaderPollMs, [this] { return m_nPrefetchState.load() <= kPrefetchReady; })) break;
      if (m_nPrefetchState.load() == kPrefetchReady) {
        m_nPrefetchState.store(kPrefetchNone);
        const uint32_t spareSlot = 1 - m_nCurSlot.load();
        MediaDecoderInstance* spare = m_pDecoders[spareSlot];
        if (spare->GetFrameCount() < 1) break;
        ahead = true;
        m_pReadDec.store(spare);
        fileIndex = m_nDecoderIndex[spareSlot].load();
        next = true;  // its data follow the last recording's directly: nothing is flushed
        continue;
      }
      const uint32_t current = m_nCurIndex.load();
      uint32_t passedTo = current + 1;
      if (m_bRepeat.load()) {
        if (m_nRepeatFirst.load() == m_nRepeatLast.load() || ReaderThread::StopRequested()) break;
        passedTo = current < m_nRepeatLast.load() ? current + 1 : m_nRepeatFirst.load();
      } else if (current + 1 >= GetPlayListSize() || ReaderThread::StopRequested()) {
        break;
      }
      if (!ReaderWaitUntil(kQueueDrainPollMs, [this] { return QueuesEmpty(); })) break;
      m_nCurIndex.store(passedTo);
      uint32_t none = 0;
      OnNotify(kPlayerFrameCount, &none);
      OnNotify(kPlayerListIndex, &passedTo);
      RequestPrefetch(true);
    }
    if (!next) break;
  }

  // Finish: let the play thread take what is queued, then leave no prefetch behind.
  ReaderWaitUntil(kQueueDrainPollMs, [this] { return QueuesEmpty(); });
  PrefetchThread::Stop();
  m_nPrefetchState.store(kPrefetchNone);
  m_nReaderState.store(kReaderFinished);
  return 0;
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
