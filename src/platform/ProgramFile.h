// The running program as a file: where it is, and a private copy of it. The formatter puts a copy of the
// program onto the card; it copies the program away first because the program may run from the very
// area that the format rewrites.
#pragma once

#include <optional>
#include <string>

namespace platform {

// The file to read the program from ("/proc/self/exe", or the override) and the program's file name.
struct ProgramFile {
  std::string source;
  std::string name;
};
ProgramFile RunningProgram();

// Test hook: while set, RunningProgram() names this file instead of the running program.
void SetProgramFileOverride(const std::optional<std::string>& path);

// A private temporary copy (mkstemp in $TMPDIR or /tmp, mode 0600), removed when the object goes.
class PrivateTempCopy {
 public:
  PrivateTempCopy() = default;
  ~PrivateTempCopy() { Remove(); }
  PrivateTempCopy(const PrivateTempCopy&) = delete;
  PrivateTempCopy& operator=(const PrivateTempCopy&) = delete;

  bool CopyFrom(const std::string& source);  // false (nothing left behind) when the copy failed
  void Remove();
  const std::string& Path() const { return path_; }  // empty while there is no copy

 private:
  std::string path_;
};

}  // namespace platform
