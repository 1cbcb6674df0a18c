// What the card-writer tests use to check a card image with independent tools: running a command,
// reading what fsck.fat says, the disk space an image takes.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace fixtures {

struct ToolRun {
  int exitCode = -1;
  std::string output;  // standard output, and standard error unless the command sends it elsewhere
};

inline ToolRun RunTool(const std::string& command, bool withStderr = true) {
  ToolRun run;
  FILE* p = ::popen((command + (withStderr ? " 2>&1" : " 2>/dev/null")).c_str(), "r");
  if (!p) return run;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) run.output.append(buffer, n);
  const int status = ::pclose(p);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// What fsck.fat -n reports beyond what the recorder's own layout makes it say. The layout is binding, and
// fsck.fat notes four things about it that are no damage: the signature sector ("PZ") inside the
// root cluster, which it reads as a directory entry; the label "NO NAME" padded with zero bytes; the
// FSInfo free count 0xFFFFFFFF ("not given"); and the PC area's blank volume-label entry. Anything else
// it reports is returned, one line per finding, together with its exit code when it found nothing
// else wrong but could not run.
inline std::vector<std::string> FsckFindings(const std::string& image) {
  const ToolRun run = RunTool("fsck.fat -n '" + image + "'");
  std::vector<std::string> findings;
  const char* known[] = {"/PZ", "Label 'NO NAME' stored in boot sector is not valid.",
                         "Free cluster summary uninitialized", "Volume label '' stored in root directory is not valid."};
  bool summary = false;
  size_t start = 0;
  while (start < run.output.size()) {
    size_t end = run.output.find('\n', start);
    if (end == std::string::npos) end = run.output.size();
    const std::string line = run.output.substr(start, end - start);
    start = end + 1;
    if (line.empty() || line[0] == ' ' || line.rfind("fsck.fat ", 0) == 0 || line == "Leaving filesystem unchanged.")
      continue;
    if (line.find(" files, ") != std::string::npos && line.find(" clusters") != std::string::npos) {
      summary = true;
      continue;
    }
    bool isKnown = false;
    for (const char* k : known) isKnown = isKnown || line.rfind(k, 0) == 0;
    if (!isKnown) findings.push_back(line);
  }
  if (!summary || (run.exitCode != 0 && run.exitCode != 1)) findings.push_back("fsck.fat did not run: " + run.output);
  return findings;
}

// Bytes of the file that take disk space.
inline uint64_t AllocatedBytes(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0;
  return static_cast<uint64_t>(st.st_blocks) * 512;
}

}  // namespace fixtures
