// mkcard card IMAGE: a sparse card image in the recorder's layout holding sample recordings. The card is
// laid down by the card writer's own format, as the tool box would format a real card, then the
// recorder's part is played by the card-image builder, which fills the recording slots.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <tuple>

#include "Command.h"
#include "Hemispheres.h"
#include "fixtures/CardImageBuilder.h"
#include "fixtures/SparseImage.h"
#include "platform/DriveTable.h"
#include "storage/cardwriter/CDiskSystem.h"
#include "FormatRefusal.h"

namespace {

constexpr uint64_t kLeastCardBytes = 4ull << 30;  // cards of 2 GiB or less are refused; the samples take 4 GiB

// The password as the tool box passes it; ASCII only, so that the digest does not depend on a locale.
std::u16string Password(const std::string& text) {
  // Gives back the text one character to one, or throws at the first character outside 0x20 to
  // 0x7E. An empty text passes and gives an empty password.
  std::u16string out;
  for (char c : text) {
    // char may be signed; the cast makes a byte such as 0xC3 compare as 195 rather than as a
    // negative number.
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
      throw tools::InputError("--password: printable ASCII only");
    out += static_cast<char16_t>(c);
  }
  return out;
}

// "R,F,T,M,X,Y,Z": the tool box's device-setting choices (list indices 0/1) and the three levels 1-20.
std::vector<int> DeviceSettings(const std::string& text) {
  // 0 to 20 is the range of choices and levels together; the two loops below then narrow it.
  // 0,1,0,0,10,10,10 passes, while a 2 in the first place or a 0 in the last is refused.
  const std::vector<uint64_t> v = tools::ParseDecimalList("--settings", text, 0, 20);
  if (v.size() != 7) throw tools::InputError("--settings: seven values R,F,T,M,X,Y,Z");
  for (int i = 0; i < 4; ++i)
    if (v[i] > 1) throw tools::InputError("--settings: the choices R,F,T,M are 0 or 1");
  for (int i = 4; i < 7; ++i)
    if (v[i] < 1) throw tools::InputError("--settings: the levels X,Y,Z are 1 to 20");
  // Exactly seven values in the order given, which MakeCard relies on when it indexes 0 to 6.
  return std::vector<int>(v.begin(), v.end());
}

// "WxH[,WxH...]": the recordings' sizes in turn.
std::vector<std::pair<int, int>> Sizes(const std::string& text) {
  std::vector<std::pair<int, int>> sizes;
  size_t at = 0;
  // Takes one item a turn and returns after the one with no comma behind it. In 640x480,1280x480
  // the comma is at 7, so the second item starts at 8. A comma at the end leaves an empty item,
  // which has no x and is refused, so the list returned holds at least one size.
  while (true) {
    const size_t comma = text.find(',', at);
    const std::string item = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    const size_t x = item.find('x');
    if (x == std::string::npos) throw tools::InputError("--sizes: WxH expected: " + item);
    sizes.emplace_back(static_cast<int>(tools::ParseDecimal("--sizes", item.substr(0, x), 16, 4096)),
                       static_cast<int>(tools::ParseDecimal("--sizes", item.substr(x + 1), 16, 4096)));
    if (comma == std::string::npos) return sizes;
    at = comma + 1;
  }
}

// The recorder's GPS log of the recordings: one block each, one fix a second at the recording's
// time, where its own GPS block puts it.
fixtures::GpsLogSpec GpsLogOf(const std::vector<fixtures::CardRecordingSpec>& recordings) {
  fixtures::GpsLogSpec log;
  for (const fixtures::CardRecordingSpec& r : recordings) {
    fixtures::GpsLogBlockSpec block;
    // One fix for each second of this recording's own length, so with a list of lengths the blocks
    // differ in size.
    for (int i = 0; i < r.seconds; ++i) {
      fixtures::GpsLogRecordSpec fix;
      fix.latFraction = static_cast<uint16_t>(1000 + i);
      fix.lonFraction = static_cast<uint16_t>(5000 + i);
      // The hemisphere letters come from the recording's spec, so the log and the recording carry
      // the same ones.
      fix.latHemisphere = r.latHemisphere;
      fix.lonHemisphere = r.lonHemisphere;
      fix.date = r.date;
      fix.date[5] = static_cast<uint8_t>(i % 60);
      fix.date[4] = static_cast<uint8_t>(r.date[4] + i / 60);
      block.records.push_back(fix);
    }
    log.blocks.push_back(block);
  }
  return log;
}

// While it lives, the image is the only drive, D: no real removable disk can be chosen by mistake.
struct OnlyDrive {
  // The system's disk root is pointed at a path that does not exist and the image is given as the
  // one source, which makes it drive D: for the writer.
  explicit OnlyDrive(const std::string& image) {
    platform::DriveSources sources;
    sources.sysRoot = "/nonexistent-sysfs";
    sources.images = {image};
    platform::SetDriveSourcesOverride(sources);
  }
  // Takes the override back, also when MakeCard leaves by an exception.
  ~OnlyDrive() { platform::SetDriveSourcesOverride(std::nullopt); }
};

// Everything that can be judged from the options alone is checked first, then the fit, and only
// then is the image made. Format, password and settings follow, then the recordings, the GPS log
// and last the lock words, since all of these need the layout the format wrote. A refusal after
// the image is made leaves it behind.
int MakeCard(const std::vector<std::string>& words) {
  const tools::Arguments args = tools::ParseArguments(
      "card", words,
      {"--size", "--recordings", "--locked", "--shock", "--width", "--height", "--sizes", "--fps", "--seconds", "--owner",
       "--password", "--settings", "--hemispheres", "--audio", "--repeat-frames", "--unfinished"},
      {"--riff", "--user-data", "--gps-log"});
  if (args.positional.size() != 1) throw tools::InputError("card: expected one image path");
  const std::string& image = args.positional[0];
  fixtures::CardImageSpec card;
  fixtures::CardRecordingSpec rec;
  uint64_t recordings = 3;
  std::vector<uint64_t> locked, shock, unfinished;
  std::vector<int> settings;
  std::vector<std::pair<int, int>> sizes;
  std::optional<std::u16string> password;
  // Only a given value is held to the range; the fallback is returned as it is.
  auto number = [&](const char* option, uint64_t min, uint64_t max, uint64_t fallback) {
    const std::string* v = args.Value(option);
    return v ? tools::ParseDecimal(option, *v, min, max) : fallback;
  };
  // Half of the 64-bit range is the largest size a signed 64-bit file offset can express.
  card.size = number("--size", kLeastCardBytes, UINT64_MAX / 2, card.size);
  // Only a first bound: how many recordings this card holds is known after formatting, and is
  // checked against the layout there.
  recordings = number("--recordings", 0, kMaxRecordings, recordings);
  // The three lists count recordings from 1, as the file names do; the slots count from 0, so the
  // uses below shift by one.
  if (const std::string* v = args.Value("--locked")) locked = tools::ParseDecimalList("--locked", *v, 1, kMaxRecordings);
  if (const std::string* v = args.Value("--shock")) shock = tools::ParseDecimalList("--shock", *v, 1, kMaxRecordings);
  if (const std::string* v = args.Value("--unfinished"))
    unfinished = tools::ParseDecimalList("--unfinished", *v, 1, kMaxRecordings);
  rec.width = static_cast<int>(number("--width", 16, 4096, static_cast<uint64_t>(rec.width)));
  rec.height = static_cast<int>(number("--height", 16, 4096, static_cast<uint64_t>(rec.height)));
  rec.fps = static_cast<int>(number("--fps", 1, 60, static_cast<uint64_t>(rec.fps)));
  std::vector<uint64_t> lengths;
  // When the option is absent the list stays empty and the recordings keep the spec's own length.
  if (const std::string* v = args.Value("--seconds")) lengths = tools::ParseDecimalList("--seconds", *v, 1, 120);
  rec.ownerId = static_cast<uint16_t>(number("--owner", 0, 0xFFFF, rec.ownerId));
  if (args.Has("--riff")) rec.qiff = false;
  if (args.Has("--user-data")) rec.userData = true;
  if (const std::string* v = args.Value("--hemispheres")) {
    const mkcard::Hemispheres h = mkcard::ParseHemispheres(*v);
    rec.latHemisphere = h.latitude;
    rec.lonHemisphere = h.longitude;
  }
  if (const std::string* v = args.Value("--sizes")) sizes = Sizes(*v);
  if (const std::string* v = args.Value("--audio")) {
    if (*v != "pcm" && *v != "adpcm") throw tools::InputError("--audio: pcm or adpcm: " + *v);
    rec.adpcm = *v == "adpcm";
  }
  // Starts at 1 because frame 0 has no frame before it to repeat. The top is the highest frame
  // rate times the longest recording, 60 * 120 = 7200.
  if (const std::string* v = args.Value("--repeat-frames"))
    for (uint64_t f : tools::ParseDecimalList("--repeat-frames", *v, 1, 60 * 120)) rec.repeatedFrames.push_back(static_cast<int>(f));
  // Held as an optional, so that a card without the option is left as the format made it, while
  // any given text, even an empty one, is written.
  if (const std::string* v = args.Value("--password")) password = Password(*v);
  if (const std::string* v = args.Value("--settings")) settings = DeviceSettings(*v);
  // the format, written as onto a real card
  // A card the recorder's format does not fit is refused before the image is made.
  CDiskSystem writer;
  // The plan takes the size in sectors, not bytes.
  const CDiskSystem::VolumeFit fit = writer.PlanFAT32Volume(card.size / platform::kSectorSize, 2, nullptr);
  if (fit != CDiskSystem::VolumeFit::Fits) throw tools::InputError("card: " + image + ": " + tools::FormatRefusal(fit, true));
  fixtures::CreateSparseImage(image, card.size);
  // Must be a named object made before the first use of D: and kept to the end of the function; a
  // temporary would drop the override at once.
  OnlyDrive only(image);
  const std::vector<uint8_t> pcArea = CDiskSystem::MakePcAreaTemplate();
  int error = 0;
  // The format reports failure by its return value and the reason through error, which goes into
  // the message.
  if (!writer.FormatCard("D:", pcArea.data(), static_cast<uint32_t>(pcArea.size()), nullptr, nullptr, &error))
    throw tools::InputError("card: formatting " + image + " failed (" + std::to_string(error) + ")", tools::kExitFailed);
  if (password && writer.ChangePassword("D:", u"", *password) != 0)
    throw tools::InputError("card: writing the password failed", tools::kExitFailed);
  // settings is either empty or holds the seven values DeviceSettings checked, so the indices are
  // in range. It comes after the format, which lays down the card these settings are written to.
  if (!settings.empty() && writer.WriteDeviceSettings("D:", settings[0], settings[1], settings[2], settings[3],
                                                      settings[4], settings[5], settings[6]) != 0)
    throw tools::InputError("card: writing the device settings failed", tools::kExitFailed);
  // the recorder's part: the recordings in their slots, the lock words
  const fixtures::CardLayout layout = fixtures::ReadCardLayout(image);
  if (recordings > layout.fileCount) throw tools::InputError("--recordings: the card holds " + std::to_string(layout.fileCount));
  // An unfinished recording has to be one of those laid down, so the bound is their number; a lock
  // may name any slot of the card, filled or not.
  for (uint64_t n : unfinished)
    if (n > recordings) throw tools::InputError("--unfinished: no recording " + std::to_string(n) + " among " + std::to_string(recordings));
  // The log goes into slot number recordings, counted from 0: with 3 recordings in slots 0 to 2 it
  // takes slot 3. A full card therefore has no room for it.
  if (args.Has("--gps-log") && recordings >= layout.fileCount)
    throw tools::InputError("--gps-log: no slot is left behind the recordings for the log");
  std::vector<fixtures::CardRecordingInfo> infos;
  std::vector<fixtures::CardRecordingSpec> laid;
  for (uint64_t k = 0; k < recordings; ++k) {
    // A fresh copy for each slot, so changes made for one recording do not carry over to the next.
    fixtures::CardRecordingSpec r = rec;
    // Replaces both width and height. With two sizes, recordings 0, 1 and 2 take the first, the
    // second and the first again.
    if (!sizes.empty()) std::tie(r.width, r.height) = sizes[k % sizes.size()];
    if (!lengths.empty()) r.seconds = static_cast<int>(lengths[k % lengths.size()]);
    r.date[4] = static_cast<uint8_t>(k % 60);  // one minute apart
    // Evaluated as (k / 60) % 14, so the hours run from 9 to 22: recording 125 gets minute 5 of
    // hour 11. After 14 * 60 = 840 recordings the times would begin again.
    r.date[3] = static_cast<uint8_t>(9 + k / 60 % 14);
    // Done once size, length and date are set, because the unfinished form is derived from the
    // complete spec. The list counts from 1, hence k + 1.
    if (std::find(unfinished.begin(), unfinished.end(), k + 1) != unfinished.end()) r = fixtures::UnfinishedRecording(r);
    infos.push_back(fixtures::FillRecordingSlot(image, layout, static_cast<int>(k), r));
    // Keeps each spec as it was written, with its own length and date, for the GPS log to follow.
    laid.push_back(r);
  }
  if (args.Has("--gps-log")) fixtures::FillGpsLogSlot(image, layout, static_cast<int>(recordings), GpsLogOf(laid));
  // The bits are or-ed in, so a recording named in both --locked and --shock carries both marks.
  for (uint64_t n : locked) card.lockWords[static_cast<int>(n - 1)] |= fixtures::kLockManual;
  for (uint64_t n : shock) card.lockWords[static_cast<int>(n - 1)] |= fixtures::kLockShock;
  for (const auto& [slot, word] : card.lockWords) {
    // The lists start at 1, so slot is never negative and the cast to unsigned keeps its value.
    if (static_cast<uint32_t>(slot) >= layout.fileCount)
      throw tools::InputError("--locked/--shock: no recording " + std::to_string(slot + 1) + " on a card of " +
                              std::to_string(layout.fileCount));
    fixtures::SetLockWord(image, layout, slot, word);
  }
  // The casts match %llu on platforms where the 64-bit type is unsigned long.
  std::printf("%s: %llu bytes, %u recording files, %zu recorded, directory at 0x%llx\n", image.c_str(),
              static_cast<unsigned long long>(card.size), layout.fileCount, infos.size(),
              static_cast<unsigned long long>(layout.dataStart));
  return 0;
}

tools::Registration reg(
    "card", "card IMAGE [options]",
    "A sparse card image of the recorder's layout, laid down by the card writer's format, with sample\n"
    "recordings in its first slots (one a minute apart). Options, before or after the image:\n"
    "--size BYTES         the image's size, decimal: at least 4 GiB (4294967296); the format refuses\n"
    "                     a card above 64 GiB + 128 MiB, where the layout's geometry table ends (4 GiB)\n"
    "--recordings N       recordings to lay into the slots, 0 to what the card holds (3)\n"
    "--locked LIST        recordings locked by a manual event: numbers as their names count them\n"
    "                     (PICT0001 is 1), comma-separated, e.g. 1,3\n"
    "--shock LIST         recordings locked by a shock event, numbered the same way\n"
    "--width W, --height H  each recording's picture, 16 to 4096 (640 x 480)\n"
    "--sizes WxH,...      the recordings' pictures in turn (the first recording takes the first size,\n"
    "                     and so on, starting again after the last), in place of --width and --height\n"
    "--fps F              frames per second, 1 to 60 (10)\n"
    "--seconds S,...      the recordings' lengths, 1 to 120 (2); a list is taken in turn as --sizes is\n"
    "--owner ID           the owner id the recordings carry, 0 to 65535 (19282, the viewer's own)\n"
    "--unfinished LIST    recordings left as by a power cut while recording, numbered as above: their\n"
    "                     chunks on sector boundaries, no index, no frame count (the ones to repair)\n"
    "--gps-log            the recorder's GPS log in the slot behind the recordings: one block of fixes\n"
    "                     for each recording, one a second at its time\n"
    "--riff               recordings begin \"RIFF\" instead of \"QIFF\"\n"
    "--user-data          a \"USR1\" user block behind every audio chunk\n"
    "--audio pcm|adpcm    16-bit PCM at 8000 Hz, or the recorder's IMA ADPCM at 16160 Hz, 8192 bytes\n"
    "                     a second (pcm)\n"
    "--repeat-frames LIST frames (counted from 0 in each recording) whose index entry repeats the frame\n"
    "                     before, as the recorder marks a frame shown twice; comma-separated, 1 and up\n"
    "--password TEXT      the card's password, printable ASCII; its digest goes into the settings sector\n"
    "--settings R,F,T,M,X,Y,Z  device settings as the tool box's lists give them: resolution (0 720P,\n"
    "                     1 VGA), frame rate (0 30, 1 15), TV out (0 NTSC, 1 PAL), microphone (0 on,\n"
    "                     1 off), and the G-sensor levels X, Y, Z (1 to 20)\n" +
        std::string(mkcard::kHemispheresHelp),
    MakeCard);

}  // namespace
