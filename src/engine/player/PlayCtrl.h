// The player core. It plays one recording, or the recordings of a play list one after the other
// without a gap, through two decoders, and hands every video frame and audio packet, when it is due,
// to the hooks a derived class implements (the recording player sends them to the outputs and the
// events to the main window). It knows nothing of windows, files or card layouts.
//
// Three threads do the work: the play thread paces the frames against the nanosecond clock (with the
// sound output as master clock at normal speed), performs seeks and speed changes and switches to the
// next recording when its first frame comes up; the reader thread reads frames and packets into two
// rings and queues a descriptor for each; the prefetch thread opens the next recording of the list in
// the spare decoder while the current one plays.
//
// Commands are plain calls that set fields which the play thread polls at its next turn; they are
// serialised among themselves, so any thread may give them. Hooks are called on the play thread, and
// on the commanding thread (OnVideoFrame, OnNotify) only while the play thread is not running; a hook
// must not give commands. A derived class stops the player (Unload) in its own destructor: the threads
// call its hooks.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/player/ListFileInfo.h"
#include "engine/player/PacketRing.h"
#include "engine/player/PlayPacing.h"
#include "storage/avi/MediaDecoderInstance.h"
#include "storage/threads/TevMutex.h"
#include "storage/threads/TevThread.h"

// Events raised through OnNotify (data as noted).
constexpr int kPlayerOpened = 1;      // the decoder (MediaDecoderInstance*) that now holds an MJPEG recording
constexpr int kPlayerClosed = 2;
constexpr int kPlayerStarted = 3;
constexpr int kPlayerPaused = 4;
constexpr int kPlayerStopped = 5;
constexpr int kPlayerEnd = 6;         // the end of the recording (single mode) or of the list
constexpr int kPlayerPosition = 7;    // uint32_t*: the frame reached
constexpr int kPlayerFrameCount = 8;  // uint32_t*: frame count of the recording now current
constexpr int kPlayerNext = 9;        // a recording ended and the next one follows
constexpr int kPlayerListIndex = 10;  // uint32_t*: the list index now current
constexpr int kPlayerSpeed = 13;      // int32_t*: the speed index that took effect

// Results of OpenFile.
constexpr int kOpenOk = 0;
constexpr int kOpenFailed = 1;       // the decoder cannot open the file
constexpr int kOpenNoDecoder = -1;
constexpr int kOpenNotMjpeg = -2;
constexpr int kOpenNoTiming = -3;    // a frame rate or a frame period of 0: nothing could be paced

class PlayCtrl : public TevThread<PlayCtrl>, public TevThread<int>, public TevThread<char> {
 public:
  using PlayThread = TevThread<PlayCtrl>;
  using PrefetchThread = TevThread<int>;
  using ReaderThread = TevThread<char>;

  enum State : uint32_t { kNothingOpen = 0, kPlaying = 1, kPaused = 2, kStopped = 3 };
  enum OpenMode : int32_t { kSingleFile = 1, kPlayList = 2 };
  enum PlayMode : int32_t { kDirectMode = 1, kChunkMode = 2, kProcessBufferMode = 3 };
  enum PrefetchState : int32_t { kPrefetchNone = -1, kPrefetchReady = 0, kPrefetchRequested = 1, kPrefetchRunning = 2 };
  enum ReaderState : uint32_t { kReaderNotStarted = 0, kReaderReading = 1, kReaderFinished = 2 };

  static constexpr uint32_t kVideoQueueSize = 1500;
  static constexpr uint32_t kAudioQueueSize = 50;
  static constexpr size_t kVideoRingSize = 104857600;  // 100 MiB
  static constexpr size_t kAudioRingSize = 5765760;
  static constexpr uint32_t kVideoReserve = 2359296;   // 2.25 MiB: the largest frame a read may write
  static constexpr uint32_t kAudioReserve = 192704;    // the largest packet with its user block
  static constexpr uint32_t kVideoQueueLow = 150;      // x k: below it the read rate is measured again
  static constexpr uint32_t kVideoQueueFull = 300;     // x k: 10 s at 30 frames a second
  static constexpr uint32_t kAudioQueueFull = 10;      // x k: 10 s, a packet a second

  // Throws std::bad_alloc when a ring or a queue cannot be had: no player exists without them.
  PlayCtrl();
  ~PlayCtrl() override;

  int SetCodecs(MediaDecoderInstance* first, MediaDecoderInstance* second);
  int Unload();
  int SetPlayList(const std::vector<ListFileInfo>& list);
  void ClearPlayList();
  int OpenSingle(const std::string& path);
  int PlayIndex(uint32_t index);
  int OpenFile(const std::string& path);
  int Close();
  int Play();
  int Pause();
  int Stop();
  // Playing: the target, performed at the play thread's next turn. Otherwise: the frame reached, shown
  // and paused. 1 when nothing is open, 0 while another seek is pending, -1 for a frame beyond the
  // recording (nothing changes).
  int32_t Seek(uint32_t frame);
  void SetSpeed(uint32_t index);
  int SetRepeat(int32_t first, uint32_t last);
  bool IsOpen();
  bool IsPlaying() const { return m_nState.load() == kPlaying; }

  int GetSpeed() const { return m_nSpeedIndex.load(); }
  int GetPlayMode() const { return m_nPlayMode; }
  uint32_t GetState() const { return m_nState.load(); }
  uint32_t GetCurrentIndex() const { return m_nCurIndex.load(); }
  bool IsRepeat() const { return m_bRepeat.load() != 0; }
  int32_t GetOpenMode() const { return m_nOpenMode.load(); }
  size_t GetPlayListSize();

 protected:
  // Rings of other sizes, for tests of the ring rule through the whole player.
  PlayCtrl(size_t videoRingSize, size_t audioRingSize);

  // 0: the frame was taken; any other value: offer the same frame again at the next turn. The data
  // stays valid only during the call.
  virtual int OnVideoFrame(MediaFrame* frame) = 0;
  // *queuedMs receives the milliseconds of sound the output holds ahead of what is heard, before this
  // packet is added. 0 taken, -1 refused, any other value: offer it again.
  virtual int OnAudioFrame(MediaPacket* packet, uint32_t* queuedMs) = 0;
  // Read only for event 9 in the chunk play mode, which nothing selects.
  virtual int OnNotify(int event, void* data) = 0;

  uint32_t Run(TevThread<PlayCtrl>* thread) override;  // the play thread
  uint32_t Run(TevThread<int>* thread) override;       // the prefetch thread
  uint32_t Run(TevThread<char>* thread) override;      // the reader thread

 private:
  // operations
  void CloseDecoders();
  void EndPlayThread();
  int32_t ShowStill(uint32_t frame, bool onlyWithFrame = false);
  void Rewind();
  bool ListPath(uint32_t index, std::string* path);
  static bool CanPace(MediaDecoderInstance* decoder);

  // queues
  uint32_t PushVideoFrame(const MediaFrame& frame, uint32_t* dropped);
  uint32_t PushAudioPacket(const MediaPacket& packet);
  MediaFrame* PopVideoFrame(MediaFrame* destination, uint32_t skip);
  MediaPacket* PopAudioPacket(MediaPacket* destination);
  void FlushQueues();
  bool QueuesEmpty() const { return m_nVideoCount.load() == 0 && m_nAudioCount.load() == 0; }

  // threads
  void RequestPrefetch(bool wait);
  uint32_t PrefetchRun();
  void StartReader();
  void StopReader();
  void SwitchToNext(bool* firstAudio);

  // the reader thread (PlayCtrlReader.cpp): its state, and its steps in the order of one turn
  struct ReaderLoop;
  uint32_t ReaderRun();
  bool ReaderTurn(ReaderLoop& loop);
  void BeginReading(ReaderLoop& loop);
  void FollowSpeedChange(ReaderLoop& loop);
  void ReadIntoRings(ReaderLoop& loop);
  void QueueWaitingPacket(ReaderLoop& loop);
  void MeasureReadRate(ReaderLoop& loop);
  void QueueWaitingFrame(ReaderLoop& loop);
  void ReportReading(ReaderLoop& loop);
  void PlanSkips(ReaderLoop& loop);
  bool MoveToNextRecording(ReaderLoop& loop);
  bool WaitForSwitch(ReaderLoop& loop);
  bool TakePrefetched(ReaderLoop& loop);
  bool PassOverFailedEntry();
  void FinishReading();

  // the play loop (PlayCtrlPlayLoop.cpp): its state, and its steps in the order of one turn
  struct PlayLoop;
  enum class Turn { Again, Restart, NextRecording, Leave };
  uint32_t ProcessBufferMode();
  void RestartReading(PlayLoop& loop);
  void BeginRecording(PlayLoop& loop);
  Turn PlayTurn(PlayLoop& loop);
  void HandleSeek(PlayLoop& loop);
  bool HandleSpeedChange(PlayLoop& loop);
  void TakeFromQueues(PlayLoop& loop);
  bool SwitchAtBoundary(PlayLoop& loop);
  void FeedSound(PlayLoop& loop);
  void FeedOwnSound(PlayLoop& loop);
  void FeedNextRecordingsSound(PlayLoop& loop);
  void ShowDueFrame(PlayLoop& loop);
  bool HandlePauseOrStop(PlayLoop& loop);
  void FinishPlay();
  bool ReadAudioPacket(MediaDecoderInstance* decoder, uint16_t formatTag, uint32_t listIndex, MediaPacket* packet,
                       bool* ended);
  bool ReadVideoFrame(MediaDecoderInstance* decoder, uint32_t skip, uint32_t listIndex, MediaFrame* frame, bool* ended);
  bool ApplyRingRule(PacketRing& ring, uint8_t* end);
  bool ReaderWaitUntil(uint32_t stepMs, const std::function<bool()>& done);
  void PlaySleep(uint32_t ms);

  // decoders
  std::atomic<MediaDecoderInstance*> m_pPlayDec{nullptr};
  std::atomic<MediaDecoderInstance*> m_pReadDec{nullptr};
  MediaDecoderInstance* m_pDecoders[2] = {nullptr, nullptr};
  std::atomic<uint32_t> m_nDecoderIndex[2] = {0, 0};
  std::atomic<uint32_t> m_nCurSlot{0};

  // modes and commands: written by the commanding thread, polled by the threads
  std::atomic<int32_t> m_nOpenMode{kSingleFile};
  const int32_t m_nPlayMode = kProcessBufferMode;
  std::atomic<uint32_t> m_nState{kNothingOpen};
  std::atomic<uint8_t> m_bRepeat{0};
  std::mutex m_listLock;  // the play list: the prefetch thread reads it while commands may replace it
  std::vector<ListFileInfo> m_vPlayList;
  std::atomic<uint32_t> m_nCurIndex{0};
  std::atomic<uint32_t> m_nRepeatFirst{0}, m_nRepeatLast{0};
  std::atomic<uint32_t> m_bSpeedChanged{0};
  std::atomic<int32_t> m_nSpeedIndex{kSpeedNormal};
  std::atomic<uint32_t> m_bSeekPending{0};
  std::atomic<uint32_t> m_nSeekFrame{0};
  std::atomic<int32_t> m_nPrefetchState{kPrefetchNone};
  std::atomic<uint32_t> m_bSwitched{0};
  std::atomic<uint32_t> m_nReaderState{kReaderNotStarted};

  // the queues and their mutexes (the video queue mutex is taken first where both are)
  TevMutex m_audioLock{""};
  TevMutex m_videoLock{""};
  TevMutex m_decoderLock{""};
  std::vector<MediaFrame> m_videoQueue;
  std::vector<MediaPacket> m_audioQueue;
  std::atomic<uint32_t> m_nAudioCount{0}, m_nVideoCount{0};
  uint32_t m_nAudioRead = 0, m_nAudioWrite = 0, m_nVideoRead = 0, m_nVideoWrite = 0;
  uint32_t m_nDroppedFrames = 0;      // under the video queue mutex
  std::atomic<uint8_t> m_bLowWater{1};  // written under the video queue mutex, read by the reader
  PacketRing m_videoRing;
  PacketRing m_audioRing;

  std::recursive_mutex m_commandLock;
};
