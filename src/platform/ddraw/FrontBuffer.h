// The primary surface of a video view: the picture the window shows. The play thread composes each
// picture in a buffer of its own and publishes it; the UI thread takes the newest published picture
// when it paints. Three buffers rotate, so neither side ever waits for the other beyond swapping two
// pointers: a paint never holds up a frame, and a frame never holds up a paint.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/ddraw/PixelBuffer.h"

namespace platform {

class FrontBuffer {
 public:
  FrontBuffer();

  // Writer side (one thread at a time): the buffer for the next picture, of this size and format. Its
  // content is undefined: compose the whole picture. Throws std::bad_alloc when memory runs out.
  PixelBuffer& Back(int width, int height, PixelFormat format);
  // The back buffer becomes the newest picture.
  void Publish();

  // Reader side (the UI thread): the newest published picture, null before the first. It stays valid and
  // unchanged until the next Acquire.
  const PixelBuffer* Acquire();

  uint64_t PublishedCount() const;

 private:
  mutable std::mutex lock_;  // guards the pointer swaps only
  std::unique_ptr<PixelBuffer> back_, ready_, front_;
  bool fresh_ = false;
  bool any_ = false;
  uint64_t published_ = 0;
};

}  // namespace platform
