// Zero-filled memory whose pages the system commits only when they are first written: an area sized for
// the largest use and used in part holds only the part used, and an area never written holds nothing.
// The area is page-aligned. Under AddressSanitizer it comes from the heap instead (zeroed at once), so
// that a write past its end is still reported.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

class ZeroedArea {
 public:
  ZeroedArea() = default;
  // An area of size bytes (an address of its own even for 0); empty when the memory cannot be had.
  static ZeroedArea Allocate(size_t size) noexcept;
  ~ZeroedArea() { reset(); }
  ZeroedArea(ZeroedArea&& other) noexcept : data_(other.data_), size_(other.size_) {
    other.data_ = nullptr;
    other.size_ = 0;
  }
  ZeroedArea& operator=(ZeroedArea&& other) noexcept;
  ZeroedArea(const ZeroedArea&) = delete;
  ZeroedArea& operator=(const ZeroedArea&) = delete;

  uint8_t* get() const { return data_; }
  size_t size() const { return size_; }
  explicit operator bool() const { return data_ != nullptr; }
  // Gives the memory back (the area is empty afterwards).
  void reset() noexcept;

 private:
  uint8_t* data_ = nullptr;
  size_t size_ = 0;
};

}  // namespace platform
