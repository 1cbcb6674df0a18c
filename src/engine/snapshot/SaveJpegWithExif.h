// Adds the EXIF date and GPS tags of a fix to a finished JPEG file, as the main window does after a
// snapshot of a frame with a fix. The picture is kept as it is (no second encoding): the new EXIF block
// takes the place of any EXIF block the file had, right behind its JFIF segment. The file is written
// anew beside the original and renamed over it, so a failure leaves the original untouched.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SnapshotExifInfo {
  int64_t time = 0;      // seconds since 1970, written as local time
  double latitude = 0;   // degrees, south negative
  double longitude = 0;  // degrees, west negative
  double altitude = 0;   // metres
  double speed = 0;      // km/h
  double course = 0;     // degrees
};

constexpr int kSpeedUnitMph = 1;
constexpr double kMilesPerKilometre = 0.6214;

// The APP1 segment (marker and length included) with the tags of info.
std::vector<uint8_t> SnapshotExifSegment(const SnapshotExifInfo& info, int speedUnit);

// speedUnit kSpeedUnitMph writes miles per hour, any other value km/h. False, with the file as it was,
// when it is not a JPEG that can be read or the new file cannot be written.
bool SaveJpegWithExif(const SnapshotExifInfo* info, const std::string& path, int speedUnit);
