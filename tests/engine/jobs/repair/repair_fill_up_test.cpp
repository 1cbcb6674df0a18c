#include "engine/jobs/repair/RepairFillUp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

namespace {

// The spread as the rule states it, in plain double arithmetic: each slot takes the current source;
// the source moves on once the running mark is beyond it, otherwise the mark grows by count / missing.
std::vector<uint32_t> ReferenceSources(uint32_t count, uint32_t fps) {
  const double step = static_cast<double>(count) / (fps - count);
  double mark = 0.0;
  uint32_t source = 0;
  std::vector<uint32_t> sources;
  for (uint32_t slot = 0; slot < fps; ++slot) {
    sources.push_back(source);
    if (source + 1 < mark) ++source;
    else mark += step;
  }
  return sources;
}

TEST(RepairFillUp, EveryRateAndCountAgreesWithThePlainDoubleRule) {
  for (uint32_t fps = 1; fps <= kFillUpMaxFps; ++fps) {
    for (uint32_t count = 0; count <= fps; ++count) {
      SCOPED_TRACE(testing::Message() << "fps " << fps << " count " << count);
      const std::vector<uint32_t> got = FillUpSources(count, fps);
      if (fps <= kFillUpAboveFps || count == 0 || count == fps) {
        EXPECT_TRUE(got.empty());
        continue;
      }
      EXPECT_EQ(got, ReferenceSources(count, fps));
      // the second keeps its order, every chunk stays in it, and only existing chunks are named
      EXPECT_TRUE(std::is_sorted(got.begin(), got.end()));
      EXPECT_EQ(got.front(), 0u);
      EXPECT_EQ(got.back(), count - 1);
    }
  }
}

TEST(RepairFillUp, TwentyFiveChunksAtThirtyRepeatFiveSpreadEvenly) {
  std::map<uint32_t, int> uses;
  for (uint32_t s : FillUpSources(25, 30)) ++uses[s];
  std::vector<uint32_t> twice;
  for (const auto& [source, n] : uses)
    if (n == 2) twice.push_back(source);
  EXPECT_EQ(uses.size(), 25u);
  EXPECT_EQ(twice, (std::vector<uint32_t>{0, 4, 9, 14, 19}));
}

TEST(RepairFillUp, RatesThePendingListCannotHoldAreNotFilled) {
  EXPECT_TRUE(FillUpApplies(62, 63));
  EXPECT_FALSE(FillUpApplies(30, 64));
  EXPECT_FALSE(FillUpApplies(1, 255));
  EXPECT_TRUE(FillUpSources(10, 64).empty());
}

}  // namespace
