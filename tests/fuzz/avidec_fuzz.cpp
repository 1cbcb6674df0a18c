// Opens arbitrary bytes as a recording file and reads everything through the AVI reader: frames,
// audio chunks, raw chunks by index and in stream order, and seeks.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "ScratchFile.h"
#include "platform/Trace.h"
#include "storage/avi/AVIDec.h"
#include "storage/fileio/DiskFileIO.h"

namespace {

const std::string& InputPath() {
  static const ScratchFile input("avidec_fuzz");
  return input.Path();
}

bool WriteInput(const uint8_t* data, size_t size) {
  FILE* f = std::fopen(InputPath().c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

// Every loop is bounded on its own as well: a reader that never ends is a finding too, but the
// fuzzer's time-out reports it.
constexpr int kMaxReads = 100000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!WriteInput(data, size)) return 0;
  platform::TraceCapture quiet;  // the reader's trace lines would only slow the run
  DiskFileIO file;
  AVIDec dec(&file);
  if (dec.Open(InputPath(), true) != 0) return 0;

  MediaFrame* frame = nullptr;
  for (int i = 0; i < kMaxReads && dec.ReadNextVideo(&frame); ++i) {
  }
  dec.FreeVideo(frame);
  MediaPacket* packet = nullptr;
  for (int i = 0; i < kMaxReads && dec.ReadAudio(&packet); ++i) {
  }
  dec.FreeAudio(packet);

  AVIChunk* chunk = nullptr;
  const AVIReadCtx* ctx = dec.GetReadCtx();
  for (uint32_t n = 0; n < ctx->index.size() && n < 2000; ++n) dec.ReadChunk(&chunk, n);
  for (int i = 0; i < kMaxReads && dec.ReadNextChunk(&chunk); ++i) {
  }
  dec.FreeChunk(chunk);

  const uint32_t frames = dec.GetFrameCount();
  for (uint32_t target : {0u, 1u, frames / 2, frames ? frames - 1 : 0u}) {
    dec.SeekVideoSync(target);
    MediaFrame* f = dec.ReadVideoAlloc(1);
    dec.FreeVideo(f);
    MediaPacket* p = dec.ReadAudioAlloc();
    dec.FreeAudio(p);
    dec.SeekVideo(target, 0);
  }
  dec.Close();
  return 0;
}
