// The window messages the engine sends to the main window (wParam is the sending media controller)
// and those the side windows, the slider and the tool box's workers use.
#pragma once

#include <cstdint>

#include "platform/Message.h"

constexpr uint32_t WM_PLAYER_END = platform::WM_USER + 7000;
constexpr uint32_t WM_JOB_FINISHED = platform::WM_USER + 7001;
constexpr uint32_t WM_JOB_PROGRESS = platform::WM_USER + 7002;
constexpr uint32_t WM_PLAY_NEXT = platform::WM_USER + 7003;       // lParam: the new list index
constexpr uint32_t WM_PLAY_TOGGLE = platform::WM_USER + 7004;     // lParam 1: pause, else play
constexpr uint32_t WM_UI_ENABLE = platform::WM_USER + 7005;
constexpr uint32_t WM_UI_DISABLE = platform::WM_USER + 7006;
constexpr uint32_t WM_GPS_FIX = platform::WM_USER + 7007;         // payload: a copy of the fix
constexpr uint32_t WM_JOB_FAILED = platform::WM_USER + 7008;      // lParam: the error code
constexpr uint32_t WM_REPAIR_DONE = platform::WM_USER + 7009;
constexpr uint32_t WM_GPS_CLEAR = platform::WM_USER + 7010;
constexpr uint32_t WM_GSENSOR_DATA = platform::WM_USER + 7011;    // payload: a copy of the samples
constexpr uint32_t WM_GSENSOR_INFO = platform::WM_USER + 7012;    // payload: a copy of the header
constexpr uint32_t WM_PLAY_POSITION = platform::WM_USER + 7013;   // lParam: the frame number
constexpr uint32_t WM_FILE_OPENED = platform::WM_USER + 7014;     // lParam: the frame count
constexpr uint32_t WM_FILE_INFO = platform::WM_USER + 7015;
constexpr uint32_t WM_GSENSOR_CLOSED = platform::WM_USER + 7016;
constexpr uint32_t WM_MAP_CLOSED = platform::WM_USER + 7017;
constexpr uint32_t WM_TOGGLE_SIDE_WINDOW = platform::WM_USER + 7018;  // wParam: the side window's id
constexpr uint32_t WM_CARD_REMOVED = platform::WM_USER + 7019;
constexpr uint32_t WM_JOB_STARTED = platform::WM_USER + 7020;
constexpr uint32_t WM_EVENT_MARK = platform::WM_USER + 7021;

// WM_JOB_FAILED's codes: a job that did not run or gave up (the windows ask whether the card is
// unlocked), a start-up that failed, and a KML document that could not be written whole (removed
// again; the message carries its path as a std::string payload).
constexpr int kJobFailed = -9;
constexpr int kJobInitFailed = -10;
constexpr int kJobKmlNotWritten = -11;

// A code in words, for traces and the command-line tools.
constexpr const char* JobFailureText(int code) {
  switch (code) {
    case kJobFailed: return "the job did not run or gave up";
    case kJobInitFailed: return "the start-up failed";
    case kJobKmlNotWritten: return "a KML document could not be written";
    default: return "unknown job failure";
  }
}

// The bitmap slider's reports (wParam: the control id, lParam: the position).
constexpr uint32_t WM_SLIDER_DOWN = platform::WM_USER + 9424;
constexpr uint32_t WM_SLIDER_DRAG = platform::WM_USER + 9425;
constexpr uint32_t WM_SLIDER_UP = platform::WM_USER + 9426;

// The tool box's workers report to the tool box.
constexpr uint32_t WM_FORMAT_DONE = platform::WM_USER + 8000;
constexpr uint32_t WM_SPEEDTEST_DONE = platform::WM_USER + 8002;
