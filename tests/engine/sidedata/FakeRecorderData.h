// A recorder-data interface over buffers a test hands in, for the side-data loaders.
#pragma once

#include <cstdlib>
#include <cstring>
#include <vector>

#include "storage/recorder/PZCodecInstance.h"

// Serves GPS, G-sensor and header bytes from vectors a test fills, as a fresh malloc copy per
// read, or null with size 0 when the vector is empty. The caller hands each copy back through
// FreeData, which counts the non-null ones in freed, so a test can see that a loader released what
// it read.
class FakeRecorderData final : public PZCodecInstance {
 public:
  std::vector<uint8_t> gps, gsensor, header;
  std::vector<uint8_t> gsensorHeader = std::vector<uint8_t>(7, 0);
  int freed = 0;

  uint8_t* ReadGPSData(uint32_t* size) override { return Give(gps, size); }
  uint8_t* ReadGSensorData(uint32_t* size, uint8_t* h) override {
    // Copies exactly 7 bytes, so gsensorHeader must not be made shorter.
    if (h) std::memcpy(h, gsensorHeader.data(), 7);
    return Give(gsensor, size);
  }
  uint8_t* ReadIQData(uint32_t* size, uint8_t*) override { return Give({}, size); }
  uint8_t* ReadHeaderData(uint32_t* size) override { return Give(header, size); }
  void FreeData(uint8_t* buffer) override {
    if (buffer) ++freed;
    std::free(buffer);
  }
  uint32_t ReadBlock(uint8_t**, uint32_t count, uint16_t, uint16_t) override { return count; }

 private:
  static uint8_t* Give(const std::vector<uint8_t>& v, uint32_t* size) {
    *size = static_cast<uint32_t>(v.size());
    if (v.empty()) return nullptr;
    auto* p = static_cast<uint8_t*>(std::malloc(v.size()));
    std::memcpy(p, v.data(), v.size());
    return p;
  }
};
