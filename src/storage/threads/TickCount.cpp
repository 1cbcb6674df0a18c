/*
 * Scales the steady millisecond clock by 1000000, widened to 64 bits before the multiplication.
 */
#include "storage/threads/TickCount.h"

#include "platform/Clock.h"

int64_t GetTickCountNs() { return static_cast<int64_t>(platform::SteadyMilliseconds()) * 1000000; }
