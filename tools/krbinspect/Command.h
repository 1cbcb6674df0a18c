// krbinspect's sub-commands register themselves here, one file each.
#pragma once

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace krbinspect {

// Thrown by a command for input it cannot read: main prints the message on one line and exits with 2.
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

}  // namespace krbinspect
