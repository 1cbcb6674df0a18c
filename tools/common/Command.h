// The tools' sub-commands register themselves here, one file each, with their usage and the
// explanation of every option that --help prints.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace tools {

// Exit statuses: 0 done, 1 the operation failed, 2 input the command cannot take, 3 an enciphered
// recording whose key is missing or wrong.
constexpr int kExitFailed = 1;
constexpr int kExitBadInput = 2;
constexpr int kExitNoKey = 3;

// Thrown by a command: the program prints the message as one line on standard error and exits with
// the status (bad input unless told otherwise).
struct InputError : std::runtime_error {
  explicit InputError(const std::string& message, int exitStatus = kExitBadInput)
      : std::runtime_error(message), status(exitStatus) {}
  int status;
};

using Command = std::function<int(const std::vector<std::string>& args)>;

struct CommandInfo {
  Command run;
  std::string usage;  // the synopsis line
  std::string help;   // what it does and every option, one line each
};

std::map<std::string, CommandInfo>& Commands();

struct Registration {
  Registration(const std::string& name, const std::string& usage, const std::string& help, Command run) {
    Commands()[name] = {std::move(run), usage, help};
  }
};

// main() of a tool: runs the sub-command named by argv[1]; "--help" (alone, or anywhere behind a
// command) prints the usage on standard output and exits 0.
int RunCommand(const char* program, int argc, char** argv);

// A command's words split into its positional arguments and its options, which may come before or
// after them. valued: options followed by a value; flags: options without one. Any other word that
// begins with "--" is refused.
struct Arguments {
  std::vector<std::string> positional;
  std::map<std::string, std::string> values;
  std::set<std::string> flags;

  bool Has(const std::string& option) const { return values.count(option) || flags.count(option); }
  const std::string* Value(const std::string& option) const;
};
Arguments ParseArguments(const std::string& command, const std::vector<std::string>& args,
                         const std::set<std::string>& valued, const std::set<std::string>& flags);

// A decimal number from min to max: digits only (no sign, no other base), or InputError naming the
// option and the reason.
uint64_t ParseDecimal(const std::string& option, const std::string& text, uint64_t min, uint64_t max);
// "1,3,7": numbers from min to max.
std::vector<uint64_t> ParseDecimalList(const std::string& option, const std::string& text, uint64_t min,
                                       uint64_t max);

// Bytes of a name read from a card or a file, shown as text: printable ASCII as it stands, every
// other byte (and the backslash) as \xNN, so that a listing never fails on them.
std::string EscapedBytes(const std::string& bytes);

}  // namespace tools
