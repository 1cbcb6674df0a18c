// One group of recordings handed to a group job: a range of the player's recording list and, for the
// jobs that write files, the output path. The windows fill an array of them, one per group, and keep it
// until the job has ended.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Job codes; other values run nothing.
constexpr uint32_t AVI_EVENT_RECORD_BY_GROUP = 4;
constexpr uint32_t AVI_EVENT_DELETE_BY_GROUP = 6;
constexpr uint32_t AVI_EVENT_UNLOCK_BY_GROUP = 7;
constexpr uint32_t AVI_EVENT_REPAIR_BY_GROUP = 8;
constexpr uint32_t AVI_EVENT_KML_BY_GROUP = 9;
constexpr uint32_t AVI_EVENT_KML_BY_GPSLOG = 10;

// The output path: 304 UTF-16 code units with its terminating NUL.
constexpr size_t kRequestPathUnits = 304;
constexpr size_t kRequestPathMax = kRequestPathUnits - 1;

struct GroupJobRequest {
  uint32_t dirIndex = 0;  // directory-entry index of the group's first recording; no job reads it
  uint32_t row = 0;       // only the backup dialog's repair fills it
  uint32_t first = 0;     // list index of the group's first recording
  int32_t count = 0;      // recordings first .. first + count - 1
  char16_t path[kRequestPathUnits] = {};
};
// Every field lies on its natural boundary, so the record has the 624 bytes of its layout unpacked.
static_assert(sizeof(GroupJobRequest) == 624 && offsetof(GroupJobRequest, path) == 16);

// Stores path (UTF-8) as the request's output path. A path longer than kRequestPathMax UTF-16 code
// units, or malformed, is refused and the request keeps what it had: a cut path would name another file.
bool SetRequestPath(GroupJobRequest& request, const std::string& path);
// The request's output path as UTF-8.
std::string RequestPath(const GroupJobRequest& request);
bool HasRequestPath(const GroupJobRequest& request);
