// The reader's measure of how fast it reads: twenty slots of frames read per second, and from their
// average and the seconds of video queued the frames to pass over at the source, so that a reader too
// slow for the frame rate keeps up: skip-per-read frames before every read when it reads less than half
// the rate, or one frame every skip-every reads when it reads somewhat less.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

class ReadRate {
 public:
  static constexpr int kSlots = 20;

  struct Skips {
    uint32_t perRead = 0;
    uint32_t every = 0;
  };

  // Every slot := fps (a new recording whose rate or picture size differs).
  void Fill(uint32_t fps);
  void RestartCursor() { m_cursor = 0; }

  // One measurement: frames read in ms milliseconds of the speed's time (ms > 1000), with videoCount
  // frames queued and fpsWall frames to a second.
  Skips Measure(uint32_t frames, uint32_t ms, uint32_t videoCount, uint32_t fpsWall, uint32_t fps);

  uint32_t Average() const;
  uint32_t Slot(int i) const { return m_slots[static_cast<size_t>(i)]; }

 private:
  std::array<uint32_t, kSlots> m_slots{};
  int m_cursor = 0;
};
