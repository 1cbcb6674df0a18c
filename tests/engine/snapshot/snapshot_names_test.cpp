/*
 * Checks the text rules around a snapshot: how the capture and the frame files are named, which
 * label goes with a speed code and how a long file name is shortened for the message. The namer
 * keeps the last second and a count between calls, so the order of the calls in its test matters.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/snapshot/FrameTexts.h"
#include "engine/snapshot/SnapshotNames.h"
#include "platform/TimeZone.h"

TEST(SnapshotNamesTest, TheCaptureNameEndsInJpgUnlessThePathHoldsItAfterItsFirstCharacter) {
  // The search for .jpg starts at index 1, respects case and accepts a match anywhere after that,
  // so a bare .jpg gets a second ending and a.jpg.old gets none.
  struct Case {
    const char* path;
    const char* capture;
  } cases[] = {
      {"/shots/a.jpg", "/shots/a.jpg"},
      {"/shots/a", "/shots/a.jpg"},
      {"/shots/a.jpg.old", "/shots/a.jpg.old"},
      {".jpg", ".jpg.jpg"},
      {"/shots/", "/shots/.jpg"},
      {"/shots/a.JPG", "/shots/a.JPG.jpg"},
  };
  for (const Case& c : cases) EXPECT_EQ(CaptureName(c.path), c.capture) << c.path;
}

TEST(SnapshotNamesTest, FramesOfOneSecondAreCountedAndAnotherSecondStartsAgain) {
  platform::ScopedTimeZone zone("UTC");
  CSnapshotNamer namer;
  const uint64_t t = 1709999128;  // 2024-03-09 15:45:28 UTC
  EXPECT_EQ(namer.FrameFileName(1, "/s/", t), "/s/20240309-15-45-28.jpg");
  EXPECT_EQ(namer.FrameFileName(1, "/s/", t), "/s/20240309-15-45-28-1.jpg");
  EXPECT_EQ(namer.FrameFileName(2, "/s/", t), "/s/20240309-15-45-28-2.jpg");
  // Name mode 0 names the file as given and leaves the count alone.
  EXPECT_EQ(namer.FrameFileName(0, "/s/x.jpg", t), "/s/x.jpg");
  EXPECT_EQ(namer.FrameFileName(1, "/s/", t), "/s/20240309-15-45-28-3.jpg");
  EXPECT_EQ(namer.FrameFileName(1, "/s/", t + 1), "/s/20240309-15-45-29.jpg");
  // Just the latest second is remembered, so going back to t starts from the plain name again.
  EXPECT_EQ(namer.FrameFileName(1, "/s/", t), "/s/20240309-15-45-28.jpg");
  EXPECT_EQ(namer.FrameFileName(1, "/s/", t), "/s/20240309-15-45-28-1.jpg");
}

TEST(SnapshotNamesTest, TheNameTimeIsLocal) {
  platform::ScopedTimeZone zone("JST-9");
  CSnapshotNamer namer;
  EXPECT_EQ(namer.FrameFileName(1, "/s/", 1709999128), "/s/20240310-00-45-28.jpg");
}

TEST(FrameTextsTest, SpeedLabelsByCode) {
  // Codes 2 to 5 speed up and 6 to 9 slow down; 0, 1 and the out-of-range 10 give an empty text.
  const char* labels[] = {"", "", "X2", "X3", "X4", "X5", "X1/2", "X1/3", "X1/4", "X1/5", ""};
  for (uint32_t code = 0; code < std::size(labels); ++code) EXPECT_EQ(SpeedLabel(code), labels[code]) << code;
}

TEST(FrameTextsTest, LongNamesShowTheirLastCharacters) {
  const std::string name34(34, 'a');
  EXPECT_EQ(SnapMessageLine(name34), name34);
  EXPECT_EQ(SnapMessageLine("b" + name34), ".." + name34);
  // The path has 40 characters, so its first six, /home/, give way to the two dots.
  EXPECT_EQ(SnapMessageLine("/home/user/shots/20240309-15-45-28-1.jpg"), "..user/shots/20240309-15-45-28-1.jpg");
  // Characters, not bytes: 40 two-byte characters keep their last 34 whole.
  std::string wide;
  for (int i = 0; i < 40; ++i) wide += "\xC3\xA9";
  // Six characters of two bytes each are dropped, hence 12.
  EXPECT_EQ(SnapMessageLine(wide), ".." + wide.substr(12));
}
