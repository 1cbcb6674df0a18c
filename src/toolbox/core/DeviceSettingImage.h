// The settings image built from the values of the settings list's rows, and the settings file the
// recorder reads it from: the image followed by the file's own name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "storage/recorder/SettingRecords.h"

namespace toolbox {

constexpr const char* kDeviceSettingFileName = "qlx7300.wlt";

enum class ImageBuildError {
  None,
  NoMemory,
  ValueOutOfRange,  // a number or raw value whose byte would wrap (below 0 or above 255)
};

// The image of imageSize bytes with every row's bytes at the row's offset; rows of an unknown kind,
// and bytes that would lie outside the image, are left out. Empty with the reason when a row's value
// does not fit its byte or there is no memory.
std::optional<std::vector<uint8_t>> BuildDeviceSettingImage(const std::vector<sSETTINGVALUE>& rows,
                                                            size_t imageSize, ImageBuildError* error = nullptr);

// The bytes of the settings file: the image, then the 11 bytes of the file's name (no terminator).
std::vector<uint8_t> DeviceSettingFileBytes(const std::vector<uint8_t>& image);

}  // namespace toolbox
