/*
 * Picks the settings folder by testing the program's own folder for write access, with the
 * configuration folder as the fallback.
 */
#include "platform/profile/ProfileLocation.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/ProgramFile.h"

namespace platform {
namespace {

constexpr const char* kConfigFolderName = "KRBViewer";

// getenv returns null for an unset variable, and a std::string must not be built from null.
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

}  // namespace

std::string ChooseProfileFolder(const std::string& programFolder, const std::string& xdgConfigHome,
                                const std::string& home) {
  if (!programFolder.empty() && ::access(programFolder.c_str(), W_OK) == 0) return programFolder;
  std::filesystem::path config = !xdgConfigHome.empty() ? std::filesystem::path(xdgConfigHome)
                                                         : std::filesystem::path(home) / ".config";
  return (config / kConfigFolderName).string();
}

std::string ProfilePath(const std::string& fileName) {
  std::error_code ec;
  // Resolves symbolic links, so a program started through a link yields its real folder; on
  // failure the empty folder name selects the configuration folder.
  std::filesystem::path program = std::filesystem::canonical(RunningProgram().source, ec);
  std::string programFolder = ec ? std::string() : program.parent_path().string();
  std::string folder = ChooseProfileFolder(programFolder, Env("XDG_CONFIG_HOME"), Env("HOME"));
  // With ec, a failed creation does not throw, and the path is still returned.
  if (folder != programFolder) std::filesystem::create_directories(folder, ec);
  return (std::filesystem::path(folder) / fileName).string();
}

}  // namespace platform
