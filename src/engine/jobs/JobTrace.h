// The group jobs' diagnostic lines: the engine's trace, bounded to its 512-byte line and appended to
// the diagnostic log when one is open.
#pragma once

#include "platform/Trace.h"

#define JobTrace(...) KRB_TRACE(__VA_ARGS__)
