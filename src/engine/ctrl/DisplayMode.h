// The controller's display modes, as PZ_SetDisplayMode takes them: which cameras the views show.
#pragma once

#include <cstdint>

constexpr uint32_t kDisplayBoth = 0;
constexpr uint32_t kDisplayFirst = 1;
constexpr uint32_t kDisplaySecond = 2;
