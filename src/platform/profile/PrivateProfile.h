// The private-profile functions the windows keep their settings with, with the semantics the settings
// code relies on: section and key names compare without regard to case; a key that is present with an
// empty value reads as the empty text, a missing key (or a missing file) as the default; a value in a
// pair of single or double quotes loses them; integers are read from the leading digits (after
// blanks and an optional sign), a present text without digits being 0. Each call names the file by its
// path and reads or writes it anew; nothing keeps it open.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The callers read into buffers of this many UTF-16 characters, the last one being the terminator.
constexpr size_t kProfileBufferChars = 260;

// The value, cut to bufferChars - 1 UTF-16 characters (never inside a character).
std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, const std::string& path,
                                    size_t bufferChars = kProfileBufferChars);

int GetPrivateProfileInt(std::string_view section, std::string_view key, int defaultValue,
                         const std::string& path);

// Sets key to value, creating the file and the section when needed; without a value the key is
// removed, without a key the whole section. False when the file cannot be read or written, and
// (nothing written) when the section, key or value holds a carriage return or a line feed.
bool WritePrivateProfileString(std::string_view section, std::optional<std::string_view> key,
                               std::optional<std::string_view> value, const std::string& path);

}  // namespace platform
