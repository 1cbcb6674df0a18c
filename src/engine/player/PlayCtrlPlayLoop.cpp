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

// What the play loop keeps from turn to turn.
struct PlayCtrl::PlayLoop {
  explicit PlayLoop(int speedIndex) : speed(speedIndex), f(SpeedFactor(speedIndex)) {}

  int speed;  // the speed index the loop paces at
  double f;   // its factor
  MediaFrame last{};  // the last frame taken from the queue; its number is "the last frame number"
  MediaPacket packetSlot{};
  MediaFrame* pendingFrame = nullptr;
  MediaPacket* pendingPacket = nullptr;
  uint32_t drop = 0;  // the frames the next queue take passes over
  bool noVideo = false, audioWait = false, firstAudio = false;
  int64_t origin = 0;       // the clock time of time stamp 0 on the stretched clock
  bool anchored = false;    // origin belongs to the frames now coming
  int64_t soundEndsMs = 0;  // when the sound handed on runs out (clock ms); 0: not known
  // the recording shown, and its pacing
  MediaDecoderInstance* decoder = nullptr;
  int64_t duration = 0, durationMs = 0;  // one frame
  uint32_t frameCount = 0, fps = 0;
};

// The play loop, one named step after the other in the order the player's design gives them: the
// loop (re)starts the reader, a recording comes up, and each turn handles a seek, a speed change,
// takes from the queues, switches at a recording's boundary, feeds the sound, shows the frame that is
// due and sees whether to pause or stop.
uint32_t PlayCtrl::ProcessBufferMode() {
  PlayLoop loop(m_nSpeedIndex.load());
  KRB_TRACE("ProcessBufferMode() Start , file index %d .. \n", static_cast<int>(m_nCurIndex.load()));
  OnNotify(kPlayerStarted, nullptr);
  loop.last.frameNumber = 0;
  m_bSwitched.store(0);

  Turn turn = Turn::Restart;
  while (turn != Turn::Leave) {
    if (turn == Turn::Restart) RestartReading(loop);
    BeginRecording(loop);
    do {
      turn = PlayTurn(loop);
    } while (turn == Turn::Again);
  }
  FinishPlay();
  return 0;
}

PlayCtrl::Turn PlayCtrl::PlayTurn(PlayLoop& loop) {
  if (m_nReaderState.load() != kReaderReading) return Turn::Leave;
  if (m_bSeekPending.load()) {
    HandleSeek(loop);
    return Turn::Restart;
  }
  if (m_bSpeedChanged.load() && HandleSpeedChange(loop)) return Turn::Restart;
  TakeFromQueues(loop);
  if (SwitchAtBoundary(loop)) return Turn::NextRecording;
  if (loop.pendingPacket) FeedSound(loop);
  ShowDueFrame(loop);
  return HandlePauseOrStop(loop) ? Turn::Leave : Turn::Again;
}

// The restart point: the reader reads again from where the play decoder stands, and the loop takes
// the first frame once the reader has had time to queue some.
void PlayCtrl::RestartReading(PlayLoop& loop) {
  StartReader();
  PlaySleep(kQueueFillMs);
  loop.pendingPacket = nullptr;
  loop.drop = 0;
  loop.pendingFrame = PopVideoFrame(&loop.last, 0);
  loop.soundEndsMs = 0;  // a seek or speed change stops the sound
}

// A recording comes up: its pacing, and its first frame shown at once with the clock anchored to it.
void PlayCtrl::BeginRecording(PlayLoop& loop) {
  loop.decoder = m_pPlayDec.load();
  loop.duration = loop.decoder->GetDuration();
  loop.durationMs = loop.duration / kNsPerMs;
  loop.frameCount = loop.decoder->GetFrameCount();
  loop.fps = loop.decoder->GetFps();
  loop.noVideo = false;
  loop.drop = 0;
  loop.anchored = false;
  if (loop.pendingFrame) {
    OnVideoFrame(loop.pendingFrame);
    loop.origin = GetTickCountNs() - Stretch(loop.pendingFrame->timestamp, loop.f);
    loop.anchored = true;
    loop.pendingFrame = nullptr;
  }
}

// The reader stops, the play decoder goes to the seek frame (or, when it cannot, reading goes on from
// where it stands), the frame reached is announced and the loop restarts there.
void PlayCtrl::HandleSeek(PlayLoop& loop) {
  KRB_TRACE("PlayCtrl::ProcessBufferMode() Seek to %d \n", static_cast<int>(m_nSeekFrame.load()));
  StopReader();
  int32_t reached = loop.decoder->SeekVideoSync(m_nSeekFrame.load());
  if (reached < 0) reached = static_cast<int32_t>(loop.decoder->GetCurrentFrame());
  uint32_t position = static_cast<uint32_t>(reached);
  m_nSeekFrame.store(position);
  OnNotify(kPlayerPosition, &position);
  m_bSeekPending.store(0);
}

// The new speed paces from the frame just taken; a frame still pending is given up. True when the loop
// restarts: back at normal speed the sound leads again, so the reader re-aligns at the frame shown.
bool PlayCtrl::HandleSpeedChange(PlayLoop& loop) {
  m_bSpeedChanged.store(0);
  loop.speed = m_nSpeedIndex.load();
  loop.f = SpeedFactor(loop.speed);
  loop.pendingFrame = PopVideoFrame(&loop.last, loop.drop);
  loop.origin = GetTickCountNs() - Stretch(loop.last.timestamp, loop.f);
  m_nSeekFrame.store(loop.last.frameNumber);
  int32_t speed = loop.speed;
  OnNotify(kPlayerSpeed, &speed);
  if (loop.speed != kSpeedNormal) return false;
  StopReader();
  const int32_t reached = loop.decoder->SeekVideoSync(loop.last.frameNumber);
  m_nSeekFrame.store(reached < 0 ? loop.decoder->GetCurrentFrame() : static_cast<uint32_t>(reached));
  return true;
}

void PlayCtrl::TakeFromQueues(PlayLoop& loop) {
  if (!loop.pendingPacket) loop.pendingPacket = PopAudioPacket(&loop.packetSlot);
  if (!loop.pendingFrame) loop.pendingFrame = PopVideoFrame(&loop.last, loop.drop);
  if (!loop.pendingPacket && !loop.pendingFrame) PlaySleep(0);
  if (loop.pendingFrame && !loop.anchored) {
    // no frame had come when the loop (re)started: the first one that comes anchors the clock
    loop.origin = GetTickCountNs() - Stretch(loop.pendingFrame->timestamp, loop.f);
    loop.anchored = true;
  }
}

// Frame 0 coming up: from the recording the reader has moved to, the loop switches to it (true);
// of the recording shown, the clock starts again from it.
bool PlayCtrl::SwitchAtBoundary(PlayLoop& loop) {
  if (!loop.pendingFrame || loop.pendingFrame->frameNumber != 0 || m_bSwitched.load()) return false;
  if (m_pReadDec.load() != m_pPlayDec.load()) {
    SwitchToNext(&loop.firstAudio);
    return true;
  }
  loop.origin = GetTickCountNs() - Stretch(loop.pendingFrame->timestamp, loop.f);
  return false;
}

void PlayCtrl::FeedSound(PlayLoop& loop) {
  if (loop.pendingPacket->codec == loop.last.codec)
    FeedOwnSound(loop);
  else if (!loop.firstAudio)
    FeedNextRecordingsSound(loop);
}

// The recording's own sound: handed on when due, and at normal speed the master clock: the output's
// queued time moves the clock, and a drift beyond the limit re-seeks at the frame shown.
void PlayCtrl::FeedOwnSound(PlayLoop& loop) {
  MediaPacket* packet = loop.pendingPacket;
  const int64_t elapsed = GetTickCountNs() - loop.origin;
  const int64_t due = Stretch(packet->timestamp, loop.f);
  const bool normal = loop.speed == kSpeedNormal;
  const int64_t ahead = due - elapsed;
  const int64_t lead = AudioLeadMs(ahead, loop.f);
  bool refused = false;
  if (AudioTooFarAhead(ahead, loop.f)) {
    // more than f x 2.5 s ahead: it waits
  } else if (loop.audioWait && static_cast<double>(elapsed) * loop.f < static_cast<double>(due)) {
    refused = true;
  } else {
    if (!normal) packet->data = nullptr;
    uint32_t queued = 0;
    const int r = OnAudioFrame(packet, &queued);
    if (r == 0) {
      if (normal) {
        // where the sound handed on runs out, on the clock: each packet is a second of it
        loop.soundEndsMs = GetTickCountNs() / kNsPerMs + queued + kAudioPacketMs;
        const int32_t drift = AudioDriftMs(queued, lead);
        loop.origin += static_cast<int64_t>(drift) * kNsPerMs;
        if (DriftNeedsSeek(drift)) {
          m_nSeekFrame.store(loop.last.frameNumber);
          m_bSeekPending.store(1);
          KRB_TRACE("Audio drift ~~~~~~~~ %d , latency %d , a_delay %d , sync a/v \n", drift,
                    static_cast<int>(queued), static_cast<int>(lead));
        }
      }
      loop.pendingPacket = nullptr;
      loop.audioWait = false;
    } else if (r == -1) {
      refused = true;
    }
  }
  if (refused) {
    // late ones are dropped; others are offered again once they are due
    if (static_cast<double>(elapsed) * loop.f > static_cast<double>(due)) loop.pendingPacket = nullptr;
    loop.audioWait = true;
  }
}

// The next recording's sound arrives before its pictures. It follows the current sound at once only
// when that sound lasts to within the margin of the pictures left; otherwise it waits and is handed on
// once, as the current recording's, after the switch.
void PlayCtrl::FeedNextRecordingsSound(PlayLoop& loop) {
  MediaPacket* packet = loop.pendingPacket;
  const bool normal = loop.speed == kSpeedNormal;
  const int64_t leftMs =
      static_cast<int64_t>(loop.frameCount - loop.last.frameNumber) * loop.duration / kNsPerMs;
  const int64_t nowMs = GetTickCountNs() / kNsPerMs;
  const int64_t soundLeftMs = loop.soundEndsMs > nowMs ? loop.soundEndsMs - nowMs : 0;
  if (!normal || soundLeftMs > leftMs - kFirstAudioMarginMs) {
    if (!normal) packet->data = nullptr;
    uint32_t queued = 0;
    if (OnAudioFrame(packet, &queued) == 0) {
      KRB_TRACE("MyAudio first audio ok, latency %d ,video time left %d , tf %d , vf %d \n",
                static_cast<int>(queued), static_cast<int>(leftMs), static_cast<int>(loop.frameCount),
                static_cast<int>(loop.last.frameNumber));
      loop.pendingPacket = nullptr;
      loop.firstAudio = true;
    }
  } else {
    KRB_TRACE("MyAudio first audio wait, latency %d ,video time left %d , tf %d , vf %d \n",
              static_cast<int>(soundLeftMs), static_cast<int>(leftMs), static_cast<int>(loop.frameCount),
              static_cast<int>(loop.last.frameNumber));
    loop.firstAudio = true;
  }
}

// The pending frame is shown when it is due (the loop sleeps half the time until then and looks
// again); a late one makes the next queue take pass over the frames it is late by, up to the limit.
// Without a frame the loop waits one frame period.
void PlayCtrl::ShowDueFrame(PlayLoop& loop) {
  const int64_t elapsed = GetTickCountNs() - loop.origin;
  if (!loop.pendingFrame) {
    KRB_TRACE("PlayCtrl::ProcessBufferMode - @@@@@@@@@@@@@ No Video DATA @@@@@@@@@@@@@ \n");
    PlaySleep(static_cast<uint32_t>(static_cast<double>(loop.durationMs) * loop.f));
    loop.noVideo = true;
    return;
  }
  const int64_t wait = Stretch(loop.pendingFrame->timestamp, loop.f) - elapsed;
  loop.drop = LateFrames(wait, loop.duration, loop.f);
  if (loop.drop > 0) {
    if (loop.noVideo && loop.pendingFrame->frameNumber >= 2 &&
        loop.drop > static_cast<double>(loop.fps / 2) / loop.f) {
      // frames came late after a turn without any: re-align rather than race through them
      m_nSeekFrame.store(loop.last.frameNumber);
      m_bSeekPending.store(1);
      KRB_TRACE("PlayCtrl::ProcessBufferMode - drop == %d after No Video Sync \n", static_cast<int>(loop.drop));
    }
    loop.drop = std::min(loop.drop, DropLimit(loop.f));
  }
  loop.noVideo = false;
  const int64_t waitMs = wait / kNsPerMs;
  if (waitMs > 1) PlaySleep(static_cast<uint32_t>(waitMs / 2));
  if (OnVideoFrame(loop.pendingFrame) == 0) loop.pendingFrame = nullptr;
}

// True when the loop ends here: told to stop, or no longer playing. A pause leaves the play decoder
// after the frame shown, where Play goes on.
bool PlayCtrl::HandlePauseOrStop(PlayLoop& loop) {
  if (!PlayThread::StopRequested() && m_nState.load() == kPlaying) return false;
  if (m_nState.load() == kPaused) {
    StopReader();
    loop.decoder->SeekVideo(loop.last.frameNumber + 1, 0);
  }
  return true;
}

// The loop has ended: the reader is stopped, and the state tells which end it was.
void PlayCtrl::FinishPlay() {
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
}
