// mkcard card IMAGE: a sparse card image in the recorder's layout holding sample recordings. The card is
// laid down by the card writer's own format, as the tool box would format a real card, then the
// recorder's part is played by the card-image builder, which fills the recording slots.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>

#include "Command.h"
#include "fixtures/CardImageBuilder.h"
#include "fixtures/SparseImage.h"
#include "platform/DriveTable.h"
#include "storage/cardwriter/CDiskSystem.h"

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

// The password as the tool box passes it; ASCII only, so that the digest does not depend on a locale.
std::u16string Password(const std::string& text) {
  std::u16string out;
  for (char c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
      throw tools::InputError("--password: printable ASCII only");
    out += static_cast<char16_t>(c);
  }
  return out;
}

// "R,F,T,M,X,Y,Z": the tool box's device-setting choices (list indices 0/1) and the three levels 1-20.
std::vector<int> DeviceSettings(const std::string& text) {
  std::vector<int> v;
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) v.push_back(static_cast<int>(Number("--settings", item)));
  if (v.size() != 7) throw tools::InputError("--settings: seven values R,F,T,M,X,Y,Z");
  for (int i = 0; i < 4; ++i)
    if (v[i] > 1) throw tools::InputError("--settings: choices are 0 or 1");
  for (int i = 4; i < 7; ++i)
    if (v[i] < 1 || v[i] > 20) throw tools::InputError("--settings: levels are 1 to 20");
  return v;
}

// While it lives, the image is the only drive, D: no real removable disk can be chosen by mistake.
struct OnlyDrive {
  explicit OnlyDrive(const std::string& image) {
    platform::DriveSources sources;
    sources.sysRoot = "/nonexistent-sysfs";
    sources.images = {image};
    platform::SetDriveSourcesOverride(sources);
  }
  ~OnlyDrive() { platform::SetDriveSourcesOverride(std::nullopt); }
};

int MakeCard(const std::vector<std::string>& args) {
  if (args.empty()) throw tools::InputError("card: no image path");
  fixtures::CardImageSpec card;
  fixtures::CardRecordingSpec rec;
  uint64_t recordings = 3;
  std::vector<int> locked, shock, settings;
  std::optional<std::u16string> password;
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
    else if (o == "--password") password = Password(value());
    else if (o == "--settings") settings = DeviceSettings(value());
    else throw tools::InputError("card: unknown option " + o);
  }
  if (card.size < (4ull << 30)) throw tools::InputError("card: --size below 4 GiB");
  if (rec.width < 16 || rec.height < 16 || rec.width > 4096 || rec.height > 4096)
    throw tools::InputError("card: picture size out of range");
  if (rec.fps < 1 || rec.fps > 60 || rec.seconds < 1 || rec.seconds > 120)
    throw tools::InputError("card: --fps 1-60 and --seconds 1-120");
  // the format, written as onto a real card
  fixtures::CreateSparseImage(args[0], card.size);
  OnlyDrive only(args[0]);
  CDiskSystem writer;
  const std::vector<uint8_t> pcArea = CDiskSystem::MakePcAreaTemplate();
  int error = 0;
  if (!writer.FormatCard("D:", pcArea.data(), static_cast<uint32_t>(pcArea.size()), nullptr, nullptr, &error)) {
    std::fprintf(stderr, "mkcard: formatting %s failed (%d)\n", args[0].c_str(), error);
    return 1;
  }
  if (password && writer.ChangePassword("D:", u"", *password) != 0) {
    std::fprintf(stderr, "mkcard: writing the password failed\n");
    return 1;
  }
  if (!settings.empty() && writer.WriteDeviceSettings("D:", settings[0], settings[1], settings[2], settings[3],
                                                      settings[4], settings[5], settings[6]) != 0) {
    std::fprintf(stderr, "mkcard: writing the device settings failed\n");
    return 1;
  }
  // the recorder's part: the recordings in their slots, the lock words
  const fixtures::CardLayout layout = fixtures::ReadCardLayout(args[0]);
  if (recordings > layout.fileCount) throw tools::InputError("--recordings: the card holds " + std::to_string(layout.fileCount));
  std::vector<fixtures::CardRecordingInfo> infos;
  for (uint64_t k = 0; k < recordings; ++k) {
    fixtures::CardRecordingSpec r = rec;
    r.date[4] = static_cast<uint8_t>(k % 60);  // one minute apart
    r.date[3] = static_cast<uint8_t>(9 + k / 60 % 14);
    infos.push_back(fixtures::FillRecordingSlot(args[0], layout, static_cast<int>(k), r));
  }
  for (int n : locked) card.lockWords[n - 1] |= fixtures::kLockManual;
  for (int n : shock) card.lockWords[n - 1] |= fixtures::kLockShock;
  for (const auto& [slot, word] : card.lockWords) fixtures::SetLockWord(args[0], layout, slot, word);
  std::printf("%s: %llu bytes, %u recording files, %zu recorded, directory at 0x%llx\n", args[0].c_str(),
              static_cast<unsigned long long>(card.size), layout.fileCount, infos.size(),
              static_cast<unsigned long long>(layout.dataStart));
  return 0;
}

tools::Registration reg("card",
                        "card IMAGE [--size BYTES] [--recordings N] [--locked LIST] [--shock LIST] [--width W] "
                        "[--height H] [--fps F] [--seconds S] [--owner ID] [--riff] [--user-data] [--password TEXT] "
                        "[--settings R,F,T,M,X,Y,Z]",
                        MakeCard);

}  // namespace
