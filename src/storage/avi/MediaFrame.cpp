#include "storage/avi/MediaFrame.h"

#include <cstdlib>
#include <new>

namespace {

void ReleaseReaderFrame(MediaFrame* frame) {
  std::free(frame->data);
  delete frame;
}

}  // namespace

MediaFrame* MakeMediaFrame(const VideoFormat& format, uint32_t capacity) {
  // zeroed: a frame of a code whose data the reader does not read is handed out as it was made
  auto* data = static_cast<uint8_t*>(std::calloc(capacity ? capacity : 1, 1));
  if (!data) return nullptr;
  auto* frame = new (std::nothrow) MediaFrame{};
  if (!frame) {
    std::free(data);
    return nullptr;
  }
  frame->format = format;
  frame->data = data;
  frame->capacity = capacity;
  frame->refCount = 1;
  frame->release = ReleaseReaderFrame;
  return frame;
}

MediaPacket* MakeMediaPacket(const AudioFormat& format, uint32_t capacity) {
  void* block = std::malloc(sizeof(MediaPacket) + capacity);
  if (!block) return nullptr;
  auto* packet = new (block) MediaPacket{};
  packet->format = format;
  packet->data = reinterpret_cast<uint8_t*>(packet + 1);
  packet->capacity = capacity;
  return packet;
}

void FreeMediaPacket(MediaPacket* packet) { std::free(packet); }
