/*
 * Drives snapshot requests through a controller and one video context: Show hands a frame to the
 * context, TakeSnapshot asks for the files, and LastSnapshot tells what was written. A request is
 * served at once when a frame is stored, otherwise by the next frame shown. The tests then read
 * the folder, the tags and the decoded pictures, or look at the drawn surface through afterDraw,
 * which runs right after the controller's drawing hook. Same-second counting is shared by the
 * whole process, so the tests that name files by time use seconds of their own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/snapshot/JpegSegments.h"
#include "engine/snapshot/SaveJPEGWithGPS.h"
#include "engine/snapshot/SnapshotChecks.h"
#include "engine/snapshot/SnapshotRig.h"
#include "engine/video/JpegSamples.h"
#include "engine/video/SaveJPEG.h"
#include "fixtures/MjpegFrame.h"
#include "fixtures/TempDir.h"
#include "platform/TimeZone.h"

using snaptest::SnapshotRig;

namespace {

constexpr platform::COLORREF kRed = platform::RGB(255, 0, 0);

// Sorted because directory order is unspecified and one test compares several names.
std::vector<std::string> FilesIn(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The pure green pixels of the surface inside r: the hook's texts.
int GreenPixels(const platform::SurfaceDC* dc, platform::RECT r) {
  // Reads four bytes per pixel, so the surface must be a 32-bit one. r may reach beyond the
  // surface; the loops cut it to the surface's size.
  int n = 0;
  for (int y = std::max(0, r.top); y < std::min(dc->height, r.bottom); ++y)
    for (int x = std::max(0, r.left); x < std::min(dc->width, r.right); ++x) {
      const uint8_t* p = dc->bits + y * dc->pitch + x * 4;
      n += p[0] == 0 && p[1] == 255 && p[2] == 0;
    }
  return n;
}

// The part of a decoded picture at (left, top), width x height.
jpegtest::RgbImage Cut(const jpegtest::RgbImage& image, int left, int top, int width, int height) {
  // The rectangle must lie within the image, since nothing here cuts it to size.
  jpegtest::RgbImage out;
  out.width = width;
  out.height = height;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = image.At(left + x, top + y);
      out.rgb.insert(out.rgb.end(), p, p + 3);
    }
  return out;
}

// Every row twice: a picture doubled in height as plainly as can be, to compare with the bicubic one.
jpegtest::RgbImage Doubled(const jpegtest::RgbImage& image) {
  jpegtest::RgbImage out;
  out.width = image.width;
  out.height = 2 * image.height;
  for (int y = 0; y < out.height; ++y) {
    const uint8_t* row = image.At(0, y / 2);
    out.rgb.insert(out.rgb.end(), row, row + 3 * image.width);
  }
  return out;
}

}  // namespace

TEST(SnapshotServiceTest, WhilePausedTheStoredFrameIsWrittenAtOnceAndReplacesTheCapture) {
  fixtures::TempDir dir;
  SnapshotRig rig;
  const auto frame = fixtures::MakeJpegFrame(640, 480, 4);
  ASSERT_EQ(rig.Show(frame, kGpsFix, snaptest::kSomeSecond), 0u);
  const std::string path = dir.File("shot.jpg");
  // Name mode 0 takes path as the file name. It already holds .jpg, so the capture's name would be
  // the same as the frame file's, and one file is left.
  ASSERT_EQ(rig.ctrl.TakeSnapshot(0, 0, kRed, path), 1u);

  const SnapshotOutcome out = rig.ctrl.LastSnapshot();
  EXPECT_EQ(out.served, 1u);
  EXPECT_EQ(out.framePath, path);
  EXPECT_TRUE(out.frameWritten);
  EXPECT_FALSE(out.captureWritten);  // the frame file took its place
  EXPECT_EQ(rig.ctrl.m_bSnapPending[0], 0u);
  EXPECT_EQ(rig.ctrl.m_bSnapPending[1], 0u);
  EXPECT_FALSE(rig.ctrl.m_bSnapMsg);  // name mode 0 shows no message
  EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"shot.jpg"});

  const std::vector<uint8_t> file = jpegtest::ReadBytes(path);
  ASSERT_GT(file.size(), kGpsHeaderBytes);
  _frame_t f = rig.Frame(kGpsFix, snaptest::kSomeSecond);
  f.fdata = const_cast<uint8_t*>(frame.data());
  const auto header = GpsJpegHeader(f.latitude, f.longitude, f.speed);
  EXPECT_TRUE(std::equal(header.begin(), header.end(), file.begin()));
  // The 20 bytes skipped are the frame's SOI and APP0, for which the header has its own.
  EXPECT_TRUE(std::equal(frame.begin() + 20, frame.end(), file.begin() + kGpsHeaderBytes));
  EXPECT_TRUE(snaptest::JpegInfoAccepts(path));
}

TEST(SnapshotServiceTest, EachKindOfFrameFile) {
  platform::ScopedTimeZone zone("UTC");
  // One camera means one half of the frame's width, and pictures of 240 or 288 rows are doubled in
  // height. A position is written for a frame with a fix and for a kGpsNone frame that follows
  // one; kGpsNoFix cancels the earlier fix, and kGpsClearTrack gives no position either.
  struct Case {
    const char* what;
    int width, height;
    uint32_t displayMode;
    uint32_t gpsStatus;
    bool fixBefore;  // an earlier frame of the recording reported a fix
    int outWidth, outHeight;
    bool gps;
  } cases[] = {
      {"recorded frame with a fix", 1280, 720, kDisplayBoth, kGpsFix, false, 1280, 720, true},
      {"recorded frame without a fix", 640, 480, kDisplayBoth, kGpsNoFix, true, 640, 480, false},
      {"between fixes: the last fix", 640, 480, kDisplayBoth, kGpsNone, true, 640, 480, true},
      {"before the first fix: none", 640, 480, kDisplayBoth, kGpsNone, false, 640, 480, false},
      {"second camera", 1280, 480, kDisplaySecond, kGpsFix, false, 640, 480, true},
      {"first camera without a fix", 1280, 480, kDisplayFirst, kGpsNoFix, false, 640, 480, false},
      {"field frame doubled", 1440, 288, kDisplayBoth, kGpsFix, false, 1440, 576, true},
      {"single field picture doubled", 720, 240, kDisplayBoth, kGpsClearTrack, false, 720, 480, false},
      {"second field picture doubled", 1440, 240, kDisplaySecond, kGpsFix, false, 720, 480, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fixtures::TempDir dir;
    SnapshotRig rig;
    rig.ctrl.m_nDisplayMode = c.displayMode;
    // Set before Frame is called, because Frame points its data at rig.jpeg.
    rig.jpeg = fixtures::MakeJpegFrame(c.width, c.height, 7);
    if (c.fixBefore) {
      // Number 1 puts this fix before the frame under test, number 2; a fix with a higher number
      // than the frame would not be held for it.
      ASSERT_EQ(rig.Show(rig.Frame(kGpsFix, snaptest::kSomeSecond, 1)), 0u);
    }
    // Frame fills in the same position whatever the status is, so the tags below tell whether a
    // position was written, not which frame it came from.
    ASSERT_EQ(rig.Show(rig.Frame(c.gpsStatus, snaptest::kSomeSecond, 2)), 0u);
    const std::string path = dir.File("kind.jpg");
    ASSERT_EQ(rig.ctrl.TakeSnapshot(0, 0, kRed, path), 1u);
    ASSERT_TRUE(rig.ctrl.LastSnapshot().frameWritten);

    EXPECT_TRUE(snaptest::JpegInfoAccepts(path));
    const auto tags = snaptest::ExifTags(path);
    EXPECT_EQ(tags.value("ImageWidth", 0), c.outWidth);
    EXPECT_EQ(tags.value("ImageHeight", 0), c.outHeight);
    if (c.gps) {
      EXPECT_NEAR(tags.value("GPSLatitude", 0.0), -33.5, 1e-9);
      EXPECT_NEAR(tags.value("GPSLongitude", 0.0), -70.25, 1e-9);
      EXPECT_NEAR(tags.value("GPSSpeed", 0.0), 61.5, 1e-9);
    } else {
      EXPECT_FALSE(tags.contains("GPSLatitude"));
    }

    const auto source = jpegtest::DecodeRgb(rig.jpeg);
    const auto written = jpegtest::DecodeRgb(jpegtest::ReadBytes(path));
    ASSERT_EQ(written.width, c.outWidth);
    // One camera's half is encoded again, so it is compared with the matching half of the source
    // by mean difference and not by bytes. The second camera's field picture enters neither
    // branch; its size and tags are what is checked.
    if (c.displayMode != kDisplayBoth && c.height >= 480) {
      const int left = c.displayMode == kDisplayFirst ? 0 : c.width / 2;
      EXPECT_LT(jpegtest::MeanDifference(written, Cut(source, left, 0, c.width / 2, c.height)), 3.0);
    } else if (c.displayMode == kDisplayBoth && c.height < 480) {
      // Doubled in height with the date stamped in: alike outside the stamp rows, unlike inside them.
      const auto plain = Doubled(source);
      // The stamp begins 17 source rows above the bottom and is 16 rows high, 32 when doubled.
      // With 288 rows it covers 2 * 271 = 542 to 574. The comparison of the rest stops 4 rows
      // earlier, at 538, since bicubic scaling spreads the stamp into neighbouring rows.
      const int stampTop = 2 * (c.height - 17) - 4;
      // Bicubic scaling and repeated rows differ a little even without a stamp, so the limit is
      // looser than the 3.0 for a plain half.
      EXPECT_LT(jpegtest::MeanDifference(Cut(written, 0, 0, c.width, stampTop), Cut(plain, 0, 0, c.width, stampTop)), 8.0);
      const int stampWidth = 150, stampRows = 2 * 16;
      EXPECT_GT(jpegtest::MeanDifference(Cut(written, 420, stampTop + 4, stampWidth, stampRows),
                                         Cut(plain, 420, stampTop + 4, stampWidth, stampRows)),
                20.0);
      // A frame 1440 wide holds two cameras of 720, and the second one has a stamp at the same
      // place in its half: 420 + 720 = 1140.
      if (c.width == 1440) {
        EXPECT_GT(jpegtest::MeanDifference(Cut(written, 1140, stampTop + 4, stampWidth, stampRows),
                                           Cut(plain, 1140, stampTop + 4, stampWidth, stampRows)),
                  20.0);
      }
    }
  }
}

TEST(SnapshotServiceTest, TheFixAFrameCarriesBelongsToItsRecordingAndPrecedesIt) {
  struct Step {
    uint32_t frame;
    uint32_t gpsStatus;  // kGpsClearTrack + 1: the recording changes (the player forgets the frame)
  };
  // Lies one past kGpsClearTrack so that it matches none of the statuses in the steps; the frame
  // number of such a step is not read.
  constexpr uint32_t kNewRecording = kGpsClearTrack + 1;
  struct Case {
    const char* what;
    std::vector<Step> steps;
    // Whether the last frame shown carries a fix, its own or an earlier one. An earlier fix counts
    // as long as the recording is the same, no kGpsNoFix came in between and its number is not
    // above the frame's: after a fix at 30, a seek back to 10 has none.
    bool held;
  } cases[] = {
      {"a fix", {{3, kGpsFix}}, true},
      {"between fixes", {{3, kGpsFix}, {4, kGpsNone}, {5, kGpsNone}}, true},
      {"before the first fix", {{3, kGpsNone}}, false},
      {"no fix after a fix", {{3, kGpsFix}, {4, kGpsNoFix}}, false},
      {"the next recording before its first fix", {{30, kGpsFix}, {0, kNewRecording}, {1, kGpsNone}}, false},
      {"a seek back before the fix", {{30, kGpsFix}, {10, kGpsNone}}, false},
  };
  const auto jpeg = fixtures::MakeJpegFrame(64, 48, 1);
  for (const Case& c : cases) {
    SnapshotRig rig;
    for (const Step& s : c.steps) {
      if (s.gpsStatus == kNewRecording) {
        // Plays the change of recording: the remembered fix must go together with the frame.
        rig.ctx.ForgetFrame();
        continue;
      }
      ASSERT_EQ(rig.Show(jpeg, s.gpsStatus, snaptest::kSomeSecond, s.frame), 0u) << c.what;
    }
    // The drawing hook sets lastFixHeld anew at each draw, so the value left here belongs to the
    // last frame of the steps.
    EXPECT_EQ(rig.ctrl.lastFixHeld, c.held) << c.what;
  }
}

TEST(SnapshotServiceTest, NamedByTimeFramesOfOneSecondAreCountedAndTheMessageFollows) {
  platform::ScopedTimeZone zone("UTC");
  fixtures::TempDir dir;
  SnapshotRig rig;
  const uint64_t second = snaptest::kSomeSecond + 100;  // 2024-03-09 15:47:08
  ASSERT_EQ(rig.Show(fixtures::MakeJpegFrame(640, 480, 1), kGpsFix, second), 0u);
  const std::string folder = dir.Path().string() + "/";
  // With a folder as the path, two requests on one frame share its second, so the second file gets
  // the suffix -1. The capture is named after the bare path, the folder plus .jpg, and that name
  // is the same for all three requests.
  ASSERT_EQ(rig.ctrl.TakeSnapshot(1, 0, kRed, folder), 1u);
  ASSERT_EQ(rig.ctrl.TakeSnapshot(1, 0, kRed, folder), 1u);
  ASSERT_EQ(rig.Show(fixtures::MakeJpegFrame(640, 480, 2), kGpsFix, second + 1), 0u);
  ASSERT_EQ(rig.ctrl.TakeSnapshot(2, 0, kRed, folder), 1u);
  // In byte order the hyphen comes before the dot, so the name with -1 sorts ahead of the plain
  // one.
  EXPECT_EQ(FilesIn(dir.Path()), (std::vector<std::string>{".jpg", "20240309-15-47-08-1.jpg", "20240309-15-47-08.jpg",
                                                          "20240309-15-47-09.jpg"}));
  const SnapshotOutcome out = rig.ctrl.LastSnapshot();
  EXPECT_EQ(out.served, 3u);
  EXPECT_EQ(out.framePath, folder + "20240309-15-47-09.jpg");
  // Here the capture's name differs from the frame file's, so both files stay.
  EXPECT_TRUE(out.captureWritten);
  EXPECT_EQ(out.capturePath, folder + ".jpg");
  for (const char* name : {"20240309-15-47-08.jpg", "20240309-15-47-08-1.jpg", ".jpg"})
    EXPECT_TRUE(snaptest::JpegInfoAccepts(dir.File(name))) << name;

  // The message names the file for 61 drawn frames, the one of the snapshot included.
  ASSERT_TRUE(rig.ctrl.m_bSnapMsg);
  // The counter is attached after the snapshot's own draw, so 61 - 1 = 60 message frames are left
  // to count. The loop shows 69 frames, and the last nine must come without the message.
  int messageFrames = 0;
  rig.ctrl.afterDraw = [&](platform::SurfaceDC* dc) { messageFrames += GreenPixels(dc, {20, 20, 400, 80}) > 50; };
  for (uint32_t n = 2; n <= 70; ++n) rig.Show(fixtures::MakeJpegFrame(640, 480, 3), kGpsFix, second + 1, n);
  EXPECT_EQ(messageFrames, 60);
  EXPECT_FALSE(rig.ctrl.m_bSnapMsg);
}

TEST(SnapshotServiceTest, ARequestWaitsForAFrameAndASecondOneIsRefusedMeanwhile) {
  fixtures::TempDir dir;
  SnapshotRig rig;
  // An empty path is refused and must leave nothing pending, or the next request would be refused
  // as well.
  EXPECT_EQ(rig.ctrl.TakeSnapshot(0, 0, kRed, ""), 0u);
  ASSERT_EQ(rig.ctrl.TakeSnapshot(0, 0, kRed, dir.File("first.jpg")), 1u);  // no frame stored yet
  EXPECT_EQ(rig.ctrl.m_bSnapPending[0], 1u);
  EXPECT_EQ(rig.ctrl.m_bSnapPending[1], 1u);
  // The refused request must not replace the path that is waiting: the folder holds first.jpg
  // alone at the end.
  EXPECT_EQ(rig.ctrl.TakeSnapshot(0, 0, kRed, dir.File("second.jpg")), 0u);
  EXPECT_EQ(rig.ctrl.LastSnapshot().served, 0u);

  // The play thread's next frame serves it, once.
  ASSERT_EQ(rig.Show(fixtures::MakeJpegFrame(640, 480, 1), kGpsNoFix, snaptest::kSomeSecond, 1), 0u);
  // A second frame shows that serving cleared the request; if it were still pending, served would
  // reach 2.
  ASSERT_EQ(rig.Show(fixtures::MakeJpegFrame(640, 480, 2), kGpsNoFix, snaptest::kSomeSecond, 2), 0u);
  EXPECT_EQ(rig.ctrl.LastSnapshot().served, 1u);
  EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"first.jpg"});
  EXPECT_EQ(rig.ctrl.m_bSnapPending[0], 0u);
  EXPECT_EQ(rig.ctrl.m_bSnapPending[1], 0u);
}

TEST(SnapshotServiceTest, AFolderThatCannotBeWrittenGetsNothingAndNothingIsWrittenElsewhere) {
  fixtures::TempDir dir;
  SnapshotRig rig;
  ASSERT_EQ(rig.Show(fixtures::MakeJpegFrame(1280, 480, 1), kGpsFix, snaptest::kSomeSecond + 200), 0u);
  // The whole frame is written from its stored bytes, while the second camera's half is encoded
  // anew. Both ways must report the failure.
  for (uint32_t displayMode : {kDisplayBoth, kDisplaySecond}) {
    rig.ctrl.m_nDisplayMode = displayMode;
    // The return value 1 says that the request was accepted, not that a file exists; the outcome
    // tells the latter.
    ASSERT_EQ(rig.ctrl.TakeSnapshot(1, 0, kRed, dir.File("missing") + "/"), 1u);
    const SnapshotOutcome out = rig.ctrl.LastSnapshot();
    EXPECT_FALSE(out.frameWritten);
    EXPECT_FALSE(out.captureWritten);
    EXPECT_FALSE(rig.ctrl.m_bSnapMsg);  // no "file save ok" for a file that is not there
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST(SnapshotServiceTest, SpeedLabelsStandAtTheRightEdgeOrTheMiddleAndTurnWithThePicture) {
  struct Case {
    const char* what;
    uint32_t speedCode;
    uint32_t displayMode;
    bool rotate;
    // The rectangle for the turned label is the right-edge one rotated by 180 degrees: x from 640
    // - 640 = 0 to 640 - 580 = 60, y from 480 - 50 = 430 to 480 - 16 = 464. With the first camera
    // alone, the label ends at the middle, x = 320.
    platform::RECT where;  // on the 640 x 480 picture
  } cases[] = {
      {"normal speed: none", 1, kDisplayBoth, false, {0, 0, 640, 480}},
      {"X1/3 at the right edge", 7, kDisplayBoth, false, {580, 16, 640, 50}},
      {"X4 left of the middle", 4, kDisplayFirst, false, {260, 16, 320, 50}},
      {"X2 turned", 2, kDisplayBoth, true, {0, 430, 60, 464}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SnapshotRig rig;
    rig.ctrl.m_nSpeedCode = c.speedCode;
    rig.ctrl.m_nDisplayMode = c.displayMode;
    rig.ctrl.m_bRotate180 = c.rotate;
    // Starting at -1 tells a hook that never ran from a surface without any green, which counts 0.
    int inside = -1, total = -1;
    rig.ctrl.afterDraw = [&](platform::SurfaceDC* dc) {
      inside = GreenPixels(dc, c.where);
      total = GreenPixels(dc, {0, 0, dc->width, dc->height});
    };
    ASSERT_EQ(rig.Show(fixtures::MakeJpegFrame(640, 480, 1), kGpsNone, snaptest::kSomeSecond), 0u);
    if (c.speedCode == 1) {
      EXPECT_EQ(total, 0);
    } else {
      EXPECT_GT(inside, 20);
      // Equal counts mean that no green pixel lies outside the expected rectangle.
      EXPECT_EQ(inside, total);
    }
  }
}

TEST(SnapshotServiceTest, TheTitleStandsWhereItWasPutWhileItIsShown) {
  SnapshotRig rig;
  int inside = -1, total = -1;
  rig.ctrl.afterDraw = [&](platform::SurfaceDC* dc) {
    inside = GreenPixels(dc, {100, 200, 220, 240});
    total = GreenPixels(dc, {0, 0, dc->width, dc->height});
  };
  const auto frame = fixtures::MakeJpegFrame(640, 480, 1);
  // The title has to be pure green, since GreenPixels counts no other colour.
  rig.ctrl.SetTitleText(100, 200, "KRB 42", 6, platform::RGB(0, 255, 0), 1, true);
  ASSERT_EQ(rig.Show(frame, kGpsNone, snaptest::kSomeSecond), 0u);
  EXPECT_GT(inside, 30);
  EXPECT_EQ(inside, total);
  // The same text and place with the last argument false: the next drawn frame must be free of the
  // title.
  rig.ctrl.SetTitleText(100, 200, "KRB 42", 6, platform::RGB(0, 255, 0), 1, false);
  ASSERT_EQ(rig.Show(frame, kGpsNone, snaptest::kSomeSecond), 0u);
  EXPECT_EQ(total, 0);
}
