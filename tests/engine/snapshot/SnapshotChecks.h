// The independent readers of the snapshot tests: exiftool for the EXIF tags a file carries and
// jpeginfo for whether it is a sound JPEG.
#pragma once

#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/video/JpegSamples.h"

namespace snaptest {

// The tags exiftool reads from a file, as numbers where they are numbers (-n): GPSLatitude and
// GPSLongitude signed by their references, GPSSpeed in the file's unit.
inline nlohmann::json ExifTags(const std::string& path) {
  const std::string out = jpegtest::RunCommand(
      "exiftool -j -n -GPSLatitude -GPSLatitudeRef -GPSLongitude -GPSLongitudeRef -GPSSpeed -GPSSpeedRef "
      "-GPSAltitude -GPSImgDirection -GPSImgDirectionRef -DateTimeOriginal -ImageWidth -ImageHeight '" +
      path + "' 2>/dev/null");
  const nlohmann::json parsed = nlohmann::json::parse(out, nullptr, false);
  if (!parsed.is_array() || parsed.empty()) return nlohmann::json::object();
  return parsed[0];
}

// jpeginfo's check of the whole file: it decodes the picture and ends its line with OK, or names the
// warning or error and fails.
inline bool JpegInfoAccepts(const std::string& path) {
  const std::string out = jpegtest::RunCommand("jpeginfo -c '" + path + "' 2>&1; echo \"exit $?\"");
  return out.find(" OK") != std::string::npos && out.find("WARNING") == std::string::npos &&
         out.find("ERROR") == std::string::npos && out.find("exit 0") != std::string::npos;
}

}  // namespace snaptest
