// Files in the root of a card's FAT area, the card named by its drive letter: through the mount point
// while the area is mounted, else straight over the card's sectors (the format has just unmounted and
// rewritten the card, and on a card image nothing is mounted at all).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace toolbox {

enum class CardFileStatus {
  Ok,
  NotFound,  // the area holds no file of that name
  NoDrive,   // no card has that letter
  NoArea,    // the card has no FAT area we can write (another layout, or no room)
  Failed,    // the card could not be read or written
};

CardFileStatus ReadCardRootFile(char letter, const std::string& name, std::vector<uint8_t>& data);
// Creates or replaces the file; its bytes have reached the card when Ok comes back.
CardFileStatus WriteCardRootFile(char letter, const std::string& name, const std::vector<uint8_t>& data);

}  // namespace toolbox
