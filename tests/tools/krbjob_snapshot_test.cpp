// krbjob snapshot on mkcard's recordings: for each name mode and each kind of frame file (the recorded
// frame, one camera cut out, a field frame doubled) the files it names exist, jpeginfo accepts them
// and exiftool reads back the fix of krbinspect's GPS records for the frame (and, for name mode 0,
// the frame's date and time); hemispheres S and W included.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "fixtures/TempDir.h"
#include "tools/ToolRun.h"

using tools_test::Result;

namespace {

// KRB_TOOLS_DIR is a macro the build has to define. Run puts this path before a tool's name, while
// jpeginfo and exiftool are called by bare name and so have to be on the PATH.
const std::string kTools = KRB_TOOLS_DIR;
// A knot is 1.852 km/h, so a raw speed of 10 knots is compared as 18.52 km/h.
constexpr double kKnotsToKmh = 1.852;

// The quotes keep the shell from splitting a path at blanks; a path that itself holds a single
// quote would end them early.
std::string Quoted(const std::string& path) { return "'" + path + "'"; }

struct Fix {
  double latitude = 0, longitude = 0, speedKmh = 0;
};

// The digit count keeps the leading zeros that the integer alone would lose: fraction 45 with 4
// digits is 0.0045, not 0.45.
double Fraction(const nlohmann::json& part) {
  return part["fraction"].get<double>() / std::pow(10.0, part["digits"].get<int>());
}

// A raw record in degrees: "A" holds degrees and minutes (dddmm.mmmm) and knots, "B" decimal degrees
// and km/h.
double Coordinate(const nlohmann::json& c, char status) {
  // With status "A", whole 12130 and fraction 0.5 are 121 degrees and 30.5 minutes: trunc gives
  // 121, fmod gives 30, and 30.5 / 60 makes it 121.5083. With another status the two parts are
  // simply added.
  const double whole = c["whole"].get<double>(), fraction = Fraction(c);
  const double degrees = status == 'A' ? std::trunc(whole / 100) + (std::fmod(whole, 100) + fraction) / 60 : whole + fraction;
  const std::string hemisphere = c["hemisphere"];
  // South and west become negative, so that one signed number can be compared with the one
  // exiftool prints.
  return hemisphere == "S" || hemisphere == "W" ? -degrees : degrees;
}

// The fix a frame shows: the last record at or before it.
Fix FixOfFrame(const nlohmann::json& records, int frame) {
  // The loop stops at the first record after the frame, so the records must be in ascending frame
  // order. With records at frames 0, 30 and 60, frame 45 takes the one at 30. If no record comes
  // early enough the fix stays all zero, which the test's sign checks then turn into a failure.
  Fix fix;
  for (const auto& r : records) {
    if (r["frame"].get<int>() > frame) break;
    const char status = r["status"].get<std::string>()[0];
    const double speed = r["speed"]["whole"].get<double>() + Fraction(r["speed"]);
    fix = {Coordinate(r["latitude"], status), Coordinate(r["longitude"], status),
           status == 'A' ? speed * kKnotsToKmh : speed};
  }
  return fix;
}

nlohmann::json Tags(const std::string& path) {
  // The -n option makes exiftool print plain numbers instead of formatted degrees, and -j wraps
  // them in an array with one object for the file.
  const Result r = tools_test::RunTool(
      "exiftool -j -n -GPSLatitude -GPSLongitude -GPSSpeed -DateTimeOriginal -ImageWidth -ImageHeight " + Quoted(path),
      fixtures::TempDir());
  // The false argument stops the parser from throwing. Output that is no JSON gives a discarded
  // value, which is no array, so the caller gets an empty object and its own defaults instead of
  // an exception.
  const auto parsed = nlohmann::json::parse(r.out, nullptr, false);
  return parsed.is_array() && !parsed.empty() ? parsed[0] : nlohmann::json::object();
}

bool JpegInfoAccepts(const std::string& path) {
  const Result r = tools_test::RunTool("jpeginfo -c " + Quoted(path), fixtures::TempDir());
  // All three conditions are needed: a file that is called OK but also draws a warning is turned
  // down.
  return r.status == 0 && r.out.find(" OK") != std::string::npos && r.out.find("WARNING") == std::string::npos;
}

class KrbJobSnapshot : public ::testing::Test {
 protected:
  Result Run(const std::string& command) { return tools_test::RunTool(kTools + "/" + command, dir); }

  fixtures::TempDir dir;
};

}  // namespace

TEST_F(KrbJobSnapshot, EachNameModeAndKindOfFrameFileCarriesTheFramesFix) {
  // The three sources cover the three frame layouts: an ordinary frame, two 640 wide cameras side
  // by side, and a field frame of 240 lines. Their hemispheres SE, SW and NW give each axis both a
  // positive and a negative value.
  const std::string vga = dir.File("vga.avi"), pair = dir.File("pair.img"), field = dir.File("field.img");
  ASSERT_EQ(Run("mkcard avi " + Quoted(vga) + " --frames 90 --size 640x480 --hemispheres SE").status, 0);
  ASSERT_EQ(Run("mkcard card " + Quoted(pair) + " --recordings 1 --width 1280 --height 480 --seconds 3 "
                "--hemispheres SW").status, 0);
  ASSERT_EQ(Run("mkcard card " + Quoted(field) + " --recordings 2 --width 1440 --height 240 --seconds 3 "
                "--hemispheres NW").status, 0);
  // The expected fixes come from krbinspect, not from the program under test, so a wrong choice of
  // record in krbjob cannot hide itself.
  const nlohmann::json vgaRecords = nlohmann::json::parse(Run("krbinspect avi " + Quoted(vga)).out)["gps_records"];
  const nlohmann::json pairRecords =
      nlohmann::json::parse(Run("krbinspect card " + Quoted(pair)).out)["entries"][0]["gps_records"];
  // Entry 1 belongs to the --index 1 of the field cases below; the two must change together.
  const nlohmann::json fieldRecords =
      nlohmann::json::parse(Run("krbinspect card " + Quoted(field)).out)["entries"][1]["gps_records"];

  // Display 0 takes the whole frame, 1 and 2 a single camera. The expected sizes follow from that:
  // one camera of 1280x480 is 640x480, the 1440x240 field frame becomes 1440x480 when its lines
  // are doubled, and one camera of it is 720x480.
  struct Case {
    const char* what;
    std::string source;
    int index, frame, display, mode;
    const nlohmann::json* records;
    int width, height;
    const char* date;  // name mode 0: the frame's time, as the recorder's clock gave it
  } cases[] = {
      {"the recorded frame", vga, 0, 45, 0, 0, &vgaRecords, 640, 480, "2026:12:21 10:00:01"},
      {"the recorded frame named by time", vga, 0, 75, 0, 1, &vgaRecords, 640, 480, nullptr},
      {"the second camera", pair, 0, 15, 2, 0, &pairRecords, 640, 480, "2026:03:14 09:00:01"},
      {"the first camera named by time", pair, 0, 25, 1, 1, &pairRecords, 640, 480, nullptr},
      {"a field frame doubled", field, 1, 12, 0, 0, &fieldRecords, 1440, 480, "2026:03:14 09:01:01"},
      {"one field camera named by time", field, 1, 29, 2, 1, &fieldRecords, 720, 480, nullptr},
  };
  // One counter serves files and folders, so no case finds output an earlier one left behind:
  // shot0.jpg, folder1/, shot2.jpg and so on.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Mode 0 gets the path of a file, mode 1 a folder that must exist already. The slash at its
    // end matters, because the expected names below are built by appending to this string.
    const std::string out = c.mode == 0 ? dir.File("shot" + std::to_string(n++) + ".jpg") : dir.File("folder" + std::to_string(n++)) + "/";
    if (c.mode != 0) std::filesystem::create_directory(out);
    const Result r = Run("krbjob snapshot " + Quoted(c.source) + " --index " + std::to_string(c.index) + " --frame " +
                         std::to_string(c.frame) + " --display " + std::to_string(c.display) + " --mode " +
                         std::to_string(c.mode) + " --out " + Quoted(out));
    ASSERT_EQ(r.status, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_TRUE(j["served"].get<bool>());
    EXPECT_TRUE(j["gps_fix"].get<bool>());
    // This flag is true in name mode 0 only, yet the frame file of the other mode carries GPS tags
    // too, as the checks below show.
    EXPECT_EQ(j["exif_added"].get<bool>(), c.mode == 0);
    // name mode 0: the frame file in place of the capture; otherwise the capture and the frame file
    ASSERT_EQ(j["files"].size(), c.mode == 0 ? 1u : 2u);
    // The frame file is last in both modes: the only entry in mode 0, the second one otherwise.
    const std::string frameFile = j["files"].back()["path"];
    if (c.mode == 0) {
      EXPECT_EQ(frameFile, out);
    } else {
      // Because out ends in a slash, the capture's name is nothing but the extension, as in
      // folder1/.jpg.
      EXPECT_EQ(j["files"][0]["path"], out + ".jpg");
      // rfind with position 0 can match at the very start only, so this is a prefix test. It stops
      // at the year; the rest of the name is left open.
      EXPECT_EQ(frameFile.rfind(out + "2026", 0), 0u) << frameFile;
    }
    for (const auto& f : j["files"]) {
      EXPECT_EQ(f["bytes"].get<uintmax_t>(), std::filesystem::file_size(f["path"].get<std::string>()));
      EXPECT_TRUE(JpegInfoAccepts(f["path"])) << f["path"];
    }

    const auto tags = Tags(frameFile);
    const Fix fix = FixOfFrame(*c.records, c.frame);
    // cut to whole seconds of arc, the speed to a tenth (rounded where the EXIF step writes it)
    EXPECT_NEAR(tags.value("GPSLatitude", 0.0), fix.latitude, 1 / 3600.0 + 1e-9);
    // One second of arc is 1/3600 degree, about 0.000278, and cutting loses less than that. The
    // extra 1e-9 takes up floating-point error.
    EXPECT_NEAR(tags.value("GPSLongitude", 0.0), fix.longitude, 1 / 3600.0 + 1e-9);
    // The product has to be strictly positive. Besides a wrong sign, this catches a missing tag
    // next to an empty fix, where both are 0 and the tolerance checks would pass.
    EXPECT_GT(tags.value("GPSLatitude", 0.0) * fix.latitude, 0.0);
    EXPECT_GT(tags.value("GPSLongitude", 0.0) * fix.longitude, 0.0);
    EXPECT_NEAR(tags.value("GPSSpeed", 0.0), fix.speedKmh, 0.1 + 1e-9);
    EXPECT_EQ(tags.value("ImageWidth", 0), c.width);
    EXPECT_EQ(tags.value("ImageHeight", 0), c.height);
    if (c.date) {
      EXPECT_EQ(tags.value("DateTimeOriginal", ""), c.date);
    } else {
      // Without an expected date the tag must be absent, not merely different.
      EXPECT_FALSE(tags.contains("DateTimeOriginal"));
    }
  }
}

TEST_F(KrbJobSnapshot, BadInputExitsWithTwoAndAnUnwritableFolderWithOne) {
  const std::string vga = dir.File("vga.avi");
  ASSERT_EQ(Run("mkcard avi " + Quoted(vga) + " --frames 10 --size 160x120").status, 0);
  struct Case {
    std::string words;
    int status;
    // Status 2 is for arguments that cannot be taken, status 1 for a job that started from good
    // arguments and could write nothing. The recording has 10 frames, numbered 0 to 9, so --frame
    // 10 is the first one out of range; in the same way --index 1 is one past the only recording.
    const char* message;
  } cases[] = {
      {"--index 0", 2, "--out"},
      {"--out x.jpg", 2, "--index"},
      {"--index 1 --out x.jpg", 2, "--index"},
      {"--index 0 --frame 10 --out x.jpg", 2, "--frame"},
      {"--index 0 --display 3 --out x.jpg", 2, "--display"},
      {"--index 0 --mode one --out x.jpg", 2, "--mode"},
      {"--index 0 --out " + Quoted(dir.File("missing/x.jpg")), 1, "no file could be written"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words);
    const Result r = Run("krbjob snapshot " + Quoted(vga) + " " + c.words);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  // The failed write must not have created the folder it was missing.
  EXPECT_FALSE(std::filesystem::exists(dir.File("missing")));
  EXPECT_EQ(Run("krbjob snapshot").status, 2);
}
