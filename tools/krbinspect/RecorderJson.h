// The recorder data of a recording as JSON, shared by the avi and card sub-commands.
#pragma once

#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "Command.h"
#include "storage/recorder/RecorderData.h"

#include "storage/recorder/PZAviHeader.h"
#include "storage/recorder/PZCodecInstance.h"

namespace tools {

// Text bytes that are no UTF-8 (a path given on the command line) are replaced, never refused.
inline std::string DumpJson(const nlohmann::ordered_json& j) {
  return j.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// The recorder header's fields by their names, or null when the codec builds none.
inline nlohmann::ordered_json HeaderJson(PZCodecInstance& codec) {
  uint32_t size = 0;
  uint8_t* bytes = codec.ReadHeaderData(&size);
  const auto h = bytes ? PZAviHeader::Parse(bytes, size) : std::nullopt;
  codec.FreeData(bytes);
  if (!h) return nullptr;
  char date[32];
  std::snprintf(date, sizeof date, "%04d-%02d-%02d %02d:%02d:%02d", 2000 + h->date[0], h->date[1], h->date[2], h->date[3],
                h->date[4], h->date[5]);
  return {{"version", std::string(h->version, 4)},
          {"size", size},
          {"width", h->width},
          {"height", h->height},
          {"resolution", h->resolution},
          {"index", h->index},
          {"fps", h->fps},
          {"date", date},
          {"size_mib", h->sizeMiB},
          {"lock", h->lock},
          {"no_frames", h->noFrames},
          {"group", h->group},
          {"total_frames", h->totalFrames},
          {"owner_id", h->ownerId},
          {"flags", h->flags}};
}

// Each GPS record's fields as they stand in the recording (numbers and letters, no conversion).
inline nlohmann::ordered_json GpsRecordsJson(PZCodecInstance& codec) {
  using Json = nlohmann::ordered_json;
  Json records = Json::array();
  uint32_t size = 0;
  uint8_t* data = codec.ReadGPSData(&size);
  for (uint32_t at = 0; data && at + GpsRawRecord::kSize <= size; at += GpsRawRecord::kSize) {
    const GpsRawRecord r = GpsRawRecord::Parse(data + at);
    auto coordinate = [](uint16_t whole, uint16_t fraction, uint8_t digits, char hemisphere) {
      return Json{{"whole", whole}, {"fraction", fraction}, {"digits", digits},
                  {"hemisphere", EscapedBytes(std::string(1, hemisphere))}};
    };
    records.push_back({{"frame", r.frame},
                       {"status", EscapedBytes(std::string(1, r.status))},
                       {"latitude", coordinate(r.latWhole, r.latFraction, r.latDigits, r.latHemisphere)},
                       {"longitude", coordinate(r.lonWhole, r.lonFraction, r.lonDigits, r.lonHemisphere)},
                       {"speed", {{"whole", r.speedWhole}, {"fraction", r.speedFraction}, {"digits", r.speedDigits}}},
                       {"course", r.course}});
  }
  codec.FreeData(data);
  return records;
}

// How many records each side-data read delivers.
struct SideDataCounts {
  uint32_t gps = 0, gsensor = 0, iq = 0;
};

inline SideDataCounts CountSideData(PZCodecInstance& codec, size_t iqRecordStep) {
  SideDataCounts n;
  uint32_t size = 0;
  uint8_t header[12];
  uint8_t* data = codec.ReadGPSData(&size);
  n.gps = size / 32;
  codec.FreeData(data);
  data = codec.ReadGSensorData(&size, header);
  n.gsensor = size / 8;
  codec.FreeData(data);
  data = codec.ReadIQData(&size, header);
  n.iq = static_cast<uint32_t>(size / iqRecordStep);
  codec.FreeData(data);
  return n;
}

}  // namespace tools
