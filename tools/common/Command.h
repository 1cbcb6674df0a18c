// The tools' sub-commands register themselves here, one file each.
#pragma once

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace tools {

// Thrown by a command for input it cannot read: the program prints the message on one line and
// exits with 2.
struct InputError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

using Command = std::function<int(const std::vector<std::string>& args)>;

struct CommandInfo {
  Command run;
  std::string usage;
};

std::map<std::string, CommandInfo>& Commands();

struct Registration {
  Registration(const std::string& name, const std::string& usage, Command run) {
    Commands()[name] = {std::move(run), usage};
  }
};

// main() of a tool: runs the sub-command named by argv[1].
int RunCommand(const char* program, int argc, char** argv);

}  // namespace tools
