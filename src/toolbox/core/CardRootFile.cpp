/*
 * Reads or replaces one file in a card's root by one of two routes. Both entry points look the
 * drive up by its letter and branch on its mount point: with one, ordinary file calls go through
 * the mounted file system; without one, the disk is opened raw, FatRoot loads the area and then
 * handles the file. On the raw route a step runs only when the one before it succeeded, so the
 * first failure is the one reported.
 */
#include "toolbox/core/CardRootFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "platform/DriveTable.h"
#include "platform/FatRoot.h"
#include "platform/RawDevice.h"
#include "platform/Trace.h"

namespace toolbox {
namespace {

using platform::FatRoot;

// NoRoom and BadName are folded into NoArea, so the caller cannot tell them apart; a status not
// listed here becomes Failed.
CardFileStatus StatusOf(FatRoot::Status s) {
  switch (s) {
    case FatRoot::Status::Ok: return CardFileStatus::Ok;
    case FatRoot::Status::NotFound: return CardFileStatus::NotFound;
    case FatRoot::Status::NoArea:
    case FatRoot::Status::NoRoom:
    case FatRoot::Status::BadName: return CardFileStatus::NoArea;
    default: return CardFileStatus::Failed;
  }
}

// The mounted area's file of that name, matched without regard to case as the area's names are.
std::optional<std::filesystem::path> MountedFile(const std::string& mountPoint, const std::string& name) {
  std::error_code error;
  auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  // With an error code passed, a directory that cannot be opened gives an empty range instead of
  // an exception, and the name counts as not found.
  for (const auto& entry : std::filesystem::directory_iterator(mountPoint, error))
    if (lower(entry.path().filename().string()) == lower(name)) return entry.path();
  return std::nullopt;
}

CardFileStatus ReadMounted(const std::string& mountPoint, const std::string& name, std::vector<uint8_t>& data) {
  const auto path = MountedFile(mountPoint, name);
  if (!path) return CardFileStatus::NotFound;
  const int fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return CardFileStatus::Failed;
  // Cleared only once the file is open, so an earlier failure leaves data as it was; a read that
  // breaks off leaves the bytes got so far.
  data.clear();
  uint8_t buffer[65536];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0) data.insert(data.end(), buffer, buffer + n);
  ::close(fd);
  return n == 0 ? CardFileStatus::Ok : CardFileStatus::Failed;
}

CardFileStatus WriteMounted(const std::string& mountPoint, const std::string& name, const std::vector<uint8_t>& data) {
  const auto existing = MountedFile(mountPoint, name);
  // A file already there keeps its own spelling and is overwritten, even when name differs from it
  // in case.
  const std::filesystem::path path = existing ? *existing : std::filesystem::path(mountPoint) / name;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return CardFileStatus::Failed;
  size_t at = 0;
  while (at < data.size()) {
    // write may take fewer bytes than asked, so the loop goes on from at until all are taken or a
    // call fails.
    const ssize_t n = ::write(fd, data.data() + at, data.size() - at);
    if (n <= 0) break;
    at += size_t(n);
  }
  const bool ok = at == data.size() && ::fsync(fd) == 0;
  // close stands first in the condition so that the descriptor is released even when ok is false;
  // its own error also makes the write fail.
  return ::close(fd) == 0 && ok ? CardFileStatus::Ok : CardFileStatus::Failed;
}

}  // namespace

CardFileStatus ReadCardRootFile(char letter, const std::string& name, std::vector<uint8_t>& data) {
  const auto drive = platform::DriveTable::FindByLetter(letter);
  if (!drive) return CardFileStatus::NoDrive;
  if (!drive->mountPoint.empty()) return ReadMounted(drive->mountPoint, name, data);
  platform::RawDevice device;
  if (!device.Open(drive->diskPath, platform::RawDevice::Access::ReadOnly)) return CardFileStatus::Failed;
  FatRoot area(device);
  FatRoot::Status s = area.Load();
  if (s == FatRoot::Status::Ok) s = area.ReadFile(name, data);
  return StatusOf(s);
}

CardFileStatus WriteCardRootFile(char letter, const std::string& name, const std::vector<uint8_t>& data) {
  const auto drive = platform::DriveTable::FindByLetter(letter);
  if (!drive) return CardFileStatus::NoDrive;
  if (!drive->mountPoint.empty()) return WriteMounted(drive->mountPoint, name, data);
  platform::RawDevice device;
  if (!device.Open(drive->diskPath, platform::RawDevice::Access::ReadWrite)) return CardFileStatus::Failed;
  FatRoot area(device);
  FatRoot::Status s = area.Load();
  if (s == FatRoot::Status::Ok) s = area.WriteFile(name, data);
  // The sectors must be flushed before Ok is returned, as Ok promises that the bytes are on the
  // card.
  if (s == FatRoot::Status::Ok && !device.FlushBuffers()) s = FatRoot::Status::IoError;
  if (s != FatRoot::Status::Ok) KRB_TRACE("card file %s not written: %s\n", name.c_str(), platform::ToString(s));
  return StatusOf(s);
}

}  // namespace toolbox
