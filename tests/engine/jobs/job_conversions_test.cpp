#include <gtest/gtest.h>

#include <cstdint>

#include "engine/jobs/JobConversions.h"
#include "platform/TimeZone.h"

TEST(NmeaToDegrees, HemispheresAndDigits) {
  struct Case {
    uint16_t whole, fraction;
    uint8_t digits;  // the widths of the recorder's fields
    char hemisphere;
    double degrees;
  };
  const double south = 37 + (23 + 0.4567) / 60;
  const Case cases[] = {
      {3723, 4567, 4, 'S', -south},
      {3723, 4567, 4, 'N', south},
      {3723, 4567, 4, 'E', south},
      {3723, 4567, 4, 'W', -south},
      {3723, 4567, 4, '\0', -south},           // anything but N and E counts as south or west
      {12130, 5, 0, 'E', 121 + (30 + 5.0) / 60},  // no digits: the fraction is divided by 1
      {12130, 5, 1, 'E', 121 + 30.5 / 60},
      {0, 0, 2, 'N', 0.0},
      {59, 0, 0, 'N', 59.0 / 60},               // minutes only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.whole << " " << c.fraction << " " << int(c.digits) << " " << c.hemisphere);
    EXPECT_DOUBLE_EQ(NmeaToDegrees(c.whole, c.fraction, c.digits, c.hemisphere), c.degrees);
  }
  EXPECT_NEAR(NmeaToDegrees(3723, 4567, 4, 'S'), -37.390945, 5e-7);
}

// The recorder's dates are local time: the same six bytes are different instants in different zones.
TEST(RecDateToTime, NamesLocalTime) {
  const uint8_t date[6] = {24, 1, 15, 8, 30, 0};
  constexpr int64_t kUtc = 1705307400;  // 2024-01-15 08:30:00 UTC
  {
    platform::ScopedTimeZone zone("UTC");
    EXPECT_EQ(RecDateToTime(date), kUtc);
  }
  {
    platform::ScopedTimeZone zone("Asia/Tokyo");
    EXPECT_EQ(RecDateToTime(date), kUtc - 9 * 3600);
  }
  {
    // the C runtime decides daylight saving: New York is five hours behind UTC in winter, four in summer
    platform::ScopedTimeZone zone("America/New_York");
    EXPECT_EQ(RecDateToTime(date), kUtc + 5 * 3600);
    const uint8_t july[6] = {24, 7, 15, 8, 30, 0};
    EXPECT_EQ(RecDateToTime(july), 1721032200 + 4 * 3600);  // 2024-07-15 08:30:00 UTC + 4 h
  }
}
