#include "engine/list/RecordingFilter.h"

#include "platform/LittleEndian.h"
#include "storage/avi/FourCC.h"
#include "storage/recorder/EventCB.h"
#include "storage/recorder/PZAVICodec.h"

std::atomic<uint32_t> g_nFilterOwnerId{0};
std::atomic<uint32_t> g_nFilterFlags{0};
std::atomic<uint32_t> g_bFilterOn{0};

namespace {

// The version text as one number, each byte sign-extended before it is combined: a byte of 0x80 or
// above makes the version count as high, as the recorder's own reader took it.
uint32_t SignedVersion(const uint8_t* p) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = v << 8 | static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(p[i])));
  return v;
}

constexpr uint8_t kVersion0500[4] = {'0', '5', '0', '0'};

bool OwnerMatches(const uint8_t* view) {
  return g_bFilterOn.load() != 0 && platform::Le32(view + kPZAviHeaderOwnerAt) == g_nFilterOwnerId.load();
}

bool WidenedOwnerMatches(const uint8_t* view) {
  return (g_nFilterFlags.load() & kFilterWidened) != 0 && OwnerMatches(view);
}

// The callback under event id 1 may drop a recording the rules let through. It is looked up at every
// decision, so that a later registration reaches the filter.
bool CallbackKeeps(const uint8_t* view) {
  const std::optional<EventCBInfo> cb = FindEventCB(kEventKeepRecording);
  if (!cb || !cb->callback) return true;
  return cb->callback(kEventKeepRecording, const_cast<uint8_t*>(view), cb->context) != nullptr;
}

bool RulesPass(const uint8_t* view, uint32_t magic, int sourceType) {
  const bool filterOn = g_bFilterOn.load() != 0;
  if (magic == FourCC("QIFF")) return OwnerMatches(view);
  if (magic != FourCC("RIFF")) return true;
  if (sourceType == kSourceCard) return !filterOn || WidenedOwnerMatches(view);
  if (SignedVersion(view) < SignedVersion(kVersion0500)) return !filterOn || WidenedOwnerMatches(view);
  if ((view[kPZAviHeaderFlagsAt] & kPZAviHeaderQiffFlag) == 0) return true;
  return OwnerMatches(view);
}

}  // namespace

void SetRecordingFilter(uint32_t ownerId, uint32_t flags) {
  g_nFilterOwnerId.store(ownerId);
  g_nFilterFlags.store(flags);
  g_bFilterOn.store(1);
  g_nAltHeaderWord.store(ownerId);
}

bool FilterRecording(const uint8_t* view, uint32_t magic, int sourceType) {
  return RulesPass(view, magic, sourceType) && CallbackKeeps(view);
}
