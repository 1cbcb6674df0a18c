/*
 * Packs raw fixes into 32-byte records, parses and converts them, and compares the result with
 * degrees and km/h worked out by hand. The status character decides how the coordinates are read,
 * whether the speed needs converting, and which use keeps the record. The last test sends a whole
 * buffer through FakeRecorderData to cover order, filtering and release.
 */
#include "engine/sidedata/GpsFix.h"

#include <gtest/gtest.h>

#include "FakeRecorderData.h"
#include "fixtures/Bytes.h"

namespace {

// Each number is split into a whole part, a fraction and the fraction's count of decimal places:
// speed 10, 5, 1 means 10.5, and latitude 37, 39085, 5 means 37.39085.
struct Raw {
  char status;
  uint16_t latWhole, latFraction;
  uint8_t latDigits;
  char latH;
  uint16_t lonWhole, lonFraction;
  uint8_t lonDigits;
  char lonH;
  uint16_t speedWhole;
  uint8_t speedFraction, speedDigits;
  uint16_t course;
};

// The order and widths must match what GpsRawRecord::Parse reads; the fields take 21 bytes and the
// zeros fill the record to 32.
std::vector<uint8_t> Record(uint16_t frame, const Raw& r) {
  fixtures::Bytes b;
  b.U16(frame).U8(static_cast<uint8_t>(r.status)).U16(r.latWhole).U16(r.latFraction).U8(r.latDigits);
  b.U8(static_cast<uint8_t>(r.latH)).U16(r.lonWhole).U16(r.lonFraction).U8(r.lonDigits).U8(static_cast<uint8_t>(r.lonH));
  b.U16(r.speedWhole).U8(r.speedFraction).U8(r.speedDigits).U16(r.course).Zeros(11);
  return b.Data();
}

// The byte vector is gone when this returns, so the parsed record must hold values, not pointers
// into it.
GpsRawRecord Parsed(uint16_t frame, const Raw& r) { return GpsRawRecord::Parse(Record(frame, r).data()); }

// 3723 is 37 degrees and 23 minutes, and 4512 with 4 places adds .4512 minutes: 23.4512 / 60 =
// 0.390853, so about 37.390853 degrees.
constexpr double kA = 37 + 23.4512 / 60;  // W 3723, F 4512, D 4

}  // namespace

TEST(GpsFix, StatusCharactersAndCoordinateForms) {
  struct Case {
    const char* what;
    Raw raw;
    double lat, lon, speed;
  };
  // The forms default to opposite hemispheres. In the A rows only a capital N or E gives a
  // positive value, so 'n' and 'e' come out negative; in the B rows only a capital S or W gives a
  // negative one, so 's' and 'x' stay positive.
  const Case cases[] = {
      {"A: minutes, knots", {'A', 3723, 4512, 4, 'N', 12200, 0, 1, 'E', 10, 5, 1, 90}, kA, 122.0, 10.5 * 1.852},
      {"A south", {'A', 3723, 4512, 4, 'S', 12200, 0, 1, 'W', 10, 5, 1, 90}, -kA, -122.0, 19.446},
      {"A lower-case n is not north", {'A', 3723, 4512, 4, 'n', 12200, 0, 1, 'e', 0, 0, 0, 0}, -kA, -122.0, 0},
      {"C: minutes, km/h", {'C', 3723, 4512, 4, 'N', 12200, 0, 1, 'E', 10, 5, 1, 0}, kA, 122.0, 10.5},
      {"B: decimal south", {'B', 37, 39085, 5, 'S', 122, 5, 1, 'W', 10, 5, 1, 0}, -37.39085, -122.5, 10.5},
      {"B: decimal north", {'B', 37, 39085, 5, 'N', 122, 5, 1, 'E', 0, 0, 0, 0}, 37.39085, 122.5, 0},
      {"B: lower-case s is not south", {'B', 37, 39085, 5, 's', 122, 5, 1, 'x', 0, 0, 0, 0}, 37.39085, 122.5, 0},
  };
  for (const Case& c : cases) {
    const auto fix = ConvertGpsRecord(Parsed(33, c.raw), GpsUse::Playing);
    ASSERT_TRUE(fix) << c.what;
    EXPECT_EQ(fix->time, 33u) << c.what;
    EXPECT_EQ(fix->valid, 1) << c.what;
    EXPECT_NEAR(fix->latitude, c.lat, 1e-9) << c.what;
    EXPECT_NEAR(fix->longitude, c.lon, 1e-9) << c.what;
    EXPECT_NEAR(fix->speed, c.speed, 1e-9) << c.what;
  }
  EXPECT_EQ(ConvertGpsRecord(Parsed(0, {'A', 0, 0, 0, 'N', 0, 0, 0, 'E', 0, 0, 0, 271}), GpsUse::Track)->course, 271.0);
}

TEST(GpsFix, WhatEachUseKeeps) {
  const Raw base{'A', 3723, 4512, 4, 'N', 12200, 0, 1, 'E', 0, 0, 0, 0};
  struct Case {
    char status;
    bool playing, track;
    uint8_t valid;
  };
  // V is kept for playing but marked invalid, while the track drops it along with C. Where playing
  // is false, the last column is not checked.
  const Case cases[] = {{'A', true, true, 1}, {'C', true, false, 1}, {'B', true, true, 1},
                        {'V', true, false, 0}, {'X', false, false, 0}, {'a', false, false, 0}};
  for (const Case& c : cases) {
    Raw r = base;
    r.status = c.status;
    const auto playing = ConvertGpsRecord(Parsed(1, r), GpsUse::Playing);
    EXPECT_EQ(playing.has_value(), c.playing) << c.status;
    EXPECT_EQ(ConvertGpsRecord(Parsed(1, r), GpsUse::Track).has_value(), c.track) << c.status;
    if (playing) {
      EXPECT_EQ(playing->valid, c.valid) << c.status;
    }
  }
}

TEST(GpsFix, RecordsAreReadInFileOrderAndAPartialOneIsIgnored) {
  FakeRecorderData data;
  const Raw a{'A', 3723, 4512, 4, 'N', 12200, 0, 1, 'E', 0, 0, 0, 0};
  Raw v = a;
  v.status = 'V';
  for (const auto& rec : {Record(10, a), Record(20, v), Record(30, a)}) data.gps.insert(data.gps.end(), rec.begin(), rec.end());
  // 3 * 32 + 20 = 116 bytes hold three whole records; the 20 left over must not become a fourth.
  data.gps.resize(data.gps.size() + 20, 0);
  std::vector<_GpsValEntry> playing, track;
  AppendGpsFixes(data, GpsUse::Playing, &playing);
  AppendGpsFixes(data, GpsUse::Track, &track);
  ASSERT_EQ(playing.size(), 3u);
  EXPECT_EQ(playing[1].valid, 0);
  EXPECT_EQ(playing[1].time, 20u);
  ASSERT_EQ(track.size(), 2u);
  EXPECT_EQ(track[1].time, 30u);
  // One buffer for each of the two reads.
  EXPECT_EQ(data.freed, 2);
}
