/*
 * Keeps what the audio and video queues share: the staging area, the run state and the
 * process-wide counters. Init allocates and leaves the queue stopped; Start or Resume must follow
 * before it runs, and Stop ends it again.
 */
#include "engine/queue/CBuffer2.h"

std::atomic<uint32_t> CBuffer2::s_audioCount{0};
std::atomic<uint32_t> CBuffer2::s_videoCount{0};
std::atomic<uint32_t> CBuffer2::s_audioRepeat{0};
std::atomic<uint32_t> CBuffer2::s_lastSlowSpeed{0};
std::atomic<uint32_t> CBuffer2::s_audioRemove{0};

CBuffer2::CBuffer2() { s_audioCount.store(0); }

CBuffer2::~CBuffer2() = default;

bool CBuffer2::Init(uint32_t dataSize, uint32_t secondSize, uint32_t sync) {
  CritSecLock guard(Section());
  // The old area is freed before the new one is requested, so pointers handed out earlier are dead
  // after Init.
  m_data.reset();
  m_data = platform::ZeroedArea::Allocate(dataSize);
  m_evn_sync.Reset();
  m_readState = m_writeState = kStopped;
  m_sync = sync;
  m_size2 = secondSize;
  m_list.clear();
  return static_cast<bool>(m_data);
}

void CBuffer2::Stop() {
  uint32_t sync = 0;
  {
    CritSecLock guard(Section());
    m_readState = m_writeState = kStopped;
    m_list.clear();
    sync = m_sync;
  }
  // A producer in Push waits without a timeout, so it would hang here if the consumer has ended
  // too.
  if (sync) m_evn_sync.Set();
}

uint32_t CBuffer2::IsSync() {
  CritSecLock guard(Section());
  return m_sync;
}

uint32_t CBuffer2::GetCount() {
  CritSecLock guard(Section());
  return static_cast<uint32_t>(m_list.size());
}

uint32_t CBuffer2::GetSize2() {
  CritSecLock guard(Section());
  return m_size2;
}

// The caller must hold the section, as Start and Resume do; the mutex is not recursive, so locking
// again here would deadlock.
bool CBuffer2::PointAtDataArea(_frame_t* out) {
  m_readState = m_writeState = kRunning;
  if (out) {
    out->fdata = m_data.get();
    out->fsize = 0;
    out->ftype = 0;
    out->time = 0;  // the speed code stays
  }
  return static_cast<bool>(m_data);
}

bool CBuffer2::Start(_frame_t* out) {
  CritSecLock guard(Section());
  m_list.clear();
  return PointAtDataArea(out);
}

bool CBuffer2::Resume(_frame_t* out) {
  CritSecLock guard(Section());
  return PointAtDataArea(out);
}

uint8_t* CBuffer2::GetDataArea() {
  CritSecLock guard(Section());
  return m_data.get();
}
