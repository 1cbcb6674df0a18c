// The player's descriptor queues: fixed arrays of frame and packet records whose data lie in the
// rings, filled by the reader and emptied by the play thread.
#include "engine/player/PlayCtrl.h"

uint32_t PlayCtrl::PushVideoFrame(const MediaFrame& frame, uint32_t* dropped) {
  const uint32_t k = QueueFactor(m_nSpeedIndex.load());
  m_videoLock.Lock();
  *dropped = 0;
  const uint32_t count = m_nVideoCount.load();
  if (!m_bLowWater.load() && count < k * kVideoQueueLow) m_bLowWater.store(1);
  if (count >= k * kVideoQueueFull) {
    m_bLowWater.store(0);
    m_videoLock.Unlock();
    return 1;
  }
  *dropped = m_nDroppedFrames;
  m_nDroppedFrames = 0;
  m_videoQueue[m_nVideoWrite] = frame;
  m_nVideoWrite = (m_nVideoWrite + 1) % kVideoQueueSize;
  m_nVideoCount.store(count + 1);
  m_videoLock.Unlock();
  return 0;
}

uint32_t PlayCtrl::PushAudioPacket(const MediaPacket& packet) {
  const uint32_t k = QueueFactor(m_nSpeedIndex.load());
  m_audioLock.Lock();
  const uint32_t count = m_nAudioCount.load();
  if (count >= k * kAudioQueueFull) {
    m_audioLock.Unlock();
    return 1;
  }
  m_audioQueue[m_nAudioWrite] = packet;
  m_nAudioWrite = (m_nAudioWrite + 1) % kAudioQueueSize;
  m_nAudioCount.store(count + 1);
  m_audioLock.Unlock();
  return 0;
}

// Takes up to skip + 1 frames and hands back the last one taken; the first frame of a recording is
// never passed over. The skip asked is passed on to the reader, which passes as many over at the source.
MediaFrame* PlayCtrl::PopVideoFrame(MediaFrame* destination, uint32_t skip) {
  m_videoLock.Lock();
  if (m_nVideoCount.load() == 0) {
    m_videoLock.Unlock();
    return nullptr;
  }
  for (uint32_t taken = 0; taken <= skip && m_nVideoCount.load() > 0; ++taken) {
    *destination = m_videoQueue[m_nVideoRead];
    m_nVideoRead = (m_nVideoRead + 1) % kVideoQueueSize;
    m_nVideoCount.store(m_nVideoCount.load() - 1);
    m_videoRing.SetRead(destination->data + destination->size);
    if (destination->frameNumber == 0) break;
  }
  m_nDroppedFrames += skip;
  m_videoLock.Unlock();
  return destination;
}

MediaPacket* PlayCtrl::PopAudioPacket(MediaPacket* destination) {
  m_audioLock.Lock();
  if (m_nAudioCount.load() == 0) {
    m_audioLock.Unlock();
    return nullptr;
  }
  *destination = m_audioQueue[m_nAudioRead];
  m_nAudioRead = (m_nAudioRead + 1) % kAudioQueueSize;
  m_nAudioCount.store(m_nAudioCount.load() - 1);
  m_audioRing.SetRead(destination->data + destination->size + destination->userBlockSize);
  m_audioLock.Unlock();
  return destination;
}

void PlayCtrl::FlushQueues() {
  m_videoLock.Lock();
  m_audioLock.Lock();
  m_nVideoCount.store(0);
  m_nAudioCount.store(0);
  m_nVideoRead = m_nVideoWrite = m_nAudioRead = m_nAudioWrite = 0;
  m_videoRing.Reset();
  m_audioRing.Reset();
  m_nDroppedFrames = 0;
  m_audioLock.Unlock();
  m_videoLock.Unlock();
}
