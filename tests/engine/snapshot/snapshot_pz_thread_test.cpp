// Snapshots through the flat interface as the main window takes them, on a recording the player
// opens: paused (served at once from the shown frame) and while it plays (served once by whichever
// path draws first).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/player/RecorderFiles.h"
#include "engine/pz/PlaybackRig.h"
#include "engine/snapshot/SnapshotChecks.h"
#include "fixtures/TempDir.h"

namespace {

constexpr int kFps = 10;
constexpr uint32_t kPeriodMs = 1000 / kFps;

// Fixes at frames 0 and 10 ("C": degrees and minutes, km/h): 35 deg 30 min and 35 deg 45 min N, 122 deg E.
recfiles::RecorderFile WithFixes(int seconds, int width = 320, int height = 240) {
  recfiles::RecorderFile r;
  r.width = width;
  r.height = height;
  r.fps = kFps;
  r.seconds = seconds;
  r.gps = {{0, 'C', 3530}, {10, 'C', 3545}};
  return r;
}

size_t FrameFiles(const std::filesystem::path& dir) {
  size_t n = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) n += e.path().filename().string().rfind("2026", 0) == 0;
  return n;
}

}  // namespace

TEST(SnapshotPZTest, WithoutAControllerNothingIsRequested) {
  EXPECT_FALSE(PZ_TakeSnapshot(nullptr, 0, 0, 0, "/tmp/never.jpg"));
  EXPECT_EQ(PZ_GetSnapshotOutcome(nullptr).served, 0u);
}

TEST(SnapshotPZTest, APausedPictureIsWrittenAtOnceAndTaggedAsTheMainWindowDoes) {
  fixtures::TempDir dir;
  const std::string recording = dir.File("rec.avi");
  recfiles::Write(recording, WithFixes(2));
  rig::Rig r{kPeriodMs};
  PZ_SetSourceType(r.player, 1);
  ASSERT_EQ(PZ_LoadFile(r.player, recording), 1);
  ASSERT_EQ(PZ_Seek(r.player, 15), 15);  // between the fixes: the one of frame 10 holds

  const std::string path = dir.File("x");
  ASSERT_TRUE(PZ_TakeSnapshot(r.player, 0, 0, platform::RGB(255, 0, 0), path));
  PZ_RepaintVideo(r.player);
  const SnapshotOutcome out = PZ_GetSnapshotOutcome(r.player);
  ASSERT_EQ(out.served, 1u);
  ASSERT_TRUE(out.frameWritten);
  EXPECT_EQ(out.framePath, path + ".jpg");
  EXPECT_TRUE(snaptest::JpegInfoAccepts(out.framePath));
  const auto tags = snaptest::ExifTags(out.framePath);
  EXPECT_NEAR(tags.value("GPSLatitude", 0.0), 35 + 45 / 60.0, 1e-9);
  EXPECT_NEAR(tags.value("GPSLongitude", 0.0), 122.0, 1e-9);
  EXPECT_NEAR(tags.value("GPSSpeed", 0.0), 10.5, 1e-9);
  EXPECT_EQ(tags.value("ImageWidth", 0), 320);

  // The window's EXIF step: the start time and the frame's second, the fix it shows.
  const PZFileInfo* info = PZ_GetFirstFileInfo(r.player, nullptr);
  ASSERT_NE(info, nullptr);
  const SnapshotExifInfo exif{static_cast<int64_t>(r.player->GetStartTime()) + 15 / kFps, 35.75, 122.0, 0, 10.5, 90};
  ASSERT_TRUE(SaveJpegWithExif(&exif, out.framePath, 0));
  EXPECT_EQ(snaptest::ExifTags(out.framePath).value("DateTimeOriginal", ""), "2026:03:14 09:30:01");
}

TEST(SnapshotPZThreadTest, WhilePlayingEachRequestIsWrittenOnce) {
  fixtures::TempDir dir;
  const std::string recording = dir.File("rec.avi");
  recfiles::Write(recording, WithFixes(30, 160, 120));
  rig::Rig r{kPeriodMs};
  PZ_SetSourceType(r.player, 1);
  ASSERT_EQ(PZ_LoadFile(r.player, recording), 1);
  const std::string folder = dir.Path().string() + "/shots/";
  std::filesystem::create_directory(folder);
  ASSERT_FALSE(PZ_Play(r.player));

  constexpr uint64_t kRequests = 3;
  for (uint64_t k = 0; k < kRequests && PZ_IsPlaying(r.player); ++k) {
    while (!PZ_TakeSnapshot(r.player, 1, 0, 0, folder)) std::this_thread::yield();
    while (PZ_GetSnapshotOutcome(r.player).served < k + 1) std::this_thread::yield();
    PZ_RepaintVideo(r.player);
  }
  const uint64_t served = PZ_GetSnapshotOutcome(r.player).served;
  PZ_Stop(r.player);
  EXPECT_EQ(served, kRequests);
  EXPECT_EQ(FrameFiles(folder), kRequests);
}
