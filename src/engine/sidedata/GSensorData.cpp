/*
 * Turns the raw sample bytes into scaled values in one pass: parse the header for the gains, parse
 * the records, then scale each axis in place with its own gain.
 */
#include "engine/sidedata/GSensorData.h"

#include <algorithm>
#include <cmath>

#include "storage/recorder/PZCodecInstance.h"

int16_t ScaleGSensorAxis(int16_t raw, uint8_t gain) {
  const double v = std::trunc((gain * kGSensorGainStep + 1.0) * raw);
  // Limited before the cast, because the product can exceed 16 bits: gain 255 makes the factor
  // 13.75.
  return static_cast<int16_t>(std::clamp(v, -static_cast<double>(kGSensorLimit), static_cast<double>(kGSensorLimit)));
}

GSensorData LoadGSensorSamples(PZCodecInstance& data) {
  GSensorData out;
  uint32_t size = 0;
  uint8_t header[GSENSOR_INFO::kSize] = {};
  uint8_t* raw = data.ReadGSensorData(&size, header);
  if (raw && size > 0) {
    const GSENSOR_INFO read = GSENSOR_INFO::Parse(header);
    std::copy(std::begin(read.gain), std::end(read.gain), out.info.gain);
    out.samples = ParseGSensorRecords(raw, size);
    for (GSENSOR_VALENTRY& s : out.samples) {
      s.x = ScaleGSensorAxis(s.x, out.info.gain[0]);
      s.y = ScaleGSensorAxis(s.y, out.info.gain[1]);
      s.z = ScaleGSensorAxis(s.z, out.info.gain[2]);
    }
    out.info.byteSize = static_cast<uint32_t>(out.samples.size() * GSENSOR_VALENTRY::kSize);
  }
  // Reached after a null or empty read too; the samples are copies by then.
  data.FreeData(raw);
  return out;
}
