/*
 * Builds short display strings from a speed code and a file name. Both functions depend only on
 * their arguments.
 */
#include "engine/snapshot/FrameTexts.h"

namespace {

constexpr uint32_t kFastCodeFirst = 2, kFastCodeLast = 5;
constexpr uint32_t kSlowCodeFirst = 6, kSlowCodeLast = 9;
constexpr uint32_t kSlowestDivisor = 2;  // code 6 is one half

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string SpeedLabel(uint32_t speedCode) {
  if (speedCode >= kFastCodeFirst && speedCode <= kFastCodeLast) return "X" + std::to_string(speedCode);
  // Slow codes count up from one half: code 8 gives 8 - 6 + 2 = 4, so "X1/4".
  if (speedCode >= kSlowCodeFirst && speedCode <= kSlowCodeLast)
    return "X1/" + std::to_string(speedCode - kSlowCodeFirst + kSlowestDivisor);
  return {};
}

std::string SnapMessageLine(const std::string& name) {
  // Characters, not bytes: a UTF-8 character is cut only at its first byte.
  size_t characters = 0;
  for (char c : name) characters += IsContinuationByte(c) ? 0 : 1;
  if (characters <= kSnapMessageMaxChars) return name;
  size_t start = name.size();
  // Walks back from the end and counts a character only on reaching its first byte, so the cut
  // never splits one.
  for (size_t kept = 0; start > 0 && kept < kSnapMessageMaxChars;) {
    --start;
    if (!IsContinuationByte(name[start])) ++kept;
  }
  return ".." + name.substr(start);
}
