// The texts the frame-drawing hook writes onto presented pictures: the speed label of fast and slow
// play, and the two-line message that names the frame file of the last snapshot.
#pragma once

#include <cstdint>
#include <string>

constexpr const char* kSnapSavedLine = "file save ok";
constexpr uint32_t kSnapMessageFrames = 61;
constexpr uint32_t kSnapMessageMaxChars = 34;  // of the file name shown, after ".."
constexpr int kSnapMessageX = 20;
constexpr int kSnapMessageY = 20;
constexpr int kSnapMessageWideFrame = 1024;    // frames at least this wide get the larger message
constexpr int kSnapMessageWideUnit = 20;
constexpr int kSnapMessageNarrowUnit = 14;
constexpr uint32_t kSnapMessageTenthsPerUnit = 14;
constexpr int kSpeedLabelFromRight = 60;
constexpr int kSpeedLabelTopSmall = 4;
constexpr int kSpeedLabelTop = 16;
constexpr int kLabelOutline = 1;

// "X2" ... "X5" for codes 2 to 5, "X1/2" ... "X1/5" for 6 to 9, nothing for others.
std::string SpeedLabel(uint32_t speedCode);

// The name as the message shows it: ".." and its last characters once it has 35 characters or more.
std::string SnapMessageLine(const std::string& name);
