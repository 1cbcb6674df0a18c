// The arithmetic of the play loop and the reader: the speed table, the ring rule and the reader's
// rate measurement, on worked numbers.
#include <gtest/gtest.h>

#include "engine/player/PacketRing.h"
#include "engine/player/PlayPacing.h"
#include "engine/player/ReadRate.h"

namespace {

TEST(PlayPacingTest, TheSpeedTableGivesEachIndexItsQueueFactorDecimationAndLimits) {
  struct Row {
    int index;
    double factor;
    uint32_t k;
    uint32_t decimation;
    uint32_t dropLimit;
    uint32_t fpsWall30;
  };
  const Row rows[] = {
      {0, 5.0, 1, 0, 1, 6},   {1, 4.0, 1, 0, 1, 7},    {2, 3.0, 1, 0, 1, 10},
      {3, 2.0, 1, 0, 1, 15},  {4, 1.0, 1, 0, 2, 30},   {5, 0.5, 2, 1, 3, 60},
      {6, 0.33, 3, 2, 4, 90}, {7, 0.25, 4, 3, 5, 120}, {8, 0.2, 5, 4, 6, 150},
  };
  for (const Row& r : rows) {
    const double f = SpeedFactor(r.index);
    EXPECT_DOUBLE_EQ(f, r.factor) << r.index;
    EXPECT_EQ(QueueFactor(r.index), r.k) << r.index;
    EXPECT_EQ(Decimation(f), r.decimation) << r.index;  // 1 / 0.2 is 5, not 4
    EXPECT_EQ(DropLimit(f), r.dropLimit) << r.index;
    EXPECT_EQ(FpsWall(30, f), r.fpsWall30) << r.index;
  }
  // a slow speed of a low frame rate: never 0
  EXPECT_EQ(FpsWall(4, 5.0), 1u);
  EXPECT_EQ(FpsWall(0, 1.0), 1u);
}

TEST(PlayPacingTest, FramesAreDueAtTheStretchedTimeAndLateOnesCountWholePeriods) {
  const int64_t period = 33333000;  // 30 frames a second, as an AVI file holds it
  EXPECT_EQ(Stretch(90 * period, 1.0), 90 * period);
  EXPECT_EQ(Stretch(90 * period, 5.0), 450 * period);
  EXPECT_EQ(Stretch(90 * period, 0.33), 989990100);
  EXPECT_EQ(Stretch(100, 0.2), 20);

  struct Late {
    int64_t wait;
    double f;
    uint32_t frames;
  };
  const Late cases[] = {
      {0, 1.0, 0},
      {1000, 1.0, 0},
      {-period + 1, 1.0, 0},
      {-period, 1.0, 1},
      {-5 * period, 1.0, 5},  // the loop then passes over at most 2: DropLimit(1)
      {-5 * Stretch(period, 0.2), 0.2, 5},
      {-period, 0.2, 5},
      {-period, 5.0, 0},
  };
  for (const Late& c : cases) EXPECT_EQ(LateFrames(c.wait, period, c.f), c.frames) << c.wait << " at " << c.f;
  EXPECT_EQ(std::min(LateFrames(-5 * period, period, 1.0), DropLimit(1.0)), 2u);
  EXPECT_EQ(std::min(LateFrames(-9 * Stretch(period, 0.2), period, 0.2), DropLimit(0.2)), 6u);
  // a frame period of 0 never divides
  EXPECT_EQ(LateFrames(-10, 0, 1.0), 10u);
}

TEST(PlayPacingTest, AudioWaitsWhenTooFarAheadAndOnlyADriftBeyond300MsReSeeks) {
  EXPECT_TRUE(AudioTooFarAhead(2600000000, 1.0));
  EXPECT_TRUE(AudioTooFarAhead(2500000000, 1.0));
  EXPECT_FALSE(AudioTooFarAhead(2400000000, 1.0));
  EXPECT_TRUE(AudioTooFarAhead(1300000000, 0.5));
  EXPECT_FALSE(AudioTooFarAhead(-5000000000, 1.0));

  EXPECT_EQ(AudioLeadMs(1999999999, 1.0), 1999);
  EXPECT_EQ(AudioLeadMs(1000000000, 0.5), 2000);  // in the speed's milliseconds

  struct Drift {
    uint32_t queued;
    int64_t lead;
    int32_t drift;
    bool seek;
  };
  const Drift cases[] = {
      {2000, 2000, 0, false},   {1701, 2000, -299, false}, {1700, 2000, -300, false},
      {1699, 2000, -301, true}, {2300, 2000, 300, false},  {2301, 2000, 301, true},
      {0, -5, 5, false},        {0, 4000, -4000, true},
  };
  for (const Drift& c : cases) {
    EXPECT_EQ(AudioDriftMs(c.queued, c.lead), c.drift) << c.queued << " - " << c.lead;
    EXPECT_EQ(DriftNeedsSeek(AudioDriftMs(c.queued, c.lead)), c.seek) << c.queued << " - " << c.lead;
  }
}

TEST(PacketRingTest, AReadGoesOnlyWhereTheReserveIsFreeAndTheWriterWrapsNearTheEnd) {
  PacketRing ring(100, 10);
  uint8_t* b = ring.Begin();
  struct Room {
    int read, write;
    bool room;
  };
  const Room cases[] = {
      {0, 0, true},   {0, 50, true},  {50, 50, true},  // the reader is at or behind the writer
      {61, 50, true},                                  // more than the reserve ahead
      {60, 50, false}, {55, 50, false},                // not more than the reserve
  };
  for (const Room& c : cases) {
    ring.SetRead(b + c.read);
    ring.SetWrite(b + c.write);
    EXPECT_EQ(ring.HasRoom(), c.room) << "read " << c.read << " write " << c.write;
  }
  ring.SetWrite(b + 89);
  EXPECT_FALSE(ring.MustWrap());
  ring.SetWrite(b + 90);
  EXPECT_TRUE(ring.MustWrap());  // write + reserve reaches the end
  ring.SetRead(b + 9);
  EXPECT_FALSE(ring.CanWrap());  // the play thread still takes the first reserve's data
  ring.SetRead(b + 10);
  EXPECT_TRUE(ring.CanWrap());
  ring.WrapWrite();
  EXPECT_EQ(ring.Write(), b);
  EXPECT_FALSE(ring.HasRoom());  // 10 ahead: not more than the reserve
  ring.Reset();
  EXPECT_EQ(ring.Read(), b);
  EXPECT_EQ(ring.Write(), b);

  EXPECT_THROW(PacketRing(29, 10), std::invalid_argument);
  PacketRing smallest(30, 10);
  EXPECT_THROW(PacketRing(size_t{1} << 50, 10), std::bad_alloc);
}

TEST(ReadRateTest, TheReaderPassesOverFramesWhenItReadsTooSlowly) {
  struct Case {
    const char* what;
    uint32_t fps;
    uint32_t fill;  // all slots before the measurement
    uint32_t frames, ms, queued, fpsWall;
    uint32_t average, perRead, every;
  };
  const Case cases[] = {
      // (19 x 30 + 29) / 20 = 29; 10 s queued: est 29 < 30: one frame in 30
      {"just too slow, queue full", 30, 30, 30, 1001, 300, 30, 29, 0, 30},
      // 18 in 1.5 s = 12: average 29; nothing queued: est 29 - 10 = 19: one in 30 / 11 = 2
      {"slow, queue empty", 30, 30, 18, 1500, 0, 30, 29, 0, 2},
      // every slot 5: est 5 - 10 becomes 10 < 15: read one, pass over 30 / 10 + 1 = 4
      {"starving", 30, 5, 5, 1000 + 1, 0, 30, 4, 4, 0},
      // 4 s queued lowers the average of 30 by 6: est 24: one in 30 / 6 = 5
      {"four seconds queued", 30, 30, 31, 1001, 120, 30, 30, 0, 5},
      // 20 frames a second: the floor of 10 is half the rate: never a skip before each read
      {"low rate", 20, 0, 0, 2000, 0, 20, 0, 0, 2},
      {"fast enough", 30, 30, 90, 2000, 300, 30, 30, 0, 0},
      {"no frame rate", 0, 0, 0, 2000, 0, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    ReadRate rate;
    rate.Fill(c.fill);
    const ReadRate::Skips s = rate.Measure(c.frames, c.ms, c.queued, c.fpsWall, c.fps);
    EXPECT_EQ(rate.Average(), c.average) << c.what;
    EXPECT_EQ(s.perRead, c.perRead) << c.what;
    EXPECT_EQ(s.every, c.every) << c.what;
  }
}

TEST(ReadRateTest, MeasurementsFillTheSlotsInTurn) {
  ReadRate rate;
  rate.Fill(30);
  for (int i = 0; i < ReadRate::kSlots; ++i) rate.Measure(10, 1000 + 1, 0, 30, 30);  // 9 a second
  EXPECT_EQ(rate.Average(), 9u);
  rate.RestartCursor();
  rate.Measure(200, 2000, 0, 30, 30);  // 100 a second into slot 1
  EXPECT_EQ(rate.Slot(1), 100u);
  EXPECT_EQ(rate.Slot(0), 9u);
  EXPECT_EQ(rate.Average(), (19 * 9 + 100) / 20u);
}

}  // namespace
