// krbinspect: prints, as one JSON object, what the engine reads from a card, a card image or a recording.
#include <cstdio>
#include <exception>

#include "Command.h"

namespace krbinspect {
std::map<std::string, CommandInfo>& Commands() {
  static std::map<std::string, CommandInfo> commands;
  return commands;
}
}  // namespace krbinspect

int main(int argc, char** argv) {
  auto& commands = krbinspect::Commands();
  if (argc < 2 || !commands.count(argv[1])) {
    std::fprintf(stderr, "usage:\n");
    for (const auto& [name, info] : commands) std::fprintf(stderr, "  krbinspect %s\n", info.usage.c_str());
    return 2;
  }
  std::vector<std::string> args(argv + 2, argv + argc);
  try {
    return commands[argv[1]].run(args);
  } catch (const krbinspect::InputError& e) {
    std::fprintf(stderr, "krbinspect: %s\n", e.what());
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "krbinspect: %s\n", e.what());
    return 2;
  }
}
