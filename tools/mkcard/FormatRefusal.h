// Why the card writer's formats refuse a card, in words for the command line.
#pragma once

#include <string>

#include "storage/cardwriter/CDiskSystem.h"

namespace tools {

inline std::string FormatRefusal(CDiskSystem::VolumeFit fit, bool recorderFormat) {
  switch (fit) {
    case CDiskSystem::VolumeFit::BeyondGeometry:
      return recorderFormat ? "the card is larger than 64 GiB + 128 MiB, where the layout's geometry table ends"
                            : "the card is larger than 64 GiB, where the layout's geometry table ends";
    case CDiskSystem::VolumeFit::TooSmall:
      return recorderFormat ? "the card is too small for the recording volume"
                            : "the card is too small for a FAT32 volume (65,525 clusters of 4 KiB, about 257 MiB)";
    case CDiskSystem::VolumeFit::Fits: break;
  }
  return "the format failed";
}

}  // namespace tools
