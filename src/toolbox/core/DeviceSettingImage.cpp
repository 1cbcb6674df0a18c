/*
 * Lays the values of the settings rows into one zero-filled byte image. BuildDeviceSettingImage
 * passes the rows in order to WriteRow, which encodes each by its kind at the row's index and
 * stores the bytes through ImageWriter. The first value that does not fit ends the build without
 * an image. DeviceSettingFileBytes then makes the file's contents from a finished image.
 */
#include "toolbox/core/DeviceSettingImage.h"

#include <cctype>
#include <cstring>
#include <new>

#include "platform/Utf16.h"
#include "toolbox/core/DeviceSettingTable.h"

namespace toolbox {
namespace {


// The text field holds UTF-16 units of two bytes each.
constexpr size_t kTextUnits = kSettingTextBytes / 2;
constexpr long kByteMax = 0xFF;

// The integer at the start of a text, as the edits' numbers are read: blanks, a sign, digits; 0 when
// there are none. Empty when it cannot be a byte.
std::optional<uint8_t> ByteOfNumberText(const std::string& text) {
  // " 12 G" gives 12, as reading stops at the first character that is no digit; "-0" gives 0 and
  // "-5" gives nothing.
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    value = value * 10 + (text[i] - '0');
    // Testing after each digit also keeps value from overflowing on a long text: "2567" goes 2,
    // 25, 256 and stops there.
    if (value > kByteMax) return std::nullopt;
  }
  if (negative && value != 0) return std::nullopt;
  return static_cast<uint8_t>(value);
}

class ImageWriter {
 public:
  explicit ImageWriter(std::vector<uint8_t>& image) : image_(image) {}
  // Bytes past the end are dropped here, so WriteRow needs no size checks of its own.
  void Put(size_t offset, uint8_t value) {
    if (offset < image_.size()) image_[offset] = value;
  }

 private:
  std::vector<uint8_t>& image_;
};

// Writes one row; false when its value does not fit its byte.
bool WriteRow(const sSETTINGVALUE& row, ImageWriter& out) {
  const size_t at = row.index;
  switch (row.kind) {
    case kSettingCheck: out.Put(at, row.check ? 0 : 1); return true;  // ticked is On, and On is 0
    case kSettingChoice: out.Put(at, static_cast<uint8_t>(row.data)); return true;
    case kSettingDatePart:
      for (size_t i = 0; i < row.date.size(); ++i) out.Put(at + i, row.date[i]);
      return true;
    case kSettingTimePart:
      for (size_t i = 0; i < row.time.size(); ++i) out.Put(at + i, row.time[i]);
      return true;
    case kSettingNumber: {
      const auto value = ByteOfNumberText(row.text);
      if (!value) return false;
      out.Put(at, *value);
      return true;
    }
    case kSettingText: {
      const std::u16string units = platform::Utf8ToUtf16(row.text);
      // The whole field is written, with zeros behind a short text; units past kTextUnits are cut
      // off. The low byte goes first, so "A" (U+0041) becomes 0x41, 0x00.
      for (size_t i = 0; i < kTextUnits; ++i) {
        const char16_t u = i < units.size() ? units[i] : 0;
        out.Put(at + 2 * i, static_cast<uint8_t>(u & 0xFF));
        out.Put(at + 2 * i + 1, static_cast<uint8_t>(u >> 8));
      }
      return true;
    }
    // A level takes two bytes: its code at the row's index and its raw value kRawValueGroupShift
    // further on. The raw byte is 0 unless the raw-value choice is selected, and the text is read
    // only then.
    case kSettingLevel: {
      out.Put(at, static_cast<uint8_t>(row.data));
      uint8_t raw = 0;
      if (row.data == kRawValueChoiceCode) {
        const auto value = ByteOfNumberText(row.text);
        if (!value) return false;
        raw = *value;
      }
      out.Put(at + kRawValueGroupShift, raw);
      return true;
    }
    default: return true;  // a kind outside 0 ... 6 is skipped
  }
}

}  // namespace

std::optional<std::vector<uint8_t>> BuildDeviceSettingImage(const std::vector<sSETTINGVALUE>& rows, size_t imageSize,
                                                            ImageBuildError* error) {
  ImageBuildError dummy;
  if (!error) error = &dummy;
  *error = ImageBuildError::None;
  std::vector<uint8_t> image;
  try {
    // Bytes that no row covers stay 0.
    image.assign(imageSize, 0);
  } catch (const std::bad_alloc&) {
    *error = ImageBuildError::NoMemory;
    return std::nullopt;
  }
  ImageWriter out(image);
  for (const sSETTINGVALUE& row : rows) {
    if (!WriteRow(row, out)) {
      *error = ImageBuildError::ValueOutOfRange;
      return std::nullopt;
    }
  }
  return image;
}

std::vector<uint8_t> DeviceSettingFileBytes(const std::vector<uint8_t>& image) {
  std::vector<uint8_t> file(image);
  file.insert(file.end(), kDeviceSettingFileName, kDeviceSettingFileName + std::strlen(kDeviceSettingFileName));
  return file;
}

}  // namespace toolbox
