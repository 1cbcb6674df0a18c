/*
 * Hands engine messages from the threads that send them to one worker thread, which prints them as
 * JSON and records them for later queries. Deliver queues a message, Run takes it out, prints and
 * answers it with the lock released, then appends its id and lParam to printed_. The counting and
 * position queries read printed_ alone, so they see a message only once it has been handled. One
 * mutex guards the queue, the record, the last fix, the clock and both flags. One condition
 * variable serves both directions: new work for Run, and progress for WaitUntilPrinted and
 * WaitFor.
 */
#include "MessageLog.h"

#include <cstdio>

#include "Command.h"
#include "engine/ctrl/EngineMessages.h"
#include "engine/ctrl/GpsValEntry.h"
#include "storage/recorder/RecorderData.h"

namespace krbjob {
namespace {

struct Named {
  uint32_t id;
  const char* name;
};

constexpr Named kNames[] = {
    {WM_PLAYER_END, "WM_PLAYER_END"},       {WM_JOB_FINISHED, "WM_JOB_FINISHED"},
    {WM_JOB_PROGRESS, "WM_JOB_PROGRESS"},   {WM_PLAY_NEXT, "WM_PLAY_NEXT"},
    {WM_GPS_FIX, "WM_GPS_FIX"},             {WM_JOB_FAILED, "WM_JOB_FAILED"},
    {WM_REPAIR_DONE, "WM_REPAIR_DONE"},     {WM_GPS_CLEAR, "WM_GPS_CLEAR"},
    {WM_GSENSOR_DATA, "WM_GSENSOR_DATA"},   {WM_GSENSOR_INFO, "WM_GSENSOR_INFO"},
    {WM_PLAY_POSITION, "WM_PLAY_POSITION"}, {WM_FILE_OPENED, "WM_FILE_OPENED"},
    {WM_FILE_INFO, "WM_FILE_INFO"},         {WM_CARD_REMOVED, "WM_CARD_REMOVED"},
    {WM_JOB_STARTED, "WM_JOB_STARTED"},     {WM_EVENT_MARK, "WM_EVENT_MARK"},
};

// What a message announces, from the copy it carries; none for a message without one.
std::optional<nlohmann::json> Data(const platform::Message& m) {
  // Each payload type is tried in turn, and the pointer is null when the message carries another
  // type or none.
  if (const auto* fix = m.Payload<_GpsValEntry>()) {
    return nlohmann::json{{"frame", fix->time},       {"valid", fix->valid},   {"latitude", fix->latitude},
                          {"longitude", fix->longitude}, {"speed", fix->speed}, {"course", fix->course}};
  }
  if (const auto* info = m.Payload<GSENSOR_INFO>())
    return nlohmann::json{{"byte_size", info->byteSize}, {"gains", {info->gain[0], info->gain[1], info->gain[2]}}};
  if (const auto* samples = m.Payload<std::vector<GSENSOR_VALENTRY>>()) {
    // Starting from an array makes an empty sample vector print as [] rather than null.
    nlohmann::json list = nlohmann::json::array();
    for (const GSENSOR_VALENTRY& s : *samples) list.push_back({s.time, s.x, s.y, s.z});
    return nlohmann::json{{"samples", list}};
  }
  // The block is raw bytes, and dump() throws on a string that is not valid UTF-8, hence the
  // escaping.
  if (const auto* block = m.Payload<std::vector<uint8_t>>())
    return nlohmann::json{{"block", tools::EscapedBytes(std::string(block->begin(), block->end()))}};
  return std::nullopt;
}

}  // namespace

// An id missing from the table is named by its distance from WM_USER: WM_USER + 7 gives
// "WM_USER+7" if no entry has it.
std::string MessageName(uint32_t id) {
  for (const Named& n : kNames)
    if (n.id == id) return n.name;
  return "WM_USER+" + std::to_string(id - platform::WM_USER);
}

nlohmann::json MessageLine(const platform::Message& m, int64_t tMs) {
  nlohmann::json line{{"msg", m.id}, {"name", MessageName(m.id)}};
  if (std::optional<nlohmann::json> data = Data(m))
    line["data"] = *data;
  else
    line["lparam"] = m.lParam;
  line["t_ms"] = tMs;
  return line;
}

MessageLog::MessageLog(bool echo) : echo_(echo), thread_([this] { Run(); }) {}

MessageLog::~MessageLog() {
  {
    // Setting the flag under the lock keeps Run from missing it between testing its condition and
    // going to sleep. The join then lasts until the queue is drained.
    std::lock_guard<std::mutex> guard(lock_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void MessageLog::Deliver(platform::Message message) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    queue_.push_back(std::move(message));
  }
  // Run, WaitUntilPrinted and WaitFor sleep on the same variable, so waking just one could pick a
  // thread that has no use for the change.
  changed_.notify_all();
}

void MessageLog::Run() {
  std::unique_lock<std::mutex> guard(lock_);
  for (;;) {
    changed_.wait(guard, [&] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping, and everything handed in is out
    platform::Message m = std::move(queue_.front());
    queue_.pop_front();
    // While the lock is released below, this message is in neither queue_ nor printed_. The flag
    // stands for it, so that WaitUntilPrinted does not return early and Mark does not count one
    // too few.
    busy_ = true;
    // The time is that of taking the message off the queue, not of its delivery, and start_ is
    // read under the lock because StartClock may change it.
    const int64_t tMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count();
    guard.unlock();
    if (echo_) {
      const std::string text = MessageLine(m, tMs).dump();
      std::fprintf(stdout, "%s\n", text.c_str());
      std::fflush(stdout);
    }
    // A waiting sender is released before the message enters printed_, so it must call
    // WaitUntilPrinted before it relies on the counts.
    m.Reply(0);
    guard.lock();
    printed_.emplace_back(m.id, m.lParam);
    if (const auto* fix = m.id == WM_GPS_FIX ? m.Payload<_GpsValEntry>() : nullptr) lastFix_ = *fix;
    busy_ = false;
    changed_.notify_all();
  }
}

void MessageLog::StartClock() {
  std::lock_guard<std::mutex> guard(lock_);
  start_ = std::chrono::steady_clock::now();
}

size_t MessageLog::Count(uint32_t id) const { return CountAfter(id, 0); }

// The result is the index in printed_ that the next delivered message will get. With 5 printed, 2
// queued and 1 in hand it is 8, so messages already under way count as before the mark.
size_t MessageLog::Mark() const {
  std::lock_guard<std::mutex> guard(lock_);
  return printed_.size() + queue_.size() + (busy_ ? 1 : 0);
}

std::optional<intptr_t> MessageLog::FirstPositionAfter(size_t mark) const {
  std::lock_guard<std::mutex> guard(lock_);
  for (size_t i = mark; i < printed_.size(); ++i)
    if (printed_[i].first == WM_PLAY_POSITION) return printed_[i].second;
  return std::nullopt;
}

// For positions 10 and 11, then id, then position 0, the result is 11. It is also none when id
// came with no position ahead of it.
std::optional<intptr_t> MessageLog::LastPositionBefore(uint32_t id) const {
  std::lock_guard<std::mutex> guard(lock_);
  std::optional<intptr_t> last;
  for (const auto& [printed, lParam] : printed_) {
    if (printed == id) return last;
    if (printed == WM_PLAY_POSITION) last = lParam;
  }
  return std::nullopt;
}

size_t MessageLog::CountAfter(uint32_t id, size_t mark) const {
  std::lock_guard<std::mutex> guard(lock_);
  size_t n = 0;
  for (size_t i = mark; i < printed_.size(); ++i) n += printed_[i].first == id;
  return n;
}

std::optional<_GpsValEntry> MessageLog::LastGpsFix() const {
  std::lock_guard<std::mutex> guard(lock_);
  return lastFix_;
}

// Messages delivered during the wait prolong it, since the queue must be empty and nothing in
// hand.
void MessageLog::WaitUntilPrinted() {
  std::unique_lock<std::mutex> guard(lock_);
  changed_.wait(guard, [&] { return queue_.empty() && !busy_; });
}

// The whole record is searched, so an id that came before the call returns true at once. False
// means the time ran out.
bool MessageLog::WaitFor(uint32_t id, std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> guard(lock_);
  auto arrived = [&] {
    for (const auto& p : printed_)
      if (p.first == id) return true;
    for (const platform::Message& m : queue_)
      if (m.id == id) return true;
    return false;
  };
  return changed_.wait_for(guard, timeout, arrived);
}

nlohmann::json JobSummary(const MessageLog& log, bool finished, const std::vector<std::string>& files) {
  nlohmann::json list = nlohmann::json::array();
  for (const std::string& f : files) list.push_back(tools::EscapedBytes(f));
  return nlohmann::json{{"result", finished ? "finished" : "failed"}, {"progress", log.Count(WM_JOB_PROGRESS)},
                        {"files", list}};
}

}  // namespace krbjob
