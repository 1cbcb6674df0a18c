// The date and time stamped into a saved field frame: the file's start, from its first recording's
// header, plus the whole seconds its frames have counted so far.
#pragma once

#include <cstdint>
#include <string>

// date: the header's six bytes {year - 2000, month, day, hour, minute, second} of local time; fps: the
// header's frames-per-second byte; frame: the frame's number in the file, repeated frames included.
// Empty (no stamp) for a rate of 0 or a date that names no time.
std::string SavedStampText(const uint8_t* date, uint8_t fps, uint32_t frame);
