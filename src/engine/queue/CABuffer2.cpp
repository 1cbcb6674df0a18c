/*
 * Passes audio chunk descriptors from a producer calling Push to a consumer calling Pop, oldest
 * first. With flow control on, Push blocks on the event once 15 chunks are queued, and Pop signals
 * it at 10 or fewer. The repeat count for slow play lives in process-wide words, not in the queue.
 */
#include "engine/queue/CABuffer2.h"

#include "platform/Trace.h"

namespace {
constexpr uint32_t kProducerWaits = 15;     // chunks queued from which a producer waits
constexpr uint32_t kConsumerReleases = 10;  // chunks left at or below which a Pop releases it
constexpr uint32_t kLastNormalSpeedCode = 5;  // codes above are the slow speeds 1/2 to 1/5
constexpr uint32_t kSlowRepeatBase = 4;       // code c delivers each chunk c - 4 times
}  // namespace

bool CABuffer2::Push(_frame_t* frame) {
  bool wait = false;
  {
    CritSecLock guard(*this);
    if (Stopped()) return false;
    if (m_list.size() < kMaxChunks) {
      m_list.push_back(*frame);
      // A zeroed fsize marks the chunk as taken; when the queue overflows it keeps its value,
      // though Push returns true both times.
      frame->fsize = 0;
    } else {
      KRB_TRACE("clear audio buffer: %d\n", static_cast<int>(m_list.size()));
      m_list.clear();
    }
    wait = m_sync && m_list.size() >= kProducerWaits;
  }
  // The wait comes after the lock is released, since Pop needs the section before it can signal.
  if (wait) {
    KRB_TRACE("CABuffer2:WaitForSingleObject(m_evn_sync, INFINITE)\n");
    m_evn_sync.Wait(platform::Event::kInfinite);
  }
  return true;
}

bool CABuffer2::Pop(_frame_t* out) {
  bool release = false;
  uint32_t sync = 0;
  {
    CritSecLock guard(*this);
    if (!m_list.empty()) {
      uint32_t n = s_audioRepeat.load();
      if (n == 0) {
        // Read before the copy below overwrites out. With code 7, n is 3: three Pops store 2, 1
        // and 0, and the third removes the chunk. A new code counts only once the repeats are used
        // up.
        const uint32_t code = out->speedCode;
        n = 1;
        if (code > kLastNormalSpeedCode) {
          s_lastSlowSpeed.store(code);
          n = code - kSlowRepeatBase;
        }
      }
      const bool remove = n < 2;
      s_audioRepeat.store(remove ? 0 : n - 1);
      s_audioRemove.store(remove ? 1 : 0);
      *out = m_list.front();
      if (remove) m_list.pop_front();
      m_readState = reinterpret_cast<uintptr_t>(out->fdata) < m_dataEnd ? 0 : 1;
    } else {
      m_readState = m_writeState;
      out->fdata = nullptr;
      out->fsize = 0;
      out->ftype = 0;
    }
    s_audioCount.store(static_cast<uint32_t>(m_list.size()));
    sync = m_sync;
    release = m_sync && m_list.size() <= kConsumerReleases;
  }
  if (release) {
    KRB_TRACE("CABuffer2::SetEvent = %d\n", static_cast<int>(sync));
    m_evn_sync.Set();
  }
  return out->fdata != nullptr;
}
