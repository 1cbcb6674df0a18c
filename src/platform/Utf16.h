// UTF-8, the text of the program, to and from UTF-16, the text of what the recorder's platform stored:
// the card password's digest, long file names, the paths of group-job requests.
#pragma once

#include <string>

namespace platform {

// Malformed bytes become U+FFFD, each on its own.
std::u16string Utf8ToUtf16(const std::string& text);
// The same, but false for malformed text: for what must not be stored changed (names, paths).
bool ToUtf16(const std::string& in, std::u16string& out);
// Unpaired surrogates become U+FFFD.
std::string ToUtf8(const std::u16string& in);

}  // namespace platform
