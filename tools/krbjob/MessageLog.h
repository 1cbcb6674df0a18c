// The notify window of a headless run: every engine message it receives becomes one JSON line on
// standard output ({"msg", "name", "lparam" or the copied "data" it announces, "t_ms"}), printed in
// order on a thread of the log's own, as a window's thread would handle them. A sent message (a job
// that waits) is answered with 0 once its line is out.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/ctrl/GpsValEntry.h"
#include "platform/Message.h"

namespace krbjob {

// The message's name ("WM_PLAY_POSITION"), or "WM_USER+n" for a number the engine does not send.
std::string MessageName(uint32_t id);
// The line of one message, t_ms milliseconds after the run's start.
nlohmann::json MessageLine(const platform::Message& m, int64_t tMs);

class MessageLog : public platform::MessageTarget {
 public:
  // echo false: the messages are handled and counted but no line is printed (a listing prints one
  // object only).
  explicit MessageLog(bool echo = true);
  ~MessageLog() override;
  MessageLog(const MessageLog&) = delete;
  MessageLog& operator=(const MessageLog&) = delete;

  void Deliver(platform::Message message) override;

  // t_ms counts from here (the run's start).
  void StartClock();
  // Messages of this id printed so far.
  size_t Count(uint32_t id) const;
  // The first position printed after the mark, and a mark at the messages printed so far.
  size_t Mark() const;
  std::optional<intptr_t> FirstPositionAfter(size_t mark) const;
  // The position printed last before the first message of id (none when it has not come).
  std::optional<intptr_t> LastPositionBefore(uint32_t id) const;
  size_t CountAfter(uint32_t id, size_t mark) const;
  // The fix of the last WM_GPS_FIX printed, as the main window keeps it for its information panel and
  // its snapshots (valid 0: no fix); none before the first. WM_GPS_CLEAR does not change it.
  std::optional<_GpsValEntry> LastGpsFix() const;
  // Waits until every message delivered so far is printed, or until id has arrived (with a time-out).
  void WaitUntilPrinted();
  bool WaitFor(uint32_t id, std::chrono::milliseconds timeout);

 private:
  void Run();

  mutable std::mutex lock_;
  std::condition_variable changed_;
  std::deque<platform::Message> queue_;
  std::vector<std::pair<uint32_t, intptr_t>> printed_;  // id and lParam of each line, in order
  std::optional<_GpsValEntry> lastFix_;
  const bool echo_;
  bool busy_ = false, stopping_ = false;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::thread thread_;  // last: it starts once everything above exists
};

// The summary line every job sub-command ends with: its result ("finished" or "failed"), the count
// of progress messages and every file it wrote.
nlohmann::json JobSummary(const MessageLog& log, bool finished, const std::vector<std::string>& files);

}  // namespace krbjob
