// The engine's diagnostic lines, in place of a debugger's output that a user never sees: formatted
// printf-style into at most 511 characters, written to standard error only when the environment
// variable KRB_TRACE asks for them (set, and not "0"), and appended to the diagnostics log file when
// the setting "debug log path" names one.
#pragma once

#include <string>
#include <vector>

namespace platform {

constexpr size_t kTraceLineMax = 512;  // buffer size, so at most 511 characters of text

void TraceF(const char* file, int line, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
void TraceText(const char* file, int line, const std::string& text);

// Whether lines go to standard error; KRB_TRACE decides at start, tests may change it.
void SetTraceToStandardError(bool on);
bool TraceToStandardError();

// The diagnostics setting "debug log path" (KRBVIEWER_DEBUG_LOG at start); empty (the default) writes
// no log file. Setting it opens the file for appending.
void SetDebugLogPath(const std::string& path);
std::string DebugLogPath();
// Opens the file the setting names for writing, emptied, unless a log is open already (a media
// controller does it when it is made). False when no log is open afterwards.
bool StartDebugLog();

// Collects the trace lines of its lifetime (text only, without file and line) instead of echoing them
// to standard error. Tests use it to check which lines a failure traced.
class TraceCapture {
 public:
  TraceCapture();
  ~TraceCapture();
  TraceCapture(const TraceCapture&) = delete;
  TraceCapture& operator=(const TraceCapture&) = delete;

  std::vector<std::string> Lines() const;
  bool Contains(const std::string& text) const;  // some line contains text
  void Clear();

 private:
  std::vector<std::string>* lines_;  // registered with the sink, guarded by its lock
};

}  // namespace platform

#define KRB_TRACE(...) ::platform::TraceF(__FILE__, __LINE__, __VA_ARGS__)
