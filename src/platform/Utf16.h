// UTF-16 text for what reaches a file or a digest in the recorder's form (the card password), from
// the UTF-8 text the program works in.
#pragma once

#include <string>

namespace platform {

// Malformed bytes become U+FFFD, each on its own.
std::u16string Utf8ToUtf16(const std::string& text);

}  // namespace platform
