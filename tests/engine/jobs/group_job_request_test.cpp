#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/jobs/GroupJobRequest.h"

// The record as the windows lay it out: four 32-bit words, then 304 UTF-16 code units.
TEST(GroupJobRequest, LayoutOfTheRecord) {
  GroupJobRequest r;
  r.dirIndex = 0x11223344;
  r.row = 0;
  r.first = 7;
  r.count = -2;
  ASSERT_TRUE(SetRequestPath(r, "/b/G\u00e9"));
  uint8_t bytes[624];
  std::memcpy(bytes, &r, sizeof r);
  const uint8_t head[] = {0x44, 0x33, 0x22, 0x11, 0, 0, 0, 0, 7, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF,
                          '/', 0, 'b', 0, '/', 0, 'G', 0, 0xE9, 0, 0, 0};
  EXPECT_EQ(0, std::memcmp(bytes, head, sizeof head));
  for (size_t i = sizeof head; i < sizeof bytes; ++i) ASSERT_EQ(bytes[i], 0) << i;
}

// A path is stored whole or not at all: one longer than 303 code units would name another file.
TEST(GroupJobRequest, PathsAreStoredWholeOrRefused) {
  GroupJobRequest r;
  EXPECT_FALSE(HasRequestPath(r));
  ASSERT_TRUE(SetRequestPath(r, "/old"));

  const std::string longest(kRequestPathMax, 'a');
  struct Case {
    std::string path;
    bool stored;
  };
  const Case cases[] = {
      {longest, true},
      {longest + "a", false},
      {std::string(kRequestPathMax - 2, 'a') + "\U0001F600", true},   // a surrogate pair is two units
      {std::string(kRequestPathMax - 1, 'a') + "\U0001F600", false},
      {"/x/\xC3", false},                                               // malformed UTF-8
      {std::string("/x\0y", 4), false},                                 // a NUL would end it early
      {"/\u65e5\u672c/G2026-03-14-09-30-00", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.size());
    GroupJobRequest q;
    ASSERT_TRUE(SetRequestPath(q, "/old"));
    EXPECT_EQ(SetRequestPath(q, c.path), c.stored);
    EXPECT_EQ(RequestPath(q), c.stored ? c.path : "/old");
    EXPECT_EQ(q.path[kRequestPathMax], u'\0');
  }
  // a shorter path leaves nothing of a longer one behind
  ASSERT_TRUE(SetRequestPath(r, longest));
  ASSERT_TRUE(SetRequestPath(r, "/b"));
  for (size_t i = 2; i < kRequestPathUnits; ++i) ASSERT_EQ(r.path[i], u'\0') << i;
}
