/*
 * Passes a diagnostic line to at most one live output and, when a log is open, to a file as well.
 * TraceF formats and calls TraceText, which gives the line to the innermost live capture, or else
 * to standard error if that is switched on, and then to the log. The switch, the log handle and
 * the capture list sit in one shared state behind a single lock. That lock is not recursive, so
 * code holding it must not trace or call another function that takes it.
 */
#include "platform/Trace.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace platform {
namespace {

bool AskedForByEnvironment() {
  const char* v = std::getenv("KRB_TRACE");
  return v && *v && std::strcmp(v, "0") != 0;
}

// The diagnostics setting "debug log path" comes from the environment, as the card images do.
std::string LogPathFromEnvironment() {
  const char* v = std::getenv("KRBVIEWER_DEBUG_LOG");
  return v ? v : "";
}

struct TraceState {
  std::mutex lock;
  bool toStandardError = AskedForByEnvironment();
  std::string logPath = LogPathFromEnvironment();  // opened by StartDebugLog
  FILE* log = nullptr;
  std::vector<std::vector<std::string>*> captures;  // innermost last
};

// Built on the first call, so both environment variables are read then and later changes to them
// have no effect.
TraceState& State() {
  static TraceState state;
  return state;
}

const char* BaseName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

}  // namespace

void TraceText(const char* file, int line, const std::string& text) {
  TraceState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  if (!s.captures.empty()) {
    s.captures.back()->push_back(text);
  } else if (s.toStandardError) {
    std::fprintf(stderr, "%s(%d): %s", BaseName(file), line, text.c_str());
    if (text.empty() || text.back() != '\n') std::fputc('\n', stderr);
  }
  if (s.log) {
    std::fputs(text.c_str(), s.log);
    // Flushed after each text so that a crash right afterwards does not lose it from the log.
    std::fflush(s.log);
  }
}

void TraceF(const char* file, int line, const char* fmt, ...) {
  char buffer[kTraceLineMax];
  va_list args;
  va_start(args, fmt);
  // A longer text is cut to 511 characters and still ends in a zero, so TraceText can take the
  // buffer as a string.
  std::vsnprintf(buffer, sizeof buffer, fmt, args);
  va_end(args);
  TraceText(file, line, buffer);
}

void SetTraceToStandardError(bool on) {
  TraceState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  s.toStandardError = on;
}

bool TraceToStandardError() {
  TraceState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.toStandardError;
}

void SetDebugLogPath(const std::string& path) {
  TraceState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  // A failed open below leaves log null with the path kept, so StartDebugLog can try it again.
  if (s.log) std::fclose(s.log);
  s.log = nullptr;
  s.logPath = path;
  if (!path.empty()) s.log = std::fopen(path.c_str(), "a");
}

bool StartDebugLog() {
  TraceState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  if (!s.log && !s.logPath.empty()) s.log = std::fopen(s.logPath.c_str(), "w");
  return s.log != nullptr;
}

std::string DebugLogPath() {
  TraceState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.logPath;
}

// Captures nest: the innermost one receives the lines.
TraceCapture::TraceCapture() : lines_(new std::vector<std::string>()) {
  TraceState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  s.captures.push_back(lines_);
}

TraceCapture::~TraceCapture() {
  TraceState& s = State();
  {
    std::lock_guard<std::mutex> guard(s.lock);
    // Removed by value, not popped, so captures may end in any order. It must leave the list
    // before the delete, or another thread's TraceText could write to freed memory.
    std::erase(s.captures, lines_);
  }
  delete lines_;
}

std::vector<std::string> TraceCapture::Lines() const {
  std::lock_guard<std::mutex> guard(State().lock);
  return *lines_;
}

bool TraceCapture::Contains(const std::string& text) const {
  // Lines takes the lock and returns a copy; holding the lock here as well would deadlock.
  for (const std::string& line : Lines())
    if (line.find(text) != std::string::npos) return true;
  return false;
}

void TraceCapture::Clear() {
  std::lock_guard<std::mutex> guard(State().lock);
  lines_->clear();
}

}  // namespace platform
