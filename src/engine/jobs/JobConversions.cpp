#include "engine/jobs/JobConversions.h"

#include "engine/list/ListOrder.h"

// The recording list sorts by the same reading of the date.
int64_t RecDateToTime(const uint8_t date[6]) { return HeaderDateToTime(date); }
