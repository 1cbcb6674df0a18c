/*
 * Runs the command named by a program's first argument and gives commands shared helpers for
 * reading options and printing bytes. RunCommand finds the name in the registry, which has to be
 * filled beforehand, and passes the remaining arguments to the command's run function. The parsing
 * helpers throw InputError on bad input, and RunCommand turns that into a message on stderr and an
 * exit status.
 */
#include "Command.h"

#include <cstdio>
#include <exception>
#include <sstream>

namespace tools {

// The map is built at the first call, so static initialisers in other files can register commands
// in whatever order they run.
std::map<std::string, CommandInfo>& Commands() {
  static std::map<std::string, CommandInfo> commands;
  return commands;
}

namespace {

void PrintUsage(std::FILE* out, const char* program, const std::string& name, const CommandInfo& info) {
  std::fprintf(out, "%s %s\n", program, info.usage.c_str());
  std::istringstream lines(info.help);
  for (std::string line; std::getline(lines, line);) std::fprintf(out, "    %s\n", line.c_str());
}

bool AsksForHelp(const std::vector<std::string>& args) {
  for (const std::string& a : args)
    if (a == "--help" || a == "-h") return true;
  return false;
}

}  // namespace

int RunCommand(const char* program, int argc, char** argv) {
  auto& commands = Commands();
  const std::string first = argc >= 2 ? argv[1] : "";
  if (first == "--help" || first == "-h") {
    std::printf("usage:\n");
    for (const auto& [name, info] : commands) PrintUsage(stdout, program, name, info);
    return 0;
  }
  if (first.empty() || !commands.count(first)) {
    std::fprintf(stderr, "%s: %s (%s --help lists the commands)\n", program,
                 first.empty() ? "no command given" : ("unknown command " + first).c_str(), program);
    return kExitBadInput;
  }
  std::vector<std::string> args(argv + 2, argv + argc);
  const CommandInfo& info = commands[first];
  // A help option anywhere after the command wins, even where it would be another option's value,
  // and the command does not run.
  if (AsksForHelp(args)) {
    PrintUsage(stdout, program, first, info);
    return 0;
  }
  // InputError is caught first because it carries its own exit status; other standard exceptions
  // end in kExitFailed.
  try {
    return info.run(args);
  } catch (const InputError& e) {
    std::fprintf(stderr, "%s: %s\n", program, e.what());
    return e.status;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", program, e.what());
    return kExitFailed;
  }
}

// The pointer leads into this object's map and is null when the option was not given.
const std::string* Arguments::Value(const std::string& option) const {
  const auto it = values.find(option);
  return it == values.end() ? nullptr : &it->second;
}

Arguments ParseArguments(const std::string& command, const std::vector<std::string>& args,
                         const std::set<std::string>& valued, const std::set<std::string>& flags) {
  Arguments out;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.rfind("--", 0) != 0) {
      out.positional.push_back(a);
    } else if (valued.count(a)) {
      if (i + 1 >= args.size()) throw InputError(a + ": value missing");
      // The next argument is taken whatever it looks like, even with leading dashes. A repeated
      // option keeps its last value.
      out.values[a] = args[++i];
    } else if (flags.count(a)) {
      out.flags.insert(a);
    } else {
      throw InputError(command + ": unknown option " + a);
    }
  }
  return out;
}

uint64_t ParseDecimal(const std::string& option, const std::string& text, uint64_t min, uint64_t max) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
    throw InputError(option + ": not a decimal number: " + text);
  uint64_t v = 0;
  for (char c : text) {
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    // Tested before multiplying, since unsigned overflow would wrap silently. With v at
    // 1844674407370955161, a digit of 5 still fits and gives UINT64_MAX, while 6 throws.
    if (v > (UINT64_MAX - digit) / 10) throw InputError(option + ": " + text + " is out of range");
    v = v * 10 + digit;
  }
  if (v < min || v > max)
    throw InputError(option + ": " + text + " is out of range " + std::to_string(min) + " to " + std::to_string(max));
  return v;
}

std::vector<uint64_t> ParseDecimalList(const std::string& option, const std::string& text, uint64_t min,
                                       uint64_t max) {
  std::vector<uint64_t> out;
  std::stringstream in(text);
  for (std::string item; std::getline(in, item, ',');) out.push_back(ParseDecimal(option, item, min, max));
  // getline yields no item after a final comma, so "1,2," has to be caught here; "1,,2" already
  // fails in ParseDecimal on its empty item. Testing out.empty() first keeps back() off an empty
  // text.
  if (out.empty() || text.back() == ',') throw InputError(option + ": a comma-separated list of numbers: " + text);
  return out;
}

std::string EscapedBytes(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    // The backslash is escaped too, as \x5C, so a literal one cannot be mistaken for the start of
    // an escape.
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

}  // namespace tools
