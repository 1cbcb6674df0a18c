// The recorder-data readers on arbitrary bytes: the header and record parsers, the ordinary-file codec
// on the input as a recording file, and the card codec on the input laid into a card recording's slot
// (its first bytes at the start of the slot, the rest as the GPS block at the end of it).
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/CardImageBuilder.h"
#include "fixtures/SparseImage.h"
#include "fixtures/TempDir.h"
#include "storage/recorder/PZAVICodec.h"
#include "storage/recorder/PZAviHeader.h"
#include "storage/recorder/PZCardAVICodec.h"
#include "storage/card/QDiskSystem.h"
#include "storage/recorder/RecorderData.h"

namespace {

constexpr size_t kHeadBytes = 2048;

struct Setup {
  fixtures::TempDir dir;
  std::string file = dir.File("rec.avi");
  std::string image = dir.File("card.img");
  fixtures::CardLayout layout;
  std::unique_ptr<fixtures::ScopedCardImages> cards;
  QDiskSystem& system = QDiskSystem::Instance();

  Setup() {
    fixtures::CardImageSpec spec;
    spec.recordings.resize(1);
    layout = fixtures::BuildCardImage(image, spec);
    cards = std::make_unique<fixtures::ScopedCardImages>(std::vector<std::string>{image});
    QDiskSystem::SetWatchTick(std::chrono::hours(1));
    system.Init('D', 1);
  }
  ~Setup() { system.Uninit(); }
};

Setup& TheSetup() {
  static Setup setup;  // its temporary folder goes when the fuzzer exits
  return setup;
}

void ReadEverything(PZCodecInstance& codec) {
  uint32_t size = 0;
  uint8_t header[12];
  codec.FreeData(codec.ReadHeaderData(&size));
  codec.FreeData(codec.ReadGPSData(&size));
  codec.FreeData(codec.ReadGSensorData(&size, header));
  codec.FreeData(codec.ReadIQData(&size, header));
  uint8_t* buffer = nullptr;
  uint32_t count = codec.ReadBlock(&buffer, 0, kBlockGps, 7);
  count = codec.ReadBlock(&buffer, count, kBlockIQ, 9);
  codec.FreeData(buffer);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Setup& s = TheSetup();

  // parsers
  PZAviHeader::Parse(data, size);
  ParseGpsRecords(data, size);
  ParseGSensorRecords(data, size);
  ParseIQRecords(data, size, kIQCardRecordStep);
  if (size >= GSENSOR_INFO::kSize) GSENSOR_INFO::Parse(data);
  std::vector<uint8_t> copy(data, data + size);
  for (uint16_t type : {kBlockGps, kBlockGSensor, kBlockIQ}) ShiftCardBlockTimes(copy.data(), copy.size(), type, 300);

  // an ordinary recording file
  fixtures::CreateSparseImage(s.file, 0);
  if (size) fixtures::WriteAt(s.file, 0, data, size);
  {
    PZAVICodec codec;
    if (codec.Open(s.file, true) == 0) {
      ReadEverything(codec);
      uint8_t *index = nullptr, *user = nullptr;
      uint32_t indexSize = 0, userSize = 0;
      codec.ReadUserData(&index, &indexSize, &user, &userSize);
      codec.FreeData(index);
      codec.FreeData(user);
    }
  }

  // a card recording
  const uint64_t slot = s.layout.SlotAddr(0);
  std::vector<uint8_t> head(kHeadBytes * 8, 0);
  std::memcpy(head.data(), data, std::min(size, kHeadBytes));
  fixtures::WriteAt(s.image, slot, head);
  std::vector<uint8_t> block(4096, 0);
  if (size > kHeadBytes) std::memcpy(block.data(), data + kHeadBytes, std::min(size - kHeadBytes, block.size()));
  fixtures::WriteAt(s.image, slot + AVI_GPS_BLOCK_ADDR, block);
  for (bool parse : {false, true}) {
    PZCardAVICodec codec;
    if (codec.Open("PICT0001", parse) != 0) continue;
    ReadEverything(codec);
    uint8_t *index = nullptr, *user = nullptr;
    uint32_t indexSize = 0, userSize = 0;
    codec.ReadUserData(&index, &indexSize, &user, &userSize);
    codec.FreeData(index);
    codec.FreeData(user);
  }
  return 0;
}
