/*
 * Feeds hand-built 72-byte header views to the recording filter and states which recordings may be
 * listed. A table covers the rules, which weigh the magic, the source, the version, the owner and
 * a bit in byte 40 against the filter's settings. Those settings are global, so each case starts
 * from a reset. A registered callback has its say after the rules and can refuse what they let
 * through, but is not asked about a recording they have refused.
 */
#include "engine/list/RecordingFilter.h"

#include <gtest/gtest.h>

#include <cstring>

#include "ListFixtures.h"
#include "storage/avi/FourCC.h"

using listtest::FilterSetting;

namespace {

// The version text fills bytes 0 to 3 and must be at least four bytes long. The owner goes in low
// byte first at offset 36, whatever the byte order of the machine, and bytes not set here stay 0.
std::array<uint8_t, 72> View(const char* version, uint32_t owner, uint8_t byte40) {
  std::array<uint8_t, 72> v{};
  std::memcpy(v.data(), version, 4);
  for (int i = 0; i < 4; ++i) v[36 + i] = static_cast<uint8_t>(owner >> (8 * i));
  v[40] = byte40;
  return v;
}

// When "on" is false the configured owner and the flags are not applied. "listed" is the answer
// expected from the filter.
struct FilterCase {
  const char* what;
  bool on;
  uint32_t configuredOwner, flags;
  const char* magic;
  int source;
  const char* version;
  uint32_t owner;
  uint8_t byte40;
  bool listed;
};

// It has to differ from kOwnerId, or the cases that expect a refusal would describe our own
// recordings.
constexpr uint32_t kOther = 0x1234;

// Version "0400" stands for the old files, "0500" and "0600" for the new ones. An old file with
// owner 0 passes the widened filter when the configured owner is 0 and fails it when that is
// kOwnerId. The two versions with a high byte are written as split literals because a hex escape
// would otherwise take the digits behind it as its own.
const FilterCase kCases[] = {
    {"QIFF of the owner", true, kOwnerId, 0, "QIFF", kSourceFiles, "0500", kOwnerId, 1, true},
    {"QIFF of another owner", true, kOwnerId, 0, "QIFF", kSourceCard, "0500", kOther, 1, false},
    {"QIFF with the filter off", false, 0, 0, "QIFF", kSourceCard, "0500", 0, 1, false},
    {"RIFF on the card, filter off", false, 0, 0, "RIFF", kSourceCard, "0500", 0, 0, true},
    {"RIFF on the card, flags 0", true, kOwnerId, 0, "RIFF", kSourceCard, "0500", kOwnerId, 0, false},
    {"RIFF on the card, widened, owner", true, kOwnerId, kFilterWidened, "RIFF", kSourceCard, "0500", kOwnerId, 0, true},
    {"RIFF on the card, widened, other", true, kOwnerId, kFilterWidened, "RIFF", kSourceCard, "0500", kOther, 0, false},
    {"old RIFF file, filter off", false, 0, 0, "RIFF", kSourceFiles, "0400", 0, 0, true},
    {"old RIFF file, flags 0", true, kOwnerId, 0, "RIFF", kSourceFiles, "0400", kOwnerId, 0, false},
    {"old RIFF file, widened, owner id 0", true, 0, kFilterWidened, "RIFF", kSourceFiles, "0400", 0, 0, true},
    {"old RIFF file, widened, owner id set", true, kOwnerId, kFilterWidened, "RIFF", kSourceFiles, "0400", 0, 0, false},
    {"new RIFF file, plain", true, kOwnerId, 0, "RIFF", kSourceFiles, "0500", kOther, 0, true},
    {"new RIFF file, QIFF bit, filter off", false, 0, 0, "RIFF", kSourceFiles, "0500", 0, 1, false},
    {"new RIFF file, QIFF bit, owner", true, kOwnerId, 0, "RIFF", kSourceFiles, "0600", kOwnerId, 1, true},
    {"new RIFF file, QIFF bit, other", true, kOwnerId, 0, "RIFF", kSourceFiles, "0500", kOther, 1, false},
    {"version with a high byte counts as new", true, kOwnerId, 0, "RIFF", kSourceFiles, "\x80" "400", kOther, 0, true},
    {"high byte later in the version", true, kOwnerId, 0, "RIFF", kSourceFiles, "04\xC0" "0", kOther, 0, true},
    {"any other magic", true, kOwnerId, 0, "ABCD", kSourceFiles, "0400", kOther, 1, true},
};

}  // namespace

TEST(RecordingFilter, RulesOfEveryKindOfRecording) {
  FilterSetting setting;
  for (const FilterCase& c : kCases) {
    // Without this a case with the filter off would run under the owner and flags of the case
    // before it.
    FilterSetting::Reset();
    if (c.on) FilterSetting::On(c.configuredOwner, c.flags);
    const auto view = View(c.version, c.owner, c.byte40);
    const uint32_t magic = FourCC(reinterpret_cast<const uint8_t*>(c.magic));
    EXPECT_EQ(FilterRecording(view.data(), magic, c.source), c.listed) << c.what;
  }
}

// One call stores the owner id in two globals, so the id also becomes the alternative header word.
TEST(RecordingFilter, SwitchingItOnAlsoNamesTheHeaderChunkVariant) {
  FilterSetting setting;
  FilterSetting::On(kOwnerId, 0);
  EXPECT_EQ(g_bFilterOn.load(), 1u);
  EXPECT_EQ(g_nFilterOwnerId.load(), kOwnerId);
  EXPECT_EQ(g_nAltHeaderWord.load(), kOwnerId);
}

namespace {
// Returning the request keeps the recording and returning null vetoes it. Each call replaces the
// bytes in the context, so the test sees the view of the latest call only.
void* KeepOwner(uint32_t id, void* request, void* context) {
  auto* seen = static_cast<std::vector<uint8_t>*>(context);
  const auto* view = static_cast<const uint8_t*>(request);
  seen->assign(view, view + 72);
  uint32_t owner = 0;
  std::memcpy(&owner, view + 36, 4);
  return id == kEventKeepRecording && owner == kOwnerId ? request : nullptr;
}
}  // namespace

TEST(RecordingFilter, TheEventOneCallbackVetoesWhatTheRulesLetThrough) {
  FilterSetting setting;
  const uint32_t riff = FourCC("RIFF");
  auto ours = View("0500", kOwnerId, 0), theirs = View("0500", kOther, 0);
  // no callback: nothing is vetoed
  EXPECT_TRUE(FilterRecording(theirs.data(), riff, kSourceFiles));
  std::vector<uint8_t> seen;
  SetEventCB(kEventKeepRecording, KeepOwner, &seen);
  EXPECT_TRUE(FilterRecording(ours.data(), riff, kSourceFiles));
  EXPECT_FALSE(FilterRecording(theirs.data(), riff, kSourceFiles));
  // The second call has replaced the first view, which shows that the refusal above came from the
  // callback.
  EXPECT_EQ(seen, std::vector<uint8_t>(theirs.begin(), theirs.end()));
  // a recording the rules refuse never reaches the callback
  seen.clear();
  // The owner differs and the magic is QIFF, so the rules alone refuse it. "seen" was emptied just
  // before, so any call would leave 72 bytes in it.
  auto qiff = View("0500", kOther, 1);
  EXPECT_FALSE(FilterRecording(qiff.data(), FourCC("QIFF"), kSourceFiles));
  EXPECT_TRUE(seen.empty());
}
