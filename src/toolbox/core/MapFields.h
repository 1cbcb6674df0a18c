// The map window's fields that the page reads from its hidden inputs, their status words, the
// position update that fills them, and the texts of the page's functions that the program runs.
#pragma once

#include <cstdint>
#include <string>

#include "engine/ctrl/GpsValEntry.h"

namespace toolbox {

// "No position yet" in map_x, map_y, start_lat and start_lng.
constexpr double kNoPosition = 1000.0;
// map_rel_jpg_num when a track redraw starts at the beginning of the recording (read back as -1).
constexpr uint32_t kRelJpgNumRestart = 0xFFFFFFFFu;

namespace mapstatus {
constexpr const char* kInit = "init";
constexpr const char* kReady = "ready";
constexpr const char* kRunning = "running";
constexpr const char* kPause = "pause";
constexpr const char* kStop = "stop";
constexpr const char* kSetMark = "setmark";
}  // namespace mapstatus

struct MapFields {
  int map_showInfo = 0;
  int map_valid = 1;
  double map_x = kNoPosition;  // longitude
  double map_y = kNoPosition;  // latitude
  double map_speed = 0;
  double map_direction = 0;
  uint32_t map_jpg_num = 0;      // frame from the start of the group
  uint32_t map_rel_jpg_num = 0;  // frame within the recording
  std::string map_status = mapstatus::kInit;
  uint32_t m_language = 0;
  int m_map_number = 0;
  int flag_draw = 1;
  double start_lat = kNoPosition;
  double start_lng = kNoPosition;
  int m_recMidindx = 0;

  void SetStatusReady();
  void SetStatusPause() { map_status = mapstatus::kPause; }
  void SetStatusStop() { map_status = mapstatus::kStop; }
  void SetStatusSetMark() { map_status = mapstatus::kSetMark; }
};

// Where the current recording lies in its group, for the position update.
struct GroupPlace {
  int groupFirstRow = -1;
  int currentIndex = 0;       // from 1
  uint32_t framesBefore = 0;  // frames of the group's recordings before the current one
};

// The position update's field changes (everything but pushing them to the page).
void ApplyGpsPosition(MapFields& fields, int frame, const _GpsValEntry& fix, int showInfo, const GroupPlace& place);

// The script that writes every field into the page's element of its id or name, as text ("%d",
// "%lu", doubles with 15 significant digits, the status unchanged); an element the page lacks is
// passed over.
std::string FieldsScript(const MapFields& fields);

// Texts of the page's functions.
std::string CreateGridLineScript(int recordingIndex, bool startsAtBeginning, bool freePosition);
std::string AddCrashPosScript(int code, double levelX, double levelY, double levelZ, int group, int recording, int frame,
                              double latitude, double longitude, int valid, double speed, double course);
std::string GetCrashPosScript(int frame, int direction);

// Whether name is a plain script identifier, the only names run by name.
bool IsScriptName(const std::string& name);

}  // namespace toolbox
