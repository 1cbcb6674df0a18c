// mkcard card IMAGE: a sparse card image in the recorder's layout holding sample recordings.
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "Command.h"
#include "fixtures/CardImageBuilder.h"

namespace {

uint64_t Number(const std::string& option, const std::string& text) {
  char* end = nullptr;
  const unsigned long long v = std::strtoull(text.c_str(), &end, 0);
  if (text.empty() || *end != '\0') throw tools::InputError(option + ": not a number: " + text);
  return v;
}

// "1,3,7": recording numbers as the names count them (PICT0001 is 1).
std::vector<int> NumberList(const std::string& option, const std::string& text) {
  std::vector<int> out;
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) {
    const uint64_t n = Number(option, item);
    if (n < 1 || n > 256) throw tools::InputError(option + ": no recording " + item);
    out.push_back(static_cast<int>(n));
  }
  return out;
}

int MakeCard(const std::vector<std::string>& args) {
  if (args.empty()) throw tools::InputError("card: no image path");
  fixtures::CardImageSpec card;
  fixtures::CardRecordingSpec rec;
  uint64_t recordings = 3;
  std::vector<int> locked, shock;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& o = args[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw tools::InputError(o + ": value missing");
      return args[++i];
    };
    if (o == "--size") card.size = Number(o, value());
    else if (o == "--recordings") recordings = Number(o, value());
    else if (o == "--locked") locked = NumberList(o, value());
    else if (o == "--shock") shock = NumberList(o, value());
    else if (o == "--width") rec.width = static_cast<int>(Number(o, value()));
    else if (o == "--height") rec.height = static_cast<int>(Number(o, value()));
    else if (o == "--fps") rec.fps = static_cast<int>(Number(o, value()));
    else if (o == "--seconds") rec.seconds = static_cast<int>(Number(o, value()));
    else if (o == "--owner") rec.ownerId = static_cast<uint16_t>(Number(o, value()));
    else if (o == "--riff") rec.qiff = false;
    else if (o == "--user-data") rec.userData = true;
    else throw tools::InputError("card: unknown option " + o);
  }
  if (card.size < (4ull << 30)) throw tools::InputError("card: --size below 4 GiB");
  if (rec.width < 16 || rec.height < 16 || rec.width > 4096 || rec.height > 4096)
    throw tools::InputError("card: picture size out of range");
  if (rec.fps < 1 || rec.fps > 60 || rec.seconds < 1 || rec.seconds > 120)
    throw tools::InputError("card: --fps 1-60 and --seconds 1-120");
  for (uint64_t k = 0; k < recordings; ++k) {
    fixtures::CardRecordingSpec r = rec;
    r.date[4] = static_cast<uint8_t>(k % 60);  // one minute apart
    r.date[3] = static_cast<uint8_t>(9 + k / 60 % 14);
    card.recordings.push_back(r);
  }
  for (int n : locked) card.lockWords[n - 1] |= fixtures::kLockManual;
  for (int n : shock) card.lockWords[n - 1] |= fixtures::kLockShock;
  std::vector<fixtures::CardRecordingInfo> infos;
  const fixtures::CardLayout layout = fixtures::BuildCardImage(args[0], card, &infos);
  std::printf("%s: %llu bytes, %u recording files, %zu recorded, directory at 0x%llx\n", args[0].c_str(),
              static_cast<unsigned long long>(card.size), layout.fileCount, infos.size(),
              static_cast<unsigned long long>(layout.dataStart));
  return 0;
}

tools::Registration reg("card",
                        "card IMAGE [--size BYTES] [--recordings N] [--locked LIST] [--shock LIST] [--width W] "
                        "[--height H] [--fps F] [--seconds S] [--owner ID] [--riff] [--user-data]",
                        MakeCard);

}  // namespace
