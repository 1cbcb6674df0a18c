/*
 * Finds the drive table's entry for an image file, adding the file to the environment variable
 * only when a first lookup fails. That change lasts for the rest of the process.
 */
#include "CardImage.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "Command.h"

namespace fs = std::filesystem;

namespace tools {

platform::Drive CardImageDrive(const std::string& image, const std::string& what) {
  std::error_code ec;
  const fs::path wanted = fs::canonical(image, ec);
  if (ec) throw InputError(what + ": " + image + " does not exist");
  if (!fs::is_regular_file(wanted)) throw InputError(what + ": " + image + " is not a card image file");
  if (!std::ifstream(wanted, std::ios::binary).good()) throw InputError(what + ": cannot read " + image);
  // Each call scans afresh, so the second lookup can see the changed variable. Comparing with
  // equivalent also matches a path that reaches the same file through a link.
  auto find = [&]() -> std::optional<platform::Drive> {
    for (const platform::Drive& d : platform::DriveTable::Scan()) {
      std::error_code e;
      if (d.isImage && fs::equivalent(d.diskPath, wanted, e)) return d;
    }
    return std::nullopt;
  };
  if (auto d = find()) return *d;
  const char* old = std::getenv("KRBVIEWER_CARD_IMAGES");
  // The new path goes last: "/a.img" and "/b.img" become "/a.img:/b.img".
  const std::string list = (old && *old ? std::string(old) + ":" : std::string()) + wanted.string();
  ::setenv("KRBVIEWER_CARD_IMAGES", list.c_str(), 1);
  if (auto d = find()) return *d;
  throw InputError(what + ": " + image + " finds no place in the drive table (it holds ten drives)");
}

}  // namespace tools
