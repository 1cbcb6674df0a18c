/*
 * Puts the date and GPS tags of a fix into a finished JPEG without encoding the picture again.
 * SaveJpegWithExif reads the whole file into memory, cuts its head into segments and lets libjpeg
 * read the header, then builds the new APP1 segment and splices it in; only after all that does
 * ReplaceFile write to the disk. The tags are gathered by ExifBuilder, which remembers a failed
 * allocation and then yields an empty block, so its users test one result at the end and not each
 * tag.
 */
#include "engine/snapshot/SaveJpegWithExif.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

#include <libexif/exif-data.h>

#include "engine/snapshot/JpegErrorJump.h"
#include "engine/snapshot/JpegSegments.h"
#include "engine/snapshot/SaveJPEGWithGPS.h"
#include "platform/Trace.h"

namespace {

// A snapshot is one frame; anything larger is not one of ours.
constexpr size_t kMaxJpegBytes = 64u << 20;
// The two-byte length field of a JPEG segment counts itself, so at most 65533 bytes are left for
// the EXIF block.
constexpr size_t kMaxSegmentLength = 0xFFFF;
constexpr uint32_t kSpeedDenominator = 10;
// These numbers mean GPS tags only inside EXIF_IFD_GPS; 1 and 2 are interoperability tags in
// another IFD.
constexpr ExifTag kTagGpsLatitudeRef = static_cast<ExifTag>(0x0001);
constexpr ExifTag kTagGpsLatitude = static_cast<ExifTag>(0x0002);
constexpr ExifTag kTagGpsLongitudeRef = static_cast<ExifTag>(0x0003);
constexpr ExifTag kTagGpsLongitude = static_cast<ExifTag>(0x0004);
constexpr ExifTag kTagGpsAltitudeRef = static_cast<ExifTag>(0x0005);
constexpr ExifTag kTagGpsAltitude = static_cast<ExifTag>(0x0006);
constexpr ExifTag kTagGpsSpeedRef = static_cast<ExifTag>(0x000C);
constexpr ExifTag kTagGpsSpeed = static_cast<ExifTag>(0x000D);
constexpr ExifTag kTagGpsImgDirectionRef = static_cast<ExifTag>(0x0010);
constexpr ExifTag kTagGpsImgDirection = static_cast<ExifTag>(0x0011);

struct ExifDataFree {
  void operator()(ExifData* d) const { exif_data_unref(d); }
};
struct ExifMemFree {
  void operator()(ExifMem* m) const { exif_mem_unref(m); }
};

class ExifBuilder {
 public:
  ExifBuilder() : mem_(exif_mem_new_default()), data_(mem_ ? exif_data_new_mem(mem_.get()) : nullptr) {
    if (!data_) return;
    exif_data_set_byte_order(data_.get(), EXIF_BYTE_ORDER_INTEL);
    exif_data_set_data_type(data_.get(), EXIF_DATA_TYPE_COMPRESSED);
    exif_data_unset_option(data_.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
  }
  bool Ok() const { return data_ != nullptr; }

  void Ascii(ExifIfd ifd, ExifTag tag, const char* text, size_t bytes) {
    if (uint8_t* p = Add(ifd, tag, EXIF_FORMAT_ASCII, bytes)) std::memcpy(p, text, bytes);
  }
  void Rationals(ExifIfd ifd, ExifTag tag, const ExifRational* values, size_t count) {
    uint8_t* p = Add(ifd, tag, EXIF_FORMAT_RATIONAL, count);
    if (!p) return;
    // The values must be stored in the byte order set on the ExifData, since the saved block
    // declares that one order for its numbers.
    for (size_t i = 0; i < count; ++i)
      exif_set_rational(p + i * exif_format_get_size(EXIF_FORMAT_RATIONAL), EXIF_BYTE_ORDER_INTEL, values[i]);
  }
  void Rational(ExifIfd ifd, ExifTag tag, uint32_t numerator, uint32_t denominator) {
    const ExifRational r{numerator, denominator};
    Rationals(ifd, tag, &r, 1);
  }
  // The sign is lost here and has to go into the matching reference tag: -33.5 gives 33/1, 30/1
  // and 0/1.
  void Coordinate(ExifTag tag, double value) {
    const DegMinSecValue dms = DegMinSec(value);
    const ExifRational r[3] = {{dms.degrees, 1}, {dms.minutes, 1}, {dms.seconds, 1}};
    Rationals(EXIF_IFD_GPS, tag, r, 3);
  }

  // The EXIF block ("Exif", two zeros, the TIFF structure); empty when it cannot be made.
  std::vector<uint8_t> Save() {
    unsigned char* bytes = nullptr;
    unsigned int size = 0;
    if (failed_ || !data_) return {};
    exif_data_save_data(data_.get(), &bytes, &size);
    std::vector<uint8_t> block(bytes, bytes + size);
    // exif_mem_new_default allocates with the C library's functions, so the saved buffer goes back
    // through free.
    std::free(bytes);
    return block;
  }

 private:
  // Makes an entry with a buffer for its value and returns that buffer for the caller to fill. A
  // failed allocation sets failed_, so that Save gives no block at all rather than one with a tag
  // left out.
  uint8_t* Add(ExifIfd ifd, ExifTag tag, ExifFormat format, size_t components) {
    if (!data_) return nullptr;
    ExifEntry* e = exif_entry_new_mem(mem_.get());
    const size_t size = exif_format_get_size(format) * components;
    void* value = e ? exif_mem_alloc(mem_.get(), static_cast<ExifLong>(size)) : nullptr;
    if (!value) {
      if (e) exif_entry_unref(e);
      failed_ = true;
      return nullptr;
    }
    e->tag = tag;
    e->format = format;
    e->components = components;
    e->size = static_cast<unsigned int>(size);
    e->data = static_cast<unsigned char*>(value);
    exif_content_add_entry(data_->ifd[ifd], e);
    // The IFD took its own reference when the entry was added; this drops the creator's, and the
    // entry lives on with data_.
    exif_entry_unref(e);
    return e->data;
  }

  // Declared before data_, because data_ is created from it and members are initialised in the
  // order of declaration.
  std::unique_ptr<ExifMem, ExifMemFree> mem_;
  std::unique_ptr<ExifData, ExifDataFree> data_;
  bool failed_ = false;
};

// Rounds halves up, so 12.5 gives 13. A negative value ends as 0: -3.2 becomes -3 and is then cut.
uint32_t Nearest(double value) { return CutToUnsigned(std::floor(value + 0.5)); }

std::string ExifDateTime(int64_t seconds) {
  const auto t = static_cast<time_t>(seconds);
  tm local{};
  // A time that cannot be converted gives a date of zeros; the GPS tags are still written.
  if (!localtime_r(&t, &local)) return "0000:00:00 00:00:00";
  char text[64];
  std::snprintf(text, sizeof text, "%04d:%02d:%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

// libjpeg reads the picture's header: what a loader needs before it gives pixels.
bool Loadable(const std::vector<uint8_t>& jpeg) {
  jpeg_decompress_struct d{};
  JpegErrorJump err{};
  d.err = err.Install();
  // A libjpeg error jumps back here. d starts zeroed, so it can be destroyed even when its
  // creation failed.
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&d);
    return false;
  }
  jpeg_create_decompress(&d);
  jpeg_mem_src(&d, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
  const bool ok = jpeg_read_header(&d, TRUE) == JPEG_HEADER_OK && d.image_width > 0 && d.image_height > 0;
  jpeg_destroy_decompress(&d);
  return ok;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* bytes) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  uint8_t buffer[65536];
  size_t n;
  bool ok = true;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
    // A file of exactly kMaxJpegBytes still passes; one byte more ends the reading with false.
    if (bytes->size() + n > kMaxJpegBytes) {
      ok = false;
      break;
    }
    bytes->insert(bytes->end(), buffer, buffer + n);
  }
  // fread returns 0 at the end of the file and on an error alike; ferror tells them apart.
  ok = ok && !std::ferror(f);
  std::fclose(f);
  return ok;
}

// The file as it will be: SOI, the JFIF segment when the file begins with one, the new EXIF segment,
// then every other byte except the EXIF blocks it had.
std::vector<uint8_t> WithExif(const std::vector<uint8_t>& jpeg, const std::vector<JpegSegment>& head,
                              const std::vector<uint8_t>& exif) {
  std::vector<uint8_t> out(jpeg.begin(), jpeg.begin() + 2);
  size_t next = 0;
  // The JFIF segment has to stay directly behind SOI. With one of 18 bytes the new EXIF segment
  // starts at offset 20, and next keeps the loop from copying the JFIF segment again.
  if (!head.empty() && head[0].marker == kMarkerAPP0) {
    out.insert(out.end(), jpeg.begin() + head[0].offset, jpeg.begin() + head[0].offset + head[0].size);
    next = 1;
  }
  out.insert(out.end(), exif.begin(), exif.end());
  for (size_t i = next; i < head.size(); ++i) {
    const JpegSegment& s = head[i];
    if (IsExifSegment(jpeg.data(), s)) continue;
    // The coded picture data behind SOS is not cut into head segments, so everything from SOS to
    // the end of the file goes over in one piece. SOS must therefore be the last entry of head, or
    // later bytes would be copied twice.
    const size_t end = s.marker == kMarkerSOS ? jpeg.size() : s.offset + s.size;
    out.insert(out.end(), jpeg.begin() + s.offset, jpeg.begin() + end);
  }
  return out;
}

// Writes bytes to a new file in path's folder and renames it over path; on any failure the new file is
// removed and path stays as it was.
bool ReplaceFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  struct stat original {};
  if (::stat(path.c_str(), &original) != 0) return false;
  // rename swaps the file in one step only within a file system, hence a name in the same folder.
  std::string temp = path + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    KRB_TRACE("SaveJpegWithExif: cannot create a file beside %s\n", path.c_str());
    return false;
  }
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  // mkstemp creates the file with mode 0600, so the original's permissions are set on it. fsync
  // comes before the rename, so that the name moves only to bytes already handed to the disk.
  const bool written = done == bytes.size() && ::fchmod(fd, original.st_mode & 07777) == 0 && ::fsync(fd) == 0;
  // Kept apart from the test above so that the descriptor is closed after a failed write too.
  const bool closed = ::close(fd) == 0;
  if (!written || !closed || ::rename(temp.c_str(), path.c_str()) != 0) {
    KRB_TRACE("SaveJpegWithExif: cannot write %s\n", path.c_str());
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace

std::vector<uint8_t> SnapshotExifSegment(const SnapshotExifInfo& info, int speedUnit) {
  ExifBuilder exif;
  if (!exif.Ok()) return {};
  const std::string date = ExifDateTime(info.time);
  // The count of an EXIF text includes its closing zero, hence the + 1.
  exif.Ascii(EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_ORIGINAL, date.c_str(), date.size() + 1);
  // The letter carries the sign that Coordinate drops; a latitude of exactly 0 gives S, a
  // longitude of 0 gives W.
  exif.Ascii(EXIF_IFD_GPS, kTagGpsLatitudeRef, info.latitude > 0 ? "N" : "S", 2);
  exif.Coordinate(kTagGpsLatitude, info.latitude);
  exif.Ascii(EXIF_IFD_GPS, kTagGpsLongitudeRef, info.longitude > 0 ? "E" : "W", 2);
  exif.Coordinate(kTagGpsLongitude, info.longitude);
  exif.Ascii(EXIF_IFD_GPS, kTagGpsAltitudeRef, "", 1);
  exif.Rational(EXIF_IFD_GPS, kTagGpsAltitude, Nearest(info.altitude), 1);
  const bool mph = speedUnit == kSpeedUnitMph;
  exif.Ascii(EXIF_IFD_GPS, kTagGpsSpeedRef, mph ? "M" : "K", 2);
  const double speed = mph ? info.speed * kMilesPerKilometre : info.speed;
  // Speed is kept in tenths: 80 km/h is 49.712 mph, which times 10 rounds to 497 and is written as
  // 497/10.
  exif.Rational(EXIF_IFD_GPS, kTagGpsSpeed, Nearest(speed * kSpeedDenominator), kSpeedDenominator);
  exif.Ascii(EXIF_IFD_GPS, kTagGpsImgDirectionRef, "T", 2);
  exif.Rational(EXIF_IFD_GPS, kTagGpsImgDirection, Nearest(info.course), 1);

  const std::vector<uint8_t> block = exif.Save();
  if (block.empty() || block.size() + 2 > kMaxSegmentLength) return {};
  const size_t length = block.size() + 2;
  // JPEG lengths are big-endian, unlike the TIFF data inside: a block of 300 bytes has length 302,
  // stored as 01 2E.
  std::vector<uint8_t> segment = {0xFF, kMarkerAPP1, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)};
  segment.insert(segment.end(), block.begin(), block.end());
  return segment;
}

bool SaveJpegWithExif(const SnapshotExifInfo* info, const std::string& path, int speedUnit) {
  if (!info) return false;
  std::vector<uint8_t> jpeg;
  if (!ReadWholeFile(path, &jpeg)) {
    KRB_TRACE("SaveJpegWithExif: cannot read %s\n", path.c_str());
    return false;
  }
  const auto head = JpegHeadSegments(jpeg.data(), jpeg.size());
  if (!head || !Loadable(jpeg)) {
    KRB_TRACE("SaveJpegWithExif: %s is not a JPEG picture\n", path.c_str());
    return false;
  }
  const std::vector<uint8_t> exif = SnapshotExifSegment(*info, speedUnit);
  if (exif.empty()) {
    KRB_TRACE("SaveJpegWithExif: no EXIF block for %s\n", path.c_str());
    return false;
  }
  return ReplaceFile(path, WithExif(jpeg, *head, exif));
}
