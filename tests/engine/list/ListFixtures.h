// Recordings and a stand-in player for the recording list's tests: ordinary recorder files with a
// header chunk written byte by byte here, a player that writes down what the list asks of it, and the
// process-wide filter setting put back after each test.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/list/RecordingFilter.h"
#include "engine/list/RecordingList.h"
#include "fixtures/AviBuilder.h"
#include "fixtures/Bytes.h"
#include "storage/recorder/EventCB.h"
#include "storage/recorder/OwnerId.h"
#include "storage/recorder/PZAVICodec.h"

namespace listtest {

struct HeaderSpec {
  std::string version = "0500";
  size_t length = 72;  // bytes of the header chunk
  uint16_t width = 320, height = 240;
  uint8_t resolution = 2;
  uint8_t index = 7;  // byte 16 as the header holds it
  uint8_t fps = 10;
  std::array<uint8_t, 6> date{26, 3, 14, 9, 30, 0};
  uint16_t sizeMiB = 99;
  uint8_t eventFlags = 0x40;  // byte 26 as the header holds it
  uint16_t group = 5;
  uint32_t frames = 20;
  uint32_t owner = kOwnerId;
  uint8_t flags = 0;  // byte 40: bit 0 marks a "QIFF" recording
};

inline std::vector<uint8_t> HeaderBytes(const HeaderSpec& h) {
  fixtures::Bytes b;
  b.Field(h.version, 4, '0').U8(4).U16(h.width).U16(h.height).Raw({1, 2, 3, 4, 5, 6}).U8(h.resolution).U8(h.index);
  b.U8(h.fps).Raw(std::vector<uint8_t>(h.date.begin(), h.date.end())).U16(h.sizeMiB).U8(h.eventFlags).U8(0);
  b.U16(h.group).U8(0xA1).U8(0xA2).U32(h.frames).U32(h.owner).U8(h.flags);
  std::vector<uint8_t> out = b.Data();
  out.resize(h.length, 0);
  return out;
}

// A two-second recording of 10 frames a second with the header chunk (none when header is false).
inline void WriteRecording(const std::string& path, const HeaderSpec& h, const std::string& magic = "RIFF",
                           bool header = true) {
  fixtures::AviBuilder b;
  b.magic = magic;
  b.rate = 10;
  b.width = h.width;
  b.height = h.height;
  b.Seconds(2, [](int frame) { return fixtures::FakeFrame(frame); });
  if (header) b.Trailing("pzh1", HeaderBytes(h));
  b.Write(path);
}

class FakePlayer : public RecordingList::Player {
 public:
  int OpenSingleFile(const std::string& path) override {
    opened.push_back(path);
    return 0;
  }
  void ReplacePlayList(const std::vector<ListFileInfo>& list) override {
    playList = list;
    ++replaced;
  }
  void EmptyPlayList() override {
    playList.clear();
    ++emptied;
  }
  std::vector<std::string> PlayListPaths() const {
    std::vector<std::string> out;
    for (const ListFileInfo& f : playList) out.push_back(f.path);
    return out;
  }

  std::vector<std::string> opened;
  std::vector<ListFileInfo> playList;
  int replaced = 0, emptied = 0;
};

class TestList : public RecordingList {
 public:
  explicit TestList(Player* player) : RecordingList(player) {}
  using RecordingList::ResetList;
  using RecordingList::SetRecorderData;
};

// The filter words, the header reader's variant word and the event registry as the test found them
// (off, and no callbacks), put back when the test ends.
class FilterSetting {
 public:
  FilterSetting() { Reset(); }
  ~FilterSetting() { Reset(); }
  static void On(uint32_t owner, uint32_t flags) { SetRecordingFilter(owner, flags); }
  static void Reset() {
    g_nFilterOwnerId = 0;
    g_nFilterFlags = 0;
    g_bFilterOn = 0;
    g_nAltHeaderWord = 0;
    ClearEventCBs();
  }
};

}  // namespace listtest
