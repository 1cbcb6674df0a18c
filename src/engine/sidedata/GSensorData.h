// The G-sensor samples of a recording, scaled by its per-axis gains and limited to -1024 ... 1024, and
// the 7-byte header that announces them (byte size, gains x, y, z).
#pragma once

#include <cstdint>
#include <vector>

#include "storage/recorder/RecorderData.h"

class PZCodecInstance;

constexpr double kGSensorGainStep = 0.05;  // the factor of a gain g is g x 0.05 + 1
constexpr int kGSensorLimit = 1024;

// (g x 0.05 + 1) x raw, truncated toward zero, then limited.
int16_t ScaleGSensorAxis(int16_t raw, uint8_t gain);

struct GSensorData {
  GSENSOR_INFO info;  // byte size 0: the recording has no G-sensor data
  std::vector<GSENSOR_VALENTRY> samples;
};

// Reads and scales the samples of the recording behind data. The header's byte size counts the whole
// samples only, so that it never announces more bytes than the samples hold.
GSensorData LoadGSensorSamples(PZCodecInstance& data);
