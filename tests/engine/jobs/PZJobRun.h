// The group jobs through the flat interface, as the main window drives them: the card opened and
// listed, and a job waited for and closed as the job-finished handler closes it.
#pragma once

#include <gtest/gtest.h>

#include "engine/ctrl/EngineMessages.h"
#include "engine/list/RecordingFilter.h"
#include "engine/pz/PZ.h"
#include "engine/pz/PlaybackRig.h"
#include "platform/VolumePath.h"

// The card of drive D opened and listed; the list must hold listed recordings.
inline void OpenListedCard(rig::Rig& r, int listed) {
  ASSERT_EQ(PZ_OpenCard("D:", ""), 0);
  PZ_SetSourceType(r.player, kSourceCard);
  ASSERT_EQ(PZ_LoadFileList(r.player, nullptr), listed);
  PZ_SetCardVolumePath(r.ctrl, platform::VolumePathOf('D'));
}

inline void FinishJob(rig::Rig& r) {
  ASSERT_TRUE(r.window.WaitFor(WM_JOB_FINISHED, 30000));
  PZ_StopJob(r.ctrl);
}
