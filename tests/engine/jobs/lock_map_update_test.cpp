#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "engine/jobs/LockMapUpdate.h"

// Only the high byte of the slot's word changes, and only as a whole when it carries a lock flag.
TEST(LockMapUpdate, ClearsTheHighByteOfALockedSlotOnly) {
  struct Case {
    uint8_t high, expected;
  };
  const Case cases[] = {
      {0x00, 0x00}, {0x01, 0x01}, {0x02, 0x00}, {0x08, 0x00}, {0x0A, 0x00},
      {0x8A, 0x00},  // the other bits go with the lock, not 0x80
      {0x80, 0x80}, {0xF5, 0xF5}, {0xFF, 0x00},
  };
  for (const uint8_t slot : {uint8_t{0}, uint8_t{7}, uint8_t{255}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "slot " << int(slot) << " high 0x" << std::hex << int(c.high));
      std::array<uint8_t, 512> sector;
      for (size_t i = 0; i < sector.size(); ++i) sector[i] = static_cast<uint8_t>(0xA0 + i);
      sector[2 * slot + 1] = c.high;
      std::array<uint8_t, 512> expected = sector;
      expected[2 * slot + 1] = c.expected;
      ApplyLockMapUpdate(sector.data(), slot);
      EXPECT_EQ(sector, expected);  // the low byte and every other slot stay
    }
  }
}
