// A card image handed to a tool: the drive-table drive it stands in as, named in
// KRBVIEWER_CARD_IMAGES when it is not there yet, as a card the program reads.
#pragma once

#include <string>

#include "platform/DriveTable.h"

namespace tools {

// InputError (prefixed with what) when the image does not exist, is no readable file or finds no
// place in the table.
platform::Drive CardImageDrive(const std::string& image, const std::string& what);

}  // namespace tools
