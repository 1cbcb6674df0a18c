#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/RawDevice.h"
#include "platform/ZeroedArea.h"

// The staging areas, the job's work buffer and the sound rings rely on an area reading as zeros in
// full, and the work buffer on its alignment for transfers that bypass the page cache.
TEST(ZeroedAreaTest, ReadsAsZerosInFullIsAlignedAndKeepsWhatIsWritten) {
  const size_t size = 3 * 1024 * 1024 + 5;
  platform::ZeroedArea area = platform::ZeroedArea::Allocate(size);
  ASSERT_TRUE(area);
  EXPECT_EQ(area.size(), size);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(area.get()) % platform::kDirectAlignment, 0u);
  EXPECT_TRUE(std::all_of(area.get(), area.get() + size, [](uint8_t b) { return b == 0; }));
  area.get()[0] = 0x5A;
  area.get()[size - 1] = 0xA5;
  EXPECT_EQ(area.get()[0], 0x5A);
  EXPECT_EQ(area.get()[size - 1], 0xA5);
  EXPECT_EQ(area.get()[size / 2], 0);
}

TEST(ZeroedAreaTest, AnEmptyAreaHasAnAddressAndOwnershipMovesWhole) {
  platform::ZeroedArea none = platform::ZeroedArea::Allocate(0), other = platform::ZeroedArea::Allocate(0);
  ASSERT_TRUE(none);
  ASSERT_TRUE(other);
  EXPECT_EQ(none.size(), 0u);
  EXPECT_NE(none.get(), other.get());

  platform::ZeroedArea a = platform::ZeroedArea::Allocate(4096);
  uint8_t* const bytes = a.get();
  bytes[7] = 7;
  platform::ZeroedArea b(std::move(a));
  EXPECT_FALSE(a);
  EXPECT_EQ(a.size(), 0u);
  EXPECT_EQ(b.get(), bytes);
  EXPECT_EQ(b.size(), 4096u);
  EXPECT_EQ(b.get()[7], 7);
  b = std::move(other);  // the old memory goes, the moved one stays
  EXPECT_EQ(b.size(), 0u);
  EXPECT_FALSE(other);
  b.reset();
  EXPECT_FALSE(b);
  EXPECT_EQ(b.size(), 0u);
}
