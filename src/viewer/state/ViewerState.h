// What the windows share: the main window keeps it, and hands it to the tool box, the backup dialog,
// the password prompt and the source dialog when it makes them. Plain data on the UI thread; each
// field is written by the window that the comment names and read by the others.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/jobs/GroupJobRequest.h"
#include "viewer/settings/SettingsFile.h"
#include "viewer/state/SourceDrives.h"
#include "viewer/table/GridFileInfo.h"

namespace viewer {

// The crash-mark kinds of the tool box's threshold list and the side windows' marks.
constexpr size_t kCrashMarkKinds = 7;

struct ViewerState {
  // ---- the source and the card (the main window and the source dialog choose them)
  char m_cSourceKind = kSourceCard;
  STRUCT_SOURCE m_source;
  std::vector<std::string> m_driveList;  // the chosen card's root as the only entry
  std::vector<std::string> m_pathList;   // a chosen folder or file
  std::string m_strFilePath;
  std::string m_strFolderPath;
  std::string m_strVolumePath;
  std::string m_strPassword;             // the saved password of the open card
  bool m_bPasswordOK = false;
  bool m_bPasswordNeeded = false;
  bool m_bBusy = false;                  // a source is being opened

  // ---- the table of recordings and its cursor (the main window's table build fills it)
  std::vector<GridFileInfo> m_table;
  // Changes whenever a source is closed or the table emptied or replaced: a dialog that keeps rows of
  // the table tells by it that they no longer stand for the recordings it listed.
  unsigned m_nSourceSerial = 0;
  int m_nCurFileRow = 0;
  int m_nCurGroup = -1;
  int m_nCurFrame = -1;
  int m_nReselectRow = 0;  // the row to play once a delete has run

  // ---- the group job being started or running: its requests are kept until the job's end
  std::vector<GroupJobRequest> m_pJobRequests;
  std::string m_strJobPath;

  // ---- the crash marks the side windows show and the thresholds the tool box edits, by crash-mark
  // kind (0 X steering, 1 Y acceleration, 2 Y braking, 3 Z up, 4 Z down, 5 user lock, 6 emergency
  // stop); not saved to any file
  std::array<int, kCrashMarkKinds> m_CrashMarkEnable{1, 1, 1, 1, 1, 1, 1};
  std::array<double, kCrashMarkKinds> m_CrashLevel{0.6, 0.6, 0.6, 0.6, 0.6, 0.6, 0.6};
  int m_CrashLevelAuto = 1;
  int m_ShowLockPoint = 1;
  int m_ShowDriveAssist = 1;

  // ---- what the main window keeps of the settings file
  MainSettings m_settings;
};

}  // namespace viewer
