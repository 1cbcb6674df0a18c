// The --hemispheres option of the sample recordings: the letters their GPS fixes carry.
#pragma once

#include <string>

#include "Command.h"

namespace mkcard {

struct Hemispheres {
  char latitude = 'N';
  char longitude = 'E';
};

// "NE", "NW", "SE" or "SW"; InputError otherwise.
inline Hemispheres ParseHemispheres(const std::string& text) {
  if (text.size() != 2 || (text[0] != 'N' && text[0] != 'S') || (text[1] != 'E' && text[1] != 'W'))
    throw tools::InputError("--hemispheres: NE, NW, SE or SW: " + text);
  return {text[0], text[1]};
}

constexpr const char* kHemispheresHelp = "--hemispheres XY     the GPS fixes' hemispheres: NE, NW, SE or SW (NE)";

}  // namespace mkcard
