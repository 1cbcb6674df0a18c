// What the save job needs of the group-job frame it runs in: the player's side-data codec, the stop
// request, the messages to the main window, the caller's option word and a message box. The frame
// implements it over its context; tests implement it over recordings of their own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class AVIDec;
class PZCodecInstance;

class SaveJobHost {
 public:
  // One recording opened in the player's side-data codec (parsed): its reader and its recorder data.
  struct Recording {
    AVIDec* decoder = nullptr;
    PZCodecInstance* data = nullptr;
  };
  // Opens list entry index; none when it does not open or lies outside the list.
  virtual std::optional<Recording> OpenRecording(uint64_t index) = 0;
  virtual bool IsStopRequested() = 0;
  // Posts a job message (WM_JOB_STARTED, WM_JOB_PROGRESS, WM_JOB_FINISHED) with lParam 0.
  virtual void Post(uint32_t message) = 0;
  // The caller's option word: its low two bits choose the camera of two-camera frames.
  virtual uint32_t JobOption() = 0;
  // An information message box; returns when the user has closed it or the job is told to stop.
  virtual void ShowMessage(const std::string& text) = 0;
  // Asked when a recording does not open or a chunk does not read: true when the card it is read from
  // has gone (pulled out), which no later recording will survive either.
  virtual bool SourceLost() { return false; }

 protected:
  ~SaveJobHost() = default;
};

// One group: list entries first .. first + count - 1, saved under path (no extension).
struct SaveRequest {
  std::string path;
  uint32_t first = 0;
  int32_t count = 0;
};
