/*
 * Checks how a raw G-sensor axis is scaled by its gain, then how a whole buffer is loaded with one
 * gain per axis. In these cases the factor is 1 + gain / 20, the result is cut towards zero, and
 * it is held within -1024 to 1024 even at gain 0.
 */
#include "engine/sidedata/GSensorData.h"

#include <gtest/gtest.h>

#include "FakeRecorderData.h"
#include "fixtures/Bytes.h"

TEST(GSensorData, GainScalingWithItsLimits) {
  struct Case {
    int16_t raw;
    uint8_t gain;
    int16_t scaled;
  };
  // 74 at gain 255 gives 74 * 13.75 = 1017.5, cut to 1017; -700 at gain 10 gives -1050, limited to
  // -1024.
  const Case cases[] = {{600, 20, 1024},  {-700, 10, -1024}, {3, 1, 3},      {-3, 1, -3},        {30000, 20, 1024},
                        {100, 0, 100},    {100, 255, 1024},  {74, 255, 1017}, {-32768, 255, -1024}, {512, 20, 1024},
                        {511, 0, 511},    {-1024, 0, -1024}, {-1025, 0, -1024}};
  for (const Case& c : cases)
    EXPECT_EQ(ScaleGSensorAxis(c.raw, c.gain), c.scaled) << c.raw << " gain " << int(c.gain);
}

TEST(GSensorData, SamplesAreScaledPerAxisAndTheHeaderCountsWholeSamples) {
  FakeRecorderData data;
  fixtures::Bytes b;
  b.U16(0).U16(10).U16(20).U16(30).U16(1).U16(static_cast<uint16_t>(-600)).U16(600).U16(3);
  data.gsensor = b.Data();
  data.gsensor.resize(data.gsensor.size() + 5, 0x77);  // a partial sample
  // The first byte gives 21, the full buffer length, but byteSize must come out as 16, two samples
  // of 8 bytes. The last three bytes are the gains for x, y and z.
  data.gsensorHeader = {21, 0, 0, 0, 0, 20, 1};
  const GSensorData got = LoadGSensorSamples(data);
  EXPECT_EQ(got.info.byteSize, 16u);
  EXPECT_EQ(got.info.gain[1], 20);
  ASSERT_EQ(got.samples.size(), 2u);
  EXPECT_EQ(got.samples[0].x, 10);
  EXPECT_EQ(got.samples[0].y, 40);
  EXPECT_EQ(got.samples[0].z, 31);  // 31.5 truncated
  EXPECT_EQ(got.samples[1].time, 1);
  EXPECT_EQ(got.samples[1].x, -600);
  EXPECT_EQ(got.samples[1].y, 1024);
  EXPECT_EQ(data.freed, 1);
}

TEST(GSensorData, NoSamplesGiveSizeZero) {
  FakeRecorderData data;
  const GSensorData got = LoadGSensorSamples(data);
  EXPECT_EQ(got.info.byteSize, 0u);
  EXPECT_TRUE(got.samples.empty());
}
