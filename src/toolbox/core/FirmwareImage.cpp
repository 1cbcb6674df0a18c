/*
 * Measures, sums and loads a firmware file and works out where on the card its image goes. The
 * file functions share one path: OpenWithLength gives the handle and the length, a length check
 * bounds the buffer, and ReadAt fills it or fails. FirmwareSlotOf and FirmwareFitsSlot work on
 * numbers and the loaded image, without touching the file. No state is kept between calls.
 */
#include "toolbox/core/FirmwareImage.h"

#include <cstdio>
#include <memory>

#include "platform/LittleEndian.h"
#include "storage/card/CardLayout.h"

namespace toolbox {
namespace {

constexpr uint64_t kMiB = 1024 * 1024;

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// The file opened for reading and its whole length.
File OpenWithLength(const std::string& path, uint64_t* length) {
  // With glibc, the e in the mode closes the descriptor on exec, so a child program does not
  // inherit the file.
  File file(std::fopen(path.c_str(), "rbe"));
  if (!file || fseeko(file.get(), 0, SEEK_END) != 0) return nullptr;
  const off_t end = ftello(file.get());
  if (end < 0 || fseeko(file.get(), 0, SEEK_SET) != 0) return nullptr;
  *length = static_cast<uint64_t>(end);
  return file;
}

bool ReadAt(FILE* file, uint64_t offset, uint8_t* buffer, uint64_t count) {
  return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0 && std::fread(buffer, 1, count, file) == count;
}

}  // namespace

uint32_t WordSum(const uint8_t* data, size_t size) {
  uint32_t sum = 0;
  for (size_t i = 0; i + 1 < size; i += 2) sum += platform::Le16(data + i);
  if (size % 2) sum += data[size - 1];
  return sum;
}

bool FirmwareLengthInRange(uint64_t length) { return length >= kFirmwareMinBytes && length <= kFirmwareMaxBytes; }

uint64_t FirmwareImageSize(uint64_t length) { return (length + 511) / 512 * 512; }

uint32_t CalcFirmwareChecksum(const std::string& path, int mode) {
  uint64_t length = 0;
  File file = OpenWithLength(path, &length);
  if (!file || !FirmwareLengthInRange(length)) return 0;
  // The region ends at 0x1000 + 0x9F000 = 0xA0000, the smallest length let through above, so it
  // fits both file and buffer. In region mode the rest of the buffer stays zero and adds nothing
  // to the sum.
  std::vector<uint8_t> buffer(length + length % 2, 0);
  const bool read = mode == kWholeFileSum ? ReadAt(file.get(), 0, buffer.data(), length)
                                          : ReadAt(file.get(), kFirmwareRegionOffset, buffer.data(), kFirmwareRegionBytes);
  return read ? WordSum(buffer.data(), buffer.size()) : 0;
}

std::optional<std::vector<uint8_t>> LoadFirmwareImage(const std::string& path) {
  uint64_t length = 0;
  File file = OpenWithLength(path, &length);
  if (!file || length > kFirmwareMaxBytes) return std::nullopt;
  std::vector<uint8_t> image(FirmwareImageSize(length), 0);
  if (!ReadAt(file.get(), 0, image.data(), length)) return std::nullopt;
  return image;
}

uint32_t FirmwareSlotOf(const std::vector<uint8_t>& image, uint32_t slotMiB) {
  if (slotMiB != kFirmwareSlotChosenByImage) return slotMiB;
  const bool hasWord = image.size() > kFirmwareSlotWordOffset && image.size() >= kFirmwareSlotWordOffset + 4;
  return hasWord && platform::Le32(image.data() + kFirmwareSlotWordOffset) != 0 ? kFirmwareSlot120 : kFirmwareSlot125;
}

bool FirmwareFitsSlot(uint64_t imageSize, uint32_t slotMiB) {
  const uint64_t start = uint64_t(slotMiB) * kMiB;
  uint64_t end = 0;
  if (start == kFirmwareSlot1Addr) end = kFirmwareSlot2Addr;
  else if (start == kFirmwareSlot2Addr) end = VBR_START_ADDR;
  else return false;
  const uint64_t blocks = (imageSize + kFirmwareHeaderBytes + kFirmwareBlockBytes - 1) / kFirmwareBlockBytes;
  // A 655,360-byte image rounds up to 7 blocks and so needs 512 + 7 * 102,400 = 717,312 bytes.
  return kFirmwareHeaderBytes + blocks * kFirmwareBlockBytes <= end - start;
}

}  // namespace toolbox
