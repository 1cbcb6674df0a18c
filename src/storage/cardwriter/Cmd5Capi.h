// MD5 digests of the card password as the settings sector keeps them: 32 lower-case hexadecimal
// digits. Two byte forms of the password text are hashed:
// - Hash: one byte per character. A character up to U+00FF becomes that byte (what the C runtime's
//   default conversion of the recorder's tool did, one byte per character for ASCII); a text holding a
//   character beyond U+00FF has no 8-bit form and gets no digest ("Error converting text"), so such a
//   password can never be set and never matches an 8-bit digest.
// - HashBuffer: the first text-length bytes of the text's UTF-16 little-endian storage (the first half of
//   its characters, each low byte then high byte), a form older cards may hold.
#pragma once

#include <string>

class Cmd5Capi {
 public:
  Cmd5Capi();
  virtual ~Cmd5Capi();

  // Each computes a digest into the result and returns it: 32 digits, or one of the error texts.
  const std::u16string& Hash(const std::u16string& text);
  const std::u16string& HashBuffer(const std::u16string& text);

  const std::u16string& Result() const { return m_result; }
  bool HasDigest() const { return m_ok; }  // the result holds 32 digits, not an error text

 private:
  const std::u16string& Digest(const void* bytes, size_t size);

  std::u16string m_result;
  bool m_ok = false;
};
