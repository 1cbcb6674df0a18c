#include <gtest/gtest.h>

#include <thread>

#include "engine/queue/CFpsCtrl.h"
#include "platform/Clock.h"

namespace {

TEST(FpsCtrlTest, TheDueTimeAdvancesByEachFrameAndALateFrameDoesNotWait) {
  platform::ManualClock clock(50000);
  platform::ScopedClock scoped(clock.Source());
  CFpsCtrl pacer(30.0);
  EXPECT_NEAR(pacer.Period(), 33.333, 0.001);
  EXPECT_EQ(pacer.Wait(0), 0);  // the first frame anchors the due time to the clock
  EXPECT_DOUBLE_EQ(pacer.Due(), 50000.0);
  clock.Advance(100);
  EXPECT_EQ(pacer.Wait(1.0), -99);  // due at 50001, the clock stands at 50100
  EXPECT_DOUBLE_EQ(pacer.Due(), 50001.0);
  clock.Advance(1);
  EXPECT_EQ(pacer.Wait(100.5), 0);  // 50101.5 against 50101: not more than 1 ms away
}

TEST(FpsCtrlTest, ANewFrameRateEndsAWaitEarly) {
  platform::ManualClock clock(0);
  platform::ScopedClock scoped(clock.Source());
  CFpsCtrl pacer(30.0);
  pacer.Wait(0);
  int waited = 0;
  std::thread frame([&] { waited = pacer.Wait(600000.0); });  // ten minutes, unless the rate changes
  pacer.SetFps(25.0);
  frame.join();
  EXPECT_EQ(waited, 600000);
  EXPECT_DOUBLE_EQ(pacer.Period(), 40.0);
}

}  // namespace
