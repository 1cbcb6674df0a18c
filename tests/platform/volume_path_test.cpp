/*
 * Checks that a volume path is the device prefix, one letter and a colon with nothing more; the
 * letter comes back in upper case, so e gives E.
 */
#include "platform/VolumePath.h"

#include <gtest/gtest.h>

TEST(VolumePath, FormAndLetter) {
  EXPECT_EQ(platform::VolumePathOf('D'), "\\\\.\\D:");
  struct Case {
    const char* path;
    char letter;  // 0: not a volume path
  };
  const Case cases[] = {
      {"\\\\.\\D:", 'D'}, {"\\\\.\\e:", 'E'}, {"D:", 0},          {"\\\\.\\DE:", 0}, {"\\\\.\\D", 0},
      {"\\\\.\\1:", 0},   {"", 0},            {"//./D:", 0},      {"\\\\?\\D:", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::optional<char> letter = platform::VolumePathLetter(c.path);
    // A path without a letter reads as 0, the table's mark for a refusal.
    EXPECT_EQ(letter.value_or(0), c.letter);
  }
  platform::RawDevice volume;
  EXPECT_FALSE(platform::OpenVolumePath("D:", volume));
}
