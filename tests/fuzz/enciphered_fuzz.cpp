// Opens arbitrary recordings in their enciphered form: the input's first 328 bytes are enciphered and
// its magic shifted as the writer does, a "cryp" chunk of the input's choosing may follow, and the
// reader must find the key (kept, or answered by event 0), decipher and read it like any file.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "ScratchFile.h"
#include "platform/Trace.h"
#include "storage/avi/AVIDec.h"
#include "storage/fileio/DiskFileIO.h"
#include "storage/recorder/EventCB.h"
#include "storage/cipher/PasswordList.h"
#include "storage/cipher/RC5.h"

namespace {

constexpr const char* kKey = "fuzz key";
constexpr int kMaxReads = 100000;

const std::string& InputPath() {
  static const ScratchFile input("enciphered_fuzz");
  return input.Path();
}

void* Answer(uint32_t, void*, void* context) {
  // The first answer is wrong, the second right: both paths of the asking loop run.
  int& asked = *static_cast<int*>(context);
  return const_cast<char*>(asked++ % 2 ? kKey : "wrong");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // The first byte chooses how the key is found: kept for the name, or asked for.
  const bool kept = data[0] & 1;
  std::vector<uint8_t> bytes(data + 1, data + size);
  if (bytes.size() >= 328) {
    RC5 rc5;
    rc5.SetKey(kKey);
    rc5.Encrypt(bytes.data() + 8, 320, bytes.data() + 8);
    for (int i = 0; i < 4; ++i) bytes[i] = uint8_t(bytes[i] + 0x15);
  }
  FILE* f = std::fopen(InputPath().c_str(), "wb");
  if (!f) return 0;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  if (std::fclose(f) != 0 || !written) return 0;

  platform::TraceCapture quiet;
  int asked = 0;
  ClearEventCBs();
  SetEventCB(kEventCryptKey, &Answer, &asked);
  SetPassword(InputPath(), kept ? kKey : "stale");
  DiskFileIO file;
  AVIDec dec(&file);
  if (dec.Open(InputPath(), true) == 0) {
    MediaFrame* frame = nullptr;
    for (int i = 0; i < kMaxReads && dec.ReadNextVideo(&frame); ++i) {
    }
    dec.FreeVideo(frame);
    MediaPacket* packet = nullptr;
    for (int i = 0; i < kMaxReads && dec.ReadAudio(&packet); ++i) {
    }
    dec.FreeAudio(packet);
    dec.Close();
  }
  ClearEventCBs();
  return 0;
}
