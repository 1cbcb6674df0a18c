#include "Command.h"

#include <cstdio>
#include <exception>

namespace tools {

std::map<std::string, CommandInfo>& Commands() {
  static std::map<std::string, CommandInfo> commands;
  return commands;
}

int RunCommand(const char* program, int argc, char** argv) {
  auto& commands = Commands();
  if (argc < 2 || !commands.count(argv[1])) {
    std::fprintf(stderr, "usage:\n");
    for (const auto& [name, info] : commands) std::fprintf(stderr, "  %s %s\n", program, info.usage.c_str());
    return 2;
  }
  std::vector<std::string> args(argv + 2, argv + argc);
  try {
    return commands[argv[1]].run(args);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", program, e.what());
    return 2;
  }
}

}  // namespace tools
