// Group jobs run to their end as the main window runs them, for the job tests: on a controller whose
// notify window is a recording target, or through the flat interface on a card the player lists.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ctrl/EngineMessages.h"
#include "engine/ctrl/PZCtrl.h"
#include "platform/RecordingTarget.h"

// Runs job over the first count requests and closes it; the ids of the messages it sent and posted,
// in order. WM_JOB_FAILED carries -9, or the KML code with the document's path.
inline std::vector<uint32_t> RunJobToEnd(PZCtrl& ctrl, platform::RecordingTarget& window, uint32_t job,
                                         const std::vector<GroupJobRequest>& requests, uint32_t count, uint32_t option = 0) {
  window.Clear();
  EXPECT_TRUE(ctrl.BackupFATByGroup(requests.data(), count, job, option));
  ctrl.StopJob();
  std::vector<uint32_t> ids;
  for (const platform::Message& m : window.Messages()) {
    ids.push_back(m.id);
    if (m.id == WM_JOB_FAILED) {
      EXPECT_TRUE(m.lParam == kJobFailed || (m.lParam == kJobKmlNotWritten && m.Payload<std::string>())) << m.lParam;
    }
  }
  return ids;
}
