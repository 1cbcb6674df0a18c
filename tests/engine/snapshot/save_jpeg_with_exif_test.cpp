/*
 * Tags small JPEG files in a temporary folder with SaveJpegWithExif and reads the result back by
 * three routes: the raw bytes, the decoded picture and the tags from snaptest::ExifTags. The
 * refusal tests compare the bytes before and after, since a failed call must leave the file as it
 * was and no second file beside it. Expected dates depend on the process time zone, so the tests
 * that read a date set one with ScopedTimeZone first.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/queue/Frame.h"
#include "engine/snapshot/JpegSegments.h"
#include "engine/snapshot/SaveJPEGWithGPS.h"
#include "engine/snapshot/SaveJpegWithExif.h"
#include "engine/snapshot/SnapshotChecks.h"
#include "engine/video/JpegSamples.h"
#include "fixtures/MjpegFrame.h"
#include "fixtures/OrdinaryUser.h"
#include "fixtures/TempDir.h"
#include "platform/TimeZone.h"

namespace {

// Counts 0 when the head segments cannot be parsed, so a test that expects 1 also fails on a file
// with a broken head.
size_t ExifSegments(const std::vector<uint8_t>& jpeg) {
  size_t n = 0;
  if (const auto head = JpegHeadSegments(jpeg.data(), jpeg.size()))
    for (const JpegSegment& s : *head) n += IsExifSegment(jpeg.data(), s) ? 1 : 0;
  return n;
}

// Directory order is unspecified and the names are not sorted here; the tests compare them with
// lists of one name.
std::vector<std::string> FilesIn(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  return names;
}

}  // namespace

TEST(SaveJpegWithExifTest, ExiftoolReadsBackTheDateAndTheFixInEitherUnit) {
  // POSIX zone strings count west as positive, so JST-9 is nine hours ahead of UTC: 1709999128 is
  // 15:45:28 UTC on 9 March and is expected as 00:45:28 on the 10th.
  platform::ScopedTimeZone zone("JST-9");
  struct Case {
    SnapshotExifInfo info;
    int unit;
    const char* latRef;
    const char* lonRef;
    // as the cut degrees, minutes and seconds give them back: 139.7, a hair below 139 deg 42 min in
    // binary, is 139 deg 42 min, and 49.2683 (16.098') keeps its cut 5.88 seconds as 5
    double latitude, longitude;
    // Speed goes in as km/h and comes out in the chosen unit, rounded to tenths: 88.88 gives 88.9,
    // and 100 km/h is 62.137 mph, so 62.1.
    const char* speedRef;
    double speed;
    const char* date;
  } cases[] = {
      {{1709999128, -33.5, -70.25, 12.6, 88.88, 270.4}, 0, "S", "W", -33.5, -70.25, "K", 88.9, "2024:03:10 00:45:28"},
      {{1700000000, 35.6, 139.7, 0, 100, 0}, kSpeedUnitMph, "N", "E", 35.6, 139.7, "M", 62.1, "2023:11:15 07:13:20"},
      {{1700000000, 49.2683, 8.4083333333, 0, 0, 0}, 0, "N", "E", 49 + 16 / 60.0 + 5 / 3600.0, 8 + 24 / 60.0 + 30 / 3600.0, "K", 0, "2023:11:15 07:13:20"},
  };
  for (const Case& c : cases) {
    fixtures::TempDir dir;
    const std::string path = dir.File("shot.jpg");
    const std::vector<uint8_t> original = fixtures::MakeJpegFrame(320, 240, 5);
    ASSERT_TRUE(jpegtest::WriteFile(path, original));
    ASSERT_TRUE(SaveJpegWithExif(&c.info, path, c.unit));

    EXPECT_TRUE(snaptest::JpegInfoAccepts(path));
    const auto tags = snaptest::ExifTags(path);
    EXPECT_EQ(tags.value("DateTimeOriginal", ""), c.date);
    EXPECT_EQ(tags.value("GPSLatitudeRef", ""), c.latRef);
    EXPECT_EQ(tags.value("GPSLongitudeRef", ""), c.lonRef);
    EXPECT_NEAR(tags.value("GPSLatitude", 0.0), c.latitude, 1e-6);
    EXPECT_NEAR(tags.value("GPSLongitude", 0.0), c.longitude, 1e-6);
    EXPECT_EQ(tags.value("GPSSpeedRef", ""), c.speedRef);
    EXPECT_NEAR(tags.value("GPSSpeed", 0.0), c.speed, 1e-9);
    // Altitude and direction are rounded to whole numbers, 12.6 to 13 and 270.4 to 270. The
    // default of -1 makes a missing tag fail even where 0 is expected.
    EXPECT_NEAR(tags.value("GPSAltitude", -1.0), std::floor(c.info.altitude + 0.5), 1e-9);
    EXPECT_NEAR(tags.value("GPSImgDirection", -1.0), std::floor(c.info.course + 0.5), 1e-9);
    EXPECT_EQ(tags.value("GPSImgDirectionRef", ""), "T");

    // The picture itself is not encoded again.
    const std::vector<uint8_t> tagged = jpegtest::ReadBytes(path);
    EXPECT_EQ(ExifSegments(tagged), 1u);
    const auto before = jpegtest::DecodeRgb(original), after = jpegtest::DecodeRgb(tagged);
    EXPECT_EQ(before.rgb, after.rgb);
    // One name in the folder means that no working file stays behind beside the picture.
    EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"shot.jpg"});
  }
}

TEST(SaveJpegWithExifTest, TheFrameFilesOwnBlockGivesWayToTheNewOne) {
  platform::ScopedTimeZone zone("UTC");
  fixtures::TempDir dir;
  std::vector<uint8_t> jpeg = fixtures::MakeJpegFrame(160, 120, 2);
  _frame_t frame;
  frame.fdata = jpeg.data();
  frame.fsize = static_cast<uint32_t>(jpeg.size());
  frame.latitude = 10;
  frame.longitude = 20;
  frame.speed = 30;
  const std::string path = dir.File("gps.jpg");
  // Gives the file an Exif block with 10, 20 and 30, values that differ from those of info, so a
  // leftover of it would show in the tags.
  ASSERT_EQ(SaveJPEGWithGPS(&frame, path), 0);
  // 86400 seconds are exactly one day after the epoch, hence midnight of 2 January 1970 in UTC.
  const SnapshotExifInfo info{86400, -1.5, -2.5, 0, 40, 90};
  ASSERT_TRUE(SaveJpegWithExif(&info, path, 0));
  const std::vector<uint8_t> tagged = jpegtest::ReadBytes(path);
  EXPECT_EQ(ExifSegments(tagged), 1u);
  const auto tags = snaptest::ExifTags(path);
  EXPECT_NEAR(tags.value("GPSLatitude", 0.0), -1.5, 1e-9);
  EXPECT_NEAR(tags.value("GPSLongitude", 0.0), -2.5, 1e-9);
  EXPECT_NEAR(tags.value("GPSSpeed", 0.0), 40, 1e-9);
  EXPECT_EQ(tags.value("DateTimeOriginal", ""), "1970:01:02 00:00:00");
  EXPECT_TRUE(snaptest::JpegInfoAccepts(path));
}

TEST(SaveJpegWithExifTest, AFileItCannotUseStaysAsItWas) {
  fixtures::TempDir dir;
  const SnapshotExifInfo info{0, 1, 1, 0, 0, 0};
  const std::vector<uint8_t> good = fixtures::MakeJpegFrame(64, 48, 1);
  // The inputs fail at different stages: no SOI marker at the start, a head cut off after 100
  // bytes, and a head that reaches SOS at once with no picture data behind it.
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"not a JPEG", {'h', 'e', 'l', 'l', 'o'}},
      {"segments cut short", std::vector<uint8_t>(good.begin(), good.begin() + 100)},
      {"no picture after its segments", {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x02}},
  };
  for (const Case& c : cases) {
    const std::string path = dir.File("bad.jpg");
    ASSERT_TRUE(jpegtest::WriteFile(path, c.bytes));
    EXPECT_FALSE(SaveJpegWithExif(&info, path, 0)) << c.what;
    EXPECT_EQ(jpegtest::ReadBytes(path), c.bytes) << c.what;
  }
  EXPECT_FALSE(SaveJpegWithExif(&info, dir.File("missing.jpg"), 0));
  EXPECT_FALSE(std::filesystem::exists(dir.File("missing.jpg")));
  EXPECT_FALSE(SaveJpegWithExif(nullptr, dir.File("bad.jpg"), 0));
  EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"bad.jpg"});
}

TEST(SaveJpegWithExifTest, InAFolderThatCannotBeWrittenNothingChanges) {
  fixtures::TempDir dir;
  const std::string folder = dir.File("readonly");
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  const std::string path = folder + "/shot.jpg";
  const std::vector<uint8_t> jpeg = fixtures::MakeJpegFrame(64, 48, 1);
  ASSERT_TRUE(jpegtest::WriteFile(path, jpeg));
  // The file itself is writable for everyone, so the refusal expected below must come from the
  // folder, where no new entry can be made.
  ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
  ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
  // The other user must be able to pass through the parent folder to reach the file; otherwise the
  // call would fail for that reason instead.
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
  const SnapshotExifInfo info{0, 1, 1, 0, 0, 0};
  // Root is not held back by permission bits, so the call is made as an ordinary user.
  EXPECT_TRUE(fixtures::AsOrdinaryUser([&] { return !SaveJpegWithExif(&info, path, 0); }));
  EXPECT_EQ(jpegtest::ReadBytes(path), jpeg);
  EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"shot.jpg"});
  // Removing the file needs write permission on its folder, so this is given back before the
  // temporary folder goes away.
  ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
}
