// What a card job changed on a sparse card image: the sectors whose bytes differ between a copy taken
// before and the image after, over every extent that either file has allocated, so that a write
// anywhere on the card shows, not only where a test looks.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/CardImageBuilder.h"

namespace fixtures {

// [start, end) byte ranges that hold data.
inline std::vector<std::pair<uint64_t, uint64_t>> DataExtents(const std::string& path) {
  std::vector<std::pair<uint64_t, uint64_t>> extents;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("cannot open " + path);
  const off_t size = ::lseek(fd, 0, SEEK_END);
  for (off_t at = 0; at < size;) {
    const off_t data = ::lseek(fd, at, SEEK_DATA);
    if (data < 0) break;
    off_t hole = ::lseek(fd, data, SEEK_HOLE);
    if (hole < 0) hole = size;
    extents.emplace_back(static_cast<uint64_t>(data), static_cast<uint64_t>(hole));
    at = hole;
  }
  ::close(fd);
  return extents;
}

// Byte addresses of the 512-byte sectors that differ, in order.
inline std::vector<uint64_t> ChangedSectors(const std::string& before, const std::string& after) {
  std::vector<std::pair<uint64_t, uint64_t>> extents = DataExtents(before);
  for (const auto& e : DataExtents(after)) extents.push_back(e);
  std::sort(extents.begin(), extents.end());
  const int a = ::open(before.c_str(), O_RDONLY | O_CLOEXEC), b = ::open(after.c_str(), O_RDONLY | O_CLOEXEC);
  std::vector<uint64_t> changed;
  std::vector<uint8_t> x(1 << 20), y(1 << 20);
  uint64_t done = 0;  // everything below it is compared
  for (auto [start, end] : extents) {
    start = std::max(start, done) / 512 * 512;
    for (uint64_t at = start; at < end; at += x.size()) {
      std::fill(x.begin(), x.end(), 0);
      std::fill(y.begin(), y.end(), 0);
      const size_t n = static_cast<size_t>(std::min<uint64_t>(x.size(), end - at));
      if (::pread(a, x.data(), n, static_cast<off_t>(at)) < 0 || ::pread(b, y.data(), n, static_cast<off_t>(at)) < 0)
        throw std::runtime_error("cannot read the images");
      for (size_t s = 0; s < n; s += 512)
        if (!std::equal(x.begin() + s, x.begin() + std::min(n, s + 512), y.begin() + s)) changed.push_back(at + s);
    }
    done = std::max(done, end);
  }
  ::close(a);
  ::close(b);
  return changed;
}

// A sparse copy of a card image: only what holds data is copied.
inline void CopyCardImage(const std::string& from, const std::string& to) {
  uint64_t size = 0;
  {
    const int fd = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    size = static_cast<uint64_t>(::lseek(fd, 0, SEEK_END));
    ::close(fd);
  }
  CarveImage(from, 0, size, to);
}

}  // namespace fixtures
