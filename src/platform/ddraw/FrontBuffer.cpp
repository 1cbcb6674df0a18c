/*
 * Passes pictures from a writer to a reader by rotating three buffers. Publish swaps the finished
 * back buffer into the middle, and Acquire swaps the middle one to the front if it is new. A
 * picture published before the previous one was taken replaces it.
 */
#include "platform/ddraw/FrontBuffer.h"

#include <utility>

namespace platform {

FrontBuffer::FrontBuffer()
    : back_(std::make_unique<PixelBuffer>()), ready_(std::make_unique<PixelBuffer>()), front_(std::make_unique<PixelBuffer>()) {}

PixelBuffer& FrontBuffer::Back(int width, int height, PixelFormat format) {
  back_->Resize(width, height, format);
  return *back_;
}

void FrontBuffer::Publish() {
  std::lock_guard<std::mutex> guard(lock_);
  std::swap(back_, ready_);
  fresh_ = true;
  any_ = true;
  ++published_;
}

const PixelBuffer* FrontBuffer::Acquire() {
  std::lock_guard<std::mutex> guard(lock_);
  // Without this check a second Acquire would swap the older picture back to the front.
  if (fresh_) {
    std::swap(front_, ready_);
    fresh_ = false;
  }
  return any_ ? front_.get() : nullptr;
}

uint64_t FrontBuffer::PublishedCount() const {
  std::lock_guard<std::mutex> guard(lock_);
  return published_;
}

}  // namespace platform
