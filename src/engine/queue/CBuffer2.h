// The common base of the frame queues CVBuffer2 (video) and CABuffer2 (audio). A queue has two sides:
// a data area that the recording player uses as staging memory for the bytes of the frames and
// chunks it hands on, and a descriptor queue with flow control between the video and the audio queue.
#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>

#include "engine/queue/CCritSecs.h"
#include "engine/queue/Frame.h"
#include "platform/Event.h"
#include "platform/ZeroedArea.h"

// What the media controller gives each queue's Init.
constexpr uint32_t kVideoDataAreaSize = 3145728;  // 3 MiB
constexpr uint32_t kAudioDataAreaSize = 441000;
constexpr uint32_t kQueueSecondSize = 262144;

// Staging in a data area: each item goes right behind the previous one, unless the previous one ended
// at or beyond the wrap point, when it goes to the start again. So an item must fit behind the wrap
// point: larger ones are refused before they are copied.
constexpr uint32_t kVideoStagingWrap = 786432;  // 768 KiB
constexpr uint32_t kAudioStagingWrap = 248808;
constexpr uint32_t kVideoStagingItemMax = kVideoDataAreaSize - kVideoStagingWrap;  // 2,359,296
constexpr uint32_t kAudioStagingItemMax = kAudioDataAreaSize - kAudioStagingWrap;  // 192,192

class CBuffer2 {
 public:
  static constexpr uint32_t kStopped = 0xFFFFFFFFu;  // read and write state: -1 stopped, 0 running
  static constexpr uint32_t kRunning = 0;

  virtual ~CBuffer2();
  CBuffer2(const CBuffer2&) = delete;
  CBuffer2& operator=(const CBuffer2&) = delete;

  // Allocates a zero-filled data area of dataSize bytes (the old one is freed), makes or resets the
  // event and leaves the queue stopped and empty. False when the area cannot be had. The area is sized
  // for the largest items while staging uses only its front, and a channel that plays nothing not even
  // that: its pages are taken only as they are first written.
  virtual bool Init(uint32_t dataSize, uint32_t secondSize, uint32_t sync);
  // Stops the queue and empties it; with flow control on, releases a producer that waits.
  virtual void Stop();
  virtual uint32_t IsSync();
  virtual uint32_t GetCount();
  virtual uint32_t GetSize2();
  // Runs the queue (emptied) and points out at the start of the data area; false without a data area.
  virtual bool Start(_frame_t* out);
  // The same without emptying the queue.
  virtual bool Resume(_frame_t* out);
  virtual bool Push(_frame_t* frame) = 0;
  virtual bool Pop(_frame_t* out) = 0;
  virtual uint8_t* GetDataArea();

  // Words of the queue family, shared by every queue of the process.
  static std::atomic<uint32_t> s_audioCount;     // the count the last audio Pop saw
  static std::atomic<uint32_t> s_videoCount;     // the count the last video Pop saw
  static std::atomic<uint32_t> s_audioRepeat;    // deliveries of the oldest chunk still to come
  static std::atomic<uint32_t> s_lastSlowSpeed;  // the slow speed code the repeat was taken from
  static std::atomic<uint32_t> s_audioRemove;    // the last audio Pop removed its chunk

 protected:
  CBuffer2();
  // The queue's critical section (the derived queue's CCritSecs part).
  virtual CCritSecs& Section() = 0;
  bool Stopped() const { return m_readState == kStopped || m_writeState == kStopped; }
  bool PointAtDataArea(_frame_t* out);

  std::list<_frame_t> m_list;
  platform::Event m_evn_sync;
  uint32_t m_sync = 0;
  platform::ZeroedArea m_data;
  uint32_t m_dataEnd = 0;  // an audio Pop compares the popped data pointer with it
  uint32_t m_readState = kStopped;
  uint32_t m_writeState = kStopped;
  uint32_t m_size2 = 0;
  uint32_t m_areaSize = 0;
};
