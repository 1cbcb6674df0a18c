// The play thread: the play loop, which paces the frames against the nanosecond clock with the sound
// output as master clock at normal speed, performs seeks and speed changes, and switches to the next
// recording without a gap when its first frame comes up.
#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/player/PlayCtrl.h"
#include "platform/Trace.h"
#include "storage/threads/TickCount.h"

namespace {

constexpr uint32_t kReaderStartPollMs = 10;
constexpr uint32_t kQueueFillMs = 200;  // lets the reader queue some frames before the first is due
constexpr int64_t kNsPerMs = 1000000;
constexpr int64_t kAudioPacketMs = 1000;  // every audio chunk stands for one second

}  // namespace

// A sleep of the play loop; it ends early when the thread is told to stop or a seek or speed change
// waits, so that a long frame period never holds a command up.
void PlayCtrl::PlaySleep(uint32_t ms) {
  if (ms == 0) {
    std::this_thread::yield();
    return;
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < until) {
    if (PlayThread::StopRequested() || m_bSeekPending.load() || m_bSpeedChanged.load()) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void PlayCtrl::StartReader() {
  m_pReadDec.store(m_pPlayDec.load());
  m_nReaderState.store(kReaderNotStarted);
  if (!ReaderThread::Start()) {
    KRB_TRACE("PlayCtrl::ProcessBufferMode - the reader cannot be started\n");
    m_nReaderState.store(kReaderFinished);
    return;
  }
  // a pause or stop meanwhile need not wait for the reader's first turn
  while (m_nReaderState.load() == kReaderNotStarted && !PlayThread::StopRequested())
    std::this_thread::sleep_for(std::chrono::milliseconds(kReaderStartPollMs));
}

void PlayCtrl::StopReader() { ReaderThread::Stop(); }

// The recording the reader has moved to becomes the one shown; its frame 0 is pending.
void PlayCtrl::SwitchToNext(bool* firstAudio) {
  OnNotify(kPlayerNext, nullptr);
  m_decoderLock.Lock();
  m_pPlayDec.load()->Close();
  m_decoderLock.Unlock();
  OnNotify(kPlayerClosed, nullptr);

  const uint32_t spareSlot = 1 - m_nCurSlot.load();
  uint32_t index = m_nDecoderIndex[spareSlot].load();
  m_nCurIndex.store(index);

  m_decoderLock.Lock();
  MediaDecoderInstance* next = m_pReadDec.load();
  m_pPlayDec.store(next);
  m_nCurSlot.store(spareSlot);
  uint32_t count = next->GetFrameCount();
  OnNotify(kPlayerOpened, next);
  OnNotify(kPlayerFrameCount, &count);
  OnNotify(kPlayerListIndex, &index);
  m_decoderLock.Unlock();

  m_bSwitched.store(1);  // the reader may now prefetch the recording after it
  *firstAudio = false;
}

uint32_t PlayCtrl::ProcessBufferMode() {
  int s = m_nSpeedIndex.load();
  double f = SpeedFactor(s);
  MediaFrame last{};  // the last frame taken from the queue; its number is "the last frame number"
  MediaPacket packetSlot{};
  MediaFrame* pendingFrame = nullptr;
  MediaPacket* pendingPacket = nullptr;
  uint32_t drop = 0;
  bool noVideo = false, audioWait = false, firstAudio = false;
  int64_t origin = 0;
  bool anchored = false;  // origin belongs to the frames now coming
  int64_t soundEndsMs = 0;  // when the sound handed on runs out (clock ms); 0: not known

  KRB_TRACE("ProcessBufferMode() Start , file index %d .. \n", static_cast<int>(m_nCurIndex.load()));
  OnNotify(kPlayerStarted, nullptr);
  last.frameNumber = 0;
  m_bSwitched.store(0);

  bool restart = true;
  bool leave = false;
  while (!leave) {
    if (restart) {
      StartReader();
      PlaySleep(kQueueFillMs);
      pendingPacket = nullptr;
      drop = 0;
      pendingFrame = PopVideoFrame(&last, 0);
      soundEndsMs = 0;  // a seek or speed change stops the sound
      restart = false;
    }

    // a recording comes up: its pacing, and its first frame shown at once with the clock anchored to it
    MediaDecoderInstance* decoder = m_pPlayDec.load();
    const int64_t duration = decoder->GetDuration();
    const int64_t durationMs = duration / kNsPerMs;
    const uint32_t frameCount = decoder->GetFrameCount();
    const uint32_t fps = decoder->GetFps();
    noVideo = false;
    drop = 0;
    anchored = false;
    if (pendingFrame) {
      OnVideoFrame(pendingFrame);
      origin = GetTickCountNs() - Stretch(pendingFrame->timestamp, f);
      anchored = true;
      pendingFrame = nullptr;
    }

    bool nextRecording = false;
    while (!nextRecording && !restart) {
      if (m_nReaderState.load() != kReaderReading) {
        leave = true;
        break;
      }

      if (m_bSeekPending.load()) {
        KRB_TRACE("PlayCtrl::ProcessBufferMode() Seek to %d \n", static_cast<int>(m_nSeekFrame.load()));
        StopReader();
        int32_t reached = decoder->SeekVideoSync(m_nSeekFrame.load());
        if (reached < 0) reached = static_cast<int32_t>(decoder->GetCurrentFrame());  // reading goes on from there
        uint32_t position = static_cast<uint32_t>(reached);
        m_nSeekFrame.store(position);
        OnNotify(kPlayerPosition, &position);
        m_bSeekPending.store(0);
        restart = true;
        break;
      }

      if (m_bSpeedChanged.load()) {
        m_bSpeedChanged.store(0);
        s = m_nSpeedIndex.load();
        f = SpeedFactor(s);
        pendingFrame = PopVideoFrame(&last, drop);  // a frame still pending is given up
        origin = GetTickCountNs() - Stretch(last.timestamp, f);
        m_nSeekFrame.store(last.frameNumber);
        int32_t speed = s;
        OnNotify(kPlayerSpeed, &speed);
        if (s == kSpeedNormal) {
          // back at normal speed the sound leads again: re-align it at the frame shown
          StopReader();
          const int32_t reached = decoder->SeekVideoSync(last.frameNumber);
          m_nSeekFrame.store(reached < 0 ? decoder->GetCurrentFrame() : static_cast<uint32_t>(reached));
          restart = true;
          break;
        }
      }

      if (!pendingPacket) pendingPacket = PopAudioPacket(&packetSlot);
      if (!pendingFrame) pendingFrame = PopVideoFrame(&last, drop);
      if (!pendingPacket && !pendingFrame) PlaySleep(0);
      if (pendingFrame && !anchored) {
        // no frame had come when the loop (re)started: the first one that comes anchors the clock
        origin = GetTickCountNs() - Stretch(pendingFrame->timestamp, f);
        anchored = true;
      }

      if (pendingFrame && pendingFrame->frameNumber == 0 && !m_bSwitched.load()) {
        if (m_pReadDec.load() != m_pPlayDec.load()) {
          SwitchToNext(&firstAudio);
          nextRecording = true;
          break;
        }
        origin = GetTickCountNs() - Stretch(pendingFrame->timestamp, f);
      }

      if (pendingPacket) {
        const int64_t elapsed = GetTickCountNs() - origin;
        const int64_t due = Stretch(pendingPacket->timestamp, f);
        const bool normal = s == kSpeedNormal;
        if (pendingPacket->codec == last.codec) {
          const int64_t ahead = due - elapsed;
          const int64_t lead = AudioLeadMs(ahead, f);
          bool refused = false;
          if (AudioTooFarAhead(ahead, f)) {
            // more than f x 2.5 s ahead: it waits
          } else if (audioWait && static_cast<double>(elapsed) * f < static_cast<double>(due)) {
            refused = true;
          } else {
            if (!normal) pendingPacket->data = nullptr;
            uint32_t queued = 0;
            const int r = OnAudioFrame(pendingPacket, &queued);
            if (r == 0) {
              if (normal) {
                // where the sound handed on runs out, on the clock: each packet is a second of it
                soundEndsMs = GetTickCountNs() / kNsPerMs + queued + kAudioPacketMs;
                const int32_t drift = AudioDriftMs(queued, lead);
                origin += static_cast<int64_t>(drift) * kNsPerMs;
                if (DriftNeedsSeek(drift)) {
                  m_nSeekFrame.store(last.frameNumber);
                  m_bSeekPending.store(1);
                  KRB_TRACE("Audio drift ~~~~~~~~ %d , latency %d , a_delay %d , sync a/v \n", drift,
                            static_cast<int>(queued), static_cast<int>(lead));
                }
              }
              pendingPacket = nullptr;
              audioWait = false;
            } else if (r == -1) {
              refused = true;
            }
          }
          if (refused) {
            // late ones are dropped; others are offered again once they are due
            if (static_cast<double>(elapsed) * f > static_cast<double>(due)) pendingPacket = nullptr;
            audioWait = true;
          }
        } else if (!firstAudio) {
          // The next recording's sound arrives before its pictures. It follows the current sound at
          // once only when that sound lasts to within the margin of the pictures left; otherwise it
          // waits and is handed on once, as the current recording's, after the switch.
          const int64_t leftMs = static_cast<int64_t>(frameCount - last.frameNumber) * duration / kNsPerMs;
          const int64_t nowMs = GetTickCountNs() / kNsPerMs;
          const int64_t soundLeftMs = soundEndsMs > nowMs ? soundEndsMs - nowMs : 0;
          if (!normal || soundLeftMs > leftMs - kFirstAudioMarginMs) {
            if (!normal) pendingPacket->data = nullptr;
            uint32_t queued = 0;
            if (OnAudioFrame(pendingPacket, &queued) == 0) {
              KRB_TRACE("MyAudio first audio ok, latency %d ,video time left %d , tf %d , vf %d \n",
                        static_cast<int>(queued), static_cast<int>(leftMs), static_cast<int>(frameCount),
                        static_cast<int>(last.frameNumber));
              pendingPacket = nullptr;
              firstAudio = true;
            }
          } else {
            KRB_TRACE("MyAudio first audio wait, latency %d ,video time left %d , tf %d , vf %d \n",
                      static_cast<int>(soundLeftMs), static_cast<int>(leftMs), static_cast<int>(frameCount),
                      static_cast<int>(last.frameNumber));
            firstAudio = true;
          }
        }
      }

      const int64_t elapsed = GetTickCountNs() - origin;
      if (pendingFrame) {
        const int64_t wait = Stretch(pendingFrame->timestamp, f) - elapsed;
        drop = LateFrames(wait, duration, f);
        if (drop > 0) {
          if (noVideo && pendingFrame->frameNumber >= 2 && drop > static_cast<double>(fps / 2) / f) {
            // frames came late after a turn without any: re-align rather than race through them
            m_nSeekFrame.store(last.frameNumber);
            m_bSeekPending.store(1);
            KRB_TRACE("PlayCtrl::ProcessBufferMode - drop == %d after No Video Sync \n", static_cast<int>(drop));
          }
          drop = std::min(drop, DropLimit(f));
        }
        noVideo = false;
        const int64_t waitMs = wait / kNsPerMs;
        if (waitMs > 1) PlaySleep(static_cast<uint32_t>(waitMs / 2));
        if (OnVideoFrame(pendingFrame) == 0) pendingFrame = nullptr;
      } else {
        KRB_TRACE("PlayCtrl::ProcessBufferMode - @@@@@@@@@@@@@ No Video DATA @@@@@@@@@@@@@ \n");
        PlaySleep(static_cast<uint32_t>(static_cast<double>(durationMs) * f));
        noVideo = true;
      }

      if (PlayThread::StopRequested() || m_nState.load() != kPlaying) {
        if (m_nState.load() == kPaused) {
          StopReader();
          decoder->SeekVideo(last.frameNumber + 1, 0);  // Play goes on after the frame shown
        }
        leave = true;
        break;
      }
    }
  }

  if (ReaderThread::IsAlive() || m_nReaderState.load() != kReaderNotStarted) StopReader();
  m_nReaderState.store(kReaderNotStarted);

  uint32_t playing = kPlaying;
  if (m_nState.compare_exchange_strong(playing, kStopped)) {
    // the reader finished: the end of the recording, or of the list
    OnNotify(kPlayerEnd, nullptr);
    Rewind();
    KRB_TRACE("PlayCtrl::ProcessBufferMode END \n");
  } else if (playing == kPaused) {
    OnNotify(kPlayerPaused, nullptr);
    KRB_TRACE("PlayCtrl::ProcessBufferMode PAUSE \n");
  } else if (playing == kStopped) {
    OnNotify(kPlayerStopped, nullptr);
    Rewind();
    KRB_TRACE("PlayCtrl::ProcessBufferMode STOP \n");
  }
  return 0;
}
