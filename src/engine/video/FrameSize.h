// Frame-size codes of decoded pictures: they choose how a picture is fitted into its view. Not to be
// confused with the recorder header's resolution code.
#pragma once

#include <cstdint>

constexpr uint8_t kFrameOther = 0;  // any other size, 1440 x 288 included
constexpr uint8_t kFrame640x480 = 1;
constexpr uint8_t kFrame1280x720 = 2;
constexpr uint8_t kFrame1280x480 = 3;  // two 640 x 480 cameras side by side
constexpr uint8_t kFrame720x480 = 4;
constexpr uint8_t kFrame720x576 = 5;
constexpr uint8_t kFrame640x390 = 6;
constexpr uint8_t kFrame640x360 = 7;
constexpr uint8_t kFrame1440x240 = 8;  // two 720 x 240 field pictures side by side
constexpr uint8_t kFrame720x240 = 9;
constexpr uint8_t kFrame720x288 = 10;
constexpr uint8_t kFrame1920x1080 = 11;
constexpr uint8_t kFrameCodeCount = 12;

uint8_t FrameSizeCode(int width, int height);

constexpr int kFieldPictureWidth = 720;
constexpr int kWideFieldWidth = 2 * kFieldPictureWidth;  // two field pictures side by side

// A half-height field frame (720 or 1440 wide, 240 or 288 high): the frames that get a date stamp.
bool IsFieldFrame(int width, int height);
// A field frame of two pictures side by side (1440 wide).
bool IsWideFieldFrame(int width, int height);
