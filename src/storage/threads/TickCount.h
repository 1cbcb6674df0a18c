// The player's clock: the steady millisecond clock in nanoseconds. 64-bit, so it never wraps.
#pragma once

#include <cstdint>

int64_t GetTickCountNs();
