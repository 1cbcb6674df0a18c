// Runs a tool program as a person would, keeping its standard output and standard error apart.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include "fixtures/TempDir.h"

namespace tools_test {

// RunTool hands the command to a shell, drains standard output through the pipe, then reads
// standard error back from a file in dir, which each run overwrites. The status stays -1 when the
// pipe cannot be opened or the command does not exit normally.
struct Result {
  int status = -1;
  std::string out, err;
};

inline Result RunTool(const std::string& command, const fixtures::TempDir& dir) {
  const std::string errFile = dir.File("stderr.txt");
  Result r;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen((command + " 2>'" + errFile + "'").c_str(), "r"), ::pclose);
  if (!pipe) return r;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), pipe.get())) > 0) r.out.append(buf.data(), n);
  // release() keeps the unique_ptr from closing the pipe again.
  const int status = ::pclose(pipe.release());
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (FILE* f = std::fopen(errFile.c_str(), "r")) {
    while ((n = std::fread(buf.data(), 1, buf.size(), f)) > 0) r.err.append(buf.data(), n);
    std::fclose(f);
  }
  return r;
}

}  // namespace tools_test
