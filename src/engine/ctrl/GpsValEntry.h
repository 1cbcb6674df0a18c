// One GPS fix as the engine hands it on: to the main window with WM_GPS_FIX (a copy in the message's
// payload) and to the map window in the track of a range of recordings.
#pragma once

#include <cstdint>

struct _GpsValEntry {
  uint32_t time = 0;   // the frame number of the fix
  uint8_t valid = 0;   // 1 a fix; 0 no fix (the other fields then carry no meaning)
  double latitude = 0;   // degrees, negative south
  double longitude = 0;  // degrees, negative west
  double speed = 0;      // km/h
  double course = 0;     // degrees
};
