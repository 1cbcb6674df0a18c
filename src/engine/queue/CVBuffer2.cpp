/*
 * Keeps copied descriptors in a list under the section lock and paces the producer by comparing
 * that list with the audio count. Push and Pop decide under the lock but wait or signal only after
 * leaving it, since a producer sleeping inside would shut out the Pop that has to wake it.
 */
#include "engine/queue/CVBuffer2.h"

#include "platform/Trace.h"

namespace {
constexpr uint32_t kAheadPerAudioChunk = 30;  // video descriptors allowed per queued audio chunk (+2)
constexpr uint32_t kAudioBackedUp = 16;       // audio chunks queued before the video producer may wait
constexpr uint32_t kAudioLow = 5;             // below this a video Pop releases the producer
}  // namespace

bool CVBuffer2::Push(_frame_t* frame) {
  bool wait = false;
  {
    CritSecLock guard(*this);
    if (Stopped()) return false;
    if (frame->ftype == kQueuedTypeA || frame->ftype == kQueuedTypeB) {
      m_list.push_back(*frame);
      // The check follows the insertion, so the newest frame goes too: at a limit of 3600, the
      // 3601st empties the list.
      if (m_list.size() > m_limit) m_list.clear();
    }
    const uint32_t audio = s_audioCount.load();
    // With 16 audio chunks the producer waits above (16 + 2) x 30 = 540 descriptors; with 15 it
    // does not wait at all.
    wait = m_sync && m_list.size() > (audio + 2) * kAheadPerAudioChunk && audio >= kAudioBackedUp;
  }
  if (wait) {
    KRB_TRACE("VideoBuffer:WaitForSingleObject(m_evn_sync, INFINITE)\n");
    m_evn_sync.Wait(platform::Event::kInfinite);
  }
  return true;
}

bool CVBuffer2::Pop(_frame_t* out) {
  bool release = false;
  {
    CritSecLock guard(*this);
    if (!m_list.empty()) {
      *out = m_list.front();
      m_list.pop_front();
    } else {
      m_readState = m_writeState;
      // The null fdata is also what makes the return value false.
      out->fdata = nullptr;
      out->ftype = 0;
    }
    s_videoCount.store(static_cast<uint32_t>(m_list.size()));
    release = m_sync && s_audioCount.load() < kAudioLow;
  }
  if (release) m_evn_sync.Set();
  return out->fdata != nullptr;
}

void CVBuffer2::SetLimit(uint32_t limit) {
  CritSecLock guard(*this);
  m_limit = limit;
}

uint32_t CVBuffer2::GetLimit() {
  CritSecLock guard(*this);
  return m_limit;
}
