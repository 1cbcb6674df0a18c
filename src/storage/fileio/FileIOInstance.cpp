/*
 * Seeks and reads in one step, optionally bounded by a size.
 */
#include "storage/fileio/FileIOInstance.h"

#include <cstdint>

bool ReadFileAt(FileIOInstance& file, uint64_t at, void* buffer, uint32_t count) {
  if (at > static_cast<uint64_t>(INT64_MAX)) return false;
  const int64_t position = static_cast<int64_t>(at);
  if (file.Seek(position, kSeekSet) != position) return false;
  return count == 0 || file.Read(buffer, count) == count;
}

bool ReadFileAt(FileIOInstance& file, uint64_t size, uint64_t at, void* buffer, uint32_t count) {
  // After the first test size - at cannot wrap, while at + count could.
  if (at > size || count > size - at) return false;
  return ReadFileAt(file, at, buffer, count);
}
