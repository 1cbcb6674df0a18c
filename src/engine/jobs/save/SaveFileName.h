// The names of a group's output files: the request's path with ".avi" for a group that fits one file,
// else with the part number ("-0.avi", "-1.avi" ...) for each file of up to 14 recordings.
#pragma once

#include <cstdint>
#include <string>

constexpr int32_t kRecordingsPerSavedFile = 14;

std::string SavedFileName(const std::string& requestPath, int32_t groupCount, int32_t part);
