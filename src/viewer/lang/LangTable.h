// The UI languages the tool box offers.
#pragma once

#include <cstdint>

#include "platform/LangId.h"

namespace viewer {

struct LangEntry {
  const char* name;
  platform::LANGID id;
  uint32_t shown;  // non-zero: offered to the user
};

inline constexpr LangEntry LangTable[] = {
    {"English", platform::kLangEnglish, 1},
    {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", platform::kLangJapanese, 1},  // 日本語
};

}  // namespace viewer
