// The owner id: the number that marks a recording as one of this system's. The recording filter keeps
// only recordings whose header carries it, the header chunk of an ordinary recording may stand under
// an id formed from it, and a card recording stores its low 16 bits at file offset 338.
#pragma once

#include <cstdint>

constexpr uint32_t kOwnerId = 0x4B52;
