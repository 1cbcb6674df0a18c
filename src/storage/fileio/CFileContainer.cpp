/*
 * Reads a whole file into memory and writes it back to the same path; Save depends on the path and
 * bytes that an earlier Load left.
 */
#include "storage/fileio/CFileContainer.h"

#include <cstdio>

namespace {

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

}  // namespace

uint32_t CFileContainer::Load(const std::string& path) {
  m_path = path;
  m_size = 0;
  m_data.reset();
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) return 0;
  if (fseeko(file.get(), 0, SEEK_END) != 0) return 0;
  const int64_t length = ftello(file.get());
  if (length <= 0 || length > static_cast<int64_t>(UINT32_MAX) || fseeko(file.get(), 0, SEEK_SET) != 0) return 0;
  auto data = std::make_unique<uint8_t[]>(static_cast<size_t>(length));
  if (std::fread(data.get(), 1, static_cast<size_t>(length), file.get()) != static_cast<size_t>(length)) return 0;
  // Set only after a complete read, so a short read leaves the container empty, not half filled.
  m_data = std::move(data);
  m_size = static_cast<uint64_t>(length);
  return static_cast<uint32_t>(length);
}

bool CFileContainer::Save() {
  if (!m_data || m_size == 0) return false;
  FILE* raw = std::fopen(m_path.c_str(), "wb");
  if (!raw) return false;
  const bool written = std::fwrite(m_data.get(), 1, m_size, raw) == m_size;
  // fclose flushes stdio's buffer, so a full disk may show only here.
  const bool closed = std::fclose(raw) == 0;
  if (!written || !closed) return false;
  m_data.reset();
  m_size = 0;
  return true;
}
