/*
 * Collects three kinds of recorder blocks over several recordings, each kind in a buffer of its
 * own, and writes the buffers that are not empty one after another when the file is closed.
 */
#include "engine/jobs/save/SaveSideData.h"

#include <cstring>

#include "platform/LittleEndian.h"
#include "storage/recorder/PZAVICodec.h"

void SaveSideData::Buffer::Append(PZCodecInstance& recording, uint16_t type, uint16_t frameOffset) {
  // ReadBlock may move the buffer as it grows, so ownership is given up for the call and the
  // pointer it leaves is taken back.
  uint8_t* p = data.release();
  size = recording.ReadBlock(&p, size, type, frameOffset);
  data.reset(p);
}

void SaveSideData::Clear() {
  gps_.Clear();
  gsensor_.Clear();
  iq_.Clear();
}

void SaveSideData::Gather(PZCodecInstance& recording, uint16_t frameOffset) {
  gps_.Append(recording, kBlockGps, frameOffset);
  gsensor_.Append(recording, kBlockGSensor, frameOffset);
  iq_.Append(recording, kBlockIQ, frameOffset);
}

void SaveSideData::ClearHeaderFields() {
  // the gains: the samples are written as recorded, unscaled
  std::memset(gsensorHeader_.data() + 4, 0, 3);
  std::memset(iqHeader_.data() + 4, 0, 4);
}

int SaveSideData::Write(PZAVICodec& writer) {
  int result = 0;
  if (gps_.size != 0 && writer.WriteGPSData(gps_.data.get(), gps_.size) != 0) result = -1;
  if (gsensor_.size != 0) {
    // The first four header bytes hold the samples' byte count, final only now.
    platform::Put32(gsensorHeader_.data(), gsensor_.size);
    if (writer.WriteGSensorData(gsensor_.data.get(), gsensor_.size, gsensorHeader_.data()) != 0) result = -1;
  }
  if (iq_.size != 0 && writer.WriteIQData(iq_.data.get(), iq_.size, iqHeader_.data()) != 0) result = -1;
  // The buffers are emptied after a failed write too.
  Clear();
  return result;
}
