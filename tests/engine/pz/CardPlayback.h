// Playback from a built card image through the flat interface, as the windows open it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "PlaybackRig.h"
#include "fixtures/CardImageBuilder.h"

namespace rig {

// A small recording for a built card, told apart from its neighbours by the minute it was made in.
inline fixtures::CardRecordingSpec SmallRecording(int fps, int seconds, uint8_t minute) {
  fixtures::CardRecordingSpec r;
  r.width = 160;
  r.height = 120;
  r.fps = fps;
  r.seconds = seconds;
  r.date[4] = minute;
  return r;
}

// The windows' card source: the address, the source type, the card, the list.
inline void OpenCardAndList(Rig& r, int expected) {
  ASSERT_EQ(PZ_SetSourcePath(r.ctrl, "car2://0"), 1u);
  PZ_SetSourceType(r.player, 2);
  ASSERT_EQ(PZ_OpenCard("D:", ""), 0);
  ASSERT_EQ(PZ_LoadFileList(r.player, nullptr), expected);
}

}  // namespace rig
