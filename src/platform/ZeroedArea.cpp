/*
 * Obtains page-aligned, zero-filled memory, from anonymous pages or, under AddressSanitizer, from
 * the heap. The choice is made at compile time, and Allocate and reset must follow the same
 * branch, since memory from one cannot be released through the other.
 */
#include "platform/ZeroedArea.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#define KRB_ZEROED_AREA_ON_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KRB_ZEROED_AREA_ON_HEAP 1
#endif
#endif

namespace platform {
namespace {

#ifdef KRB_ZEROED_AREA_ON_HEAP
size_t PageSize() {
  static const size_t page = [] {
    const long n = ::sysconf(_SC_PAGESIZE);
    // sysconf returns -1 on failure, hence the fallback.
    return n > 0 ? static_cast<size_t>(n) : size_t{4096};
  }();
  return page;
}
#endif

// An empty area still has an address of its own.
size_t Mapped(size_t size) { return size ? size : 1; }

}  // namespace

ZeroedArea ZeroedArea::Allocate(size_t size) noexcept {
  ZeroedArea area;
#ifdef KRB_ZEROED_AREA_ON_HEAP
  void* p = nullptr;
  if (::posix_memalign(&p, PageSize(), Mapped(size)) != 0) return area;
  std::memset(p, 0, Mapped(size));
#else
  // fresh anonymous pages read as zeros and are committed on their first write
  void* p = ::mmap(nullptr, Mapped(size), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return area;
#endif
  area.data_ = static_cast<uint8_t*>(p);
  // Keeps the size asked for, not the mapped one: an area of 0 bytes has a non-null address and
  // size 0. reset applies Mapped again to get the length that was mapped.
  area.size_ = size;
  return area;
}

ZeroedArea& ZeroedArea::operator=(ZeroedArea&& other) noexcept {
  if (this != &other) {
    // Frees the memory held so far, which would leak otherwise; the check above keeps a self-move
    // from freeing its own area.
    reset();
    data_ = other.data_;
    size_ = other.size_;
    other.data_ = nullptr;
    other.size_ = 0;
  }
  return *this;
}

void ZeroedArea::reset() noexcept {
  if (data_) {
#ifdef KRB_ZEROED_AREA_ON_HEAP
    std::free(data_);
#else
    ::munmap(data_, Mapped(size_));
#endif
  }
  data_ = nullptr;
  size_ = 0;
}

}  // namespace platform
