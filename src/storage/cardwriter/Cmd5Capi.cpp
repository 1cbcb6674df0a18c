/*
 * Turns text into MD5 digits kept in one member: Hash and HashBuffer build the bytes, and Digest
 * hashes them and sets the result text and the success flag together. The returned reference is to
 * that member, so the next call on the object changes what an earlier caller still holds. The byte
 * copies of the text are wiped before either method returns.
 */
#include "storage/cardwriter/Cmd5Capi.h"

#include <vector>

#include "platform/Md5.h"

namespace {

constexpr char16_t kConvertError[] = u"Error converting text";
constexpr char16_t kHashError[] = u"Error hashing data";
constexpr char kHexDigits[] = "0123456789abcdef";

}  // namespace

Cmd5Capi::Cmd5Capi() = default;

Cmd5Capi::~Cmd5Capi() { platform::WipeSecret(m_result.data(), m_result.size() * sizeof(char16_t)); }

const std::u16string& Cmd5Capi::Digest(const void* bytes, size_t size) {
  const auto md5 = platform::Md5(bytes, size);
  m_ok = md5.has_value();
  if (!m_ok) return m_result = kHashError;
  m_result.clear();
  for (uint8_t b : *md5) {
    // High nibble first: the byte 0x3F gives '3', then 'f'.
    m_result += static_cast<char16_t>(kHexDigits[b >> 4]);
    m_result += static_cast<char16_t>(kHexDigits[b & 0x0F]);
  }
  return m_result;
}

const std::u16string& Cmd5Capi::Hash(const std::u16string& text) {
  std::vector<unsigned char> bytes(text.size());
  bool convertible = true;
  for (size_t i = 0; i < text.size(); ++i) {
    convertible = convertible && text[i] <= 0xFF;
    bytes[i] = static_cast<unsigned char>(text[i]);
  }
  if (!convertible) {
    platform::WipeSecret(bytes.data(), bytes.size());
    m_ok = false;
    return m_result = kConvertError;
  }
  Digest(bytes.data(), bytes.size());
  platform::WipeSecret(bytes.data(), bytes.size());
  return m_result;
}

const std::u16string& Cmd5Capi::HashBuffer(const std::u16string& text) {
  // Explicit little-endian bytes of the UTF-16 storage, whatever the machine's byte order.
  std::vector<unsigned char> bytes(text.size() * 2);
  for (size_t i = 0; i < text.size(); ++i) {
    bytes[2 * i] = static_cast<unsigned char>(text[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<unsigned char>(text[i] >> 8);
  }
  // The character count is passed as the byte count, so "abcd" hashes the four bytes 61 00 62 00.
  Digest(bytes.data(), text.size());
  platform::WipeSecret(bytes.data(), bytes.size());
  return m_result;
}
