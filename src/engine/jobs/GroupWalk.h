// The walk every group job makes over its requests: for each request, its recordings first .. first +
// count - 1 as list indexes, in order. A job decides itself what an index beyond its list still costs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/jobs/GroupJobRequest.h"

template <class Visit>
void ForEachRecording(const GroupJobRequest* requests, int32_t count, Visit visit) {
  for (int32_t g = 0; g < count; ++g) {
    for (int32_t j = 0; j < requests[g].count; ++j) visit(uint64_t{requests[g].first} + static_cast<uint64_t>(j));
  }
}

// The walk over the indexes below size, the end of the list the job uses.
template <class Visit>
void ForEachListedRecording(const GroupJobRequest* requests, int32_t count, size_t size, Visit visit) {
  ForEachRecording(requests, count, [&](uint64_t i) {
    if (i < size) visit(static_cast<size_t>(i));
  });
}
