// The order of the recording list: recordings sorted by the start time their recorder's clock gave,
// then the recordings of each group brought together; and the path test the list-of-paths form uses.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/list/PZFileInfo.h"

// The 6-byte date (year - 2000, month, day, hour, minute, second) read as the PC's local time, fields
// out of range carried over as mktime does (month 0 is December of the year before): seconds since
// 1970-01-01 00:00 UTC, or -1 when the date cannot be represented.
int64_t HeaderDateToTime(const uint8_t* date);

// HeaderDateToTime of every record, under one reading of the time zone.
std::vector<int64_t> StartTimes(const std::vector<PZFileInfo>& list);

// The first record starts earlier than the second.
bool CompareFileDate(const PZFileInfo& a, const PZFileInfo& b);

// Sorts by start time (equal times end in either order), then moves the recordings of the first
// record's group, in list order, ahead of the rest, and so on: groups follow one another in the order
// of their earliest recordings, each in its sorted order.
void SortFileList(std::vector<PZFileInfo>& list);
void GroupFileList(std::vector<PZFileInfo>& list);

// The last path element holds no ".": "\" and "/" both end an element.
bool HasNoExtension(const std::string& path);
