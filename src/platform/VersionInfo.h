// The program's version, as its version resource carried it.
#pragma once

namespace platform {

constexpr const char* kFileVersion = "1.1.0.0";
constexpr const char* kProductVersion = "1.1.0.0";

}  // namespace platform
