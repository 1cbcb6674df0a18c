/*
 * Recognises a recording whose magic is shifted, finds a key that deciphers a known block, and
 * prepares the file object to read it as plain AVI. OpenEncipheredRecording takes cipher type and
 * window length from the shift, then tries the key kept for the name, the keys of other recordings
 * and finally the answers of the registered callback. KeyOpens judges each candidate, and one that
 * passes is kept for the next opening.
 */
#include "storage/cipher/AVIDecCrypt.h"
#include "platform/LittleEndian.h"

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "storage/cipher/CryptoFactory.h"
#include "storage/cipher/CryptoI.h"
#include "storage/cipher/RC5.h"
#include "storage/fileio/FileIOInstance.h"
#include "storage/recorder/EventCB.h"
#include "storage/cipher/PasswordList.h"

namespace {

constexpr uint32_t kMaxShift = 32;
const uint8_t kPlainTest[8] = {'A', 'V', 'I', ' ', 'L', 'I', 'S', 'T'};

using platform::Le32;

// The key deciphers the test block (the eight bytes behind the magic and size) to "AVI LIST".
bool KeyOpens(CryptoI* cipher, const std::string& key, const uint8_t test[8]) {
  if (key.empty() || !cipher->SetKey(key.c_str())) return false;
  uint8_t plain[8];
  return cipher->Decrypt(test, 8, plain) == 8 && memcmp(plain, kPlainTest, 8) == 0;
}

// The hint of the first top-level "cryp" chunk behind the first RIFF chunk; empty when there is none
// or its data is shorter than the bytes the format uses.
std::u16string FindHint(FileIOInstance& file, uint32_t riffSize) {
  const int64_t end = file.Position(2);
  int64_t at = 8 + int64_t(riffSize);
  uint8_t head[8];
  while (at + 8 <= end && ReadFileAt(file, static_cast<uint64_t>(at), head, 8)) {
    const uint32_t size = Le32(head + 4);
    if (size == 0) break;
    if (memcmp(head, "cryp", 4) == 0) {
      if (size < kCrypChunkUsedBytes) return {};
      // Only the bytes the format uses are read, whatever size the chunk claims.
      uint8_t data[kCrypChunkUsedBytes];
      // Reads on from the current position, which relies on ReadFileAt having left it just behind
      // the chunk header.
      if (file.Read(data, kCrypChunkUsedBytes) != kCrypChunkUsedBytes) return {};
      std::u16string hint;
      for (uint32_t i = 0; i < kCrypHintMaxChars; ++i) {
        const char16_t c = platform::Le16(data + kCrypHintOffset + 2 * i);
        if (c == 0) break;
        hint += c;
      }
      return hint;
    }
    at += 8 + int64_t(size);
  }
  return {};
}

}  // namespace

// The differences wrap to a byte and all four must agree: "WNKK" gives 5 for each letter. The low
// two bits of 5 name type 1, and the next three bits give the caller's window length, 64 * 1 = 64
// bytes.
uint32_t EncipheredShift(const uint8_t magic[4]) {
  const uint8_t d = uint8_t(magic[0] - 'R');
  if (uint8_t(magic[1] - 'I') != d || uint8_t(magic[2] - 'F') != d || uint8_t(magic[3] - 'F') != d) return 0;
  if (d >= kMaxShift || (d & 3) != 1) return 0;
  return d;
}

bool OpenEncipheredRecording(FileIOInstance& file, const std::string& fileName, const uint8_t header[12]) {
  if (header == nullptr) return false;
  const uint32_t d = EncipheredShift(header);
  if (d == 0) return false;
  const int32_t type = int32_t(d & 3);
  const uint32_t length = 64 * ((d >> 2) & 7);
  const uint32_t riffSize = Le32(header + 4);
  uint8_t test[8];
  if (!ReadFileAt(file, 8, test, 8)) return false;

  const std::optional<std::string> kept = FindPassword(fileName);
  const std::string found = kept.value_or("");
  std::string key = found;
  if (!file.SetCrypto(type, kept ? kept->c_str() : nullptr) || file.GetCrypto() == nullptr) return false;
  CryptoI* cipher = file.GetCrypto();

  if (found.empty()) {
    // Another recording's key often opens this one too (one key per recorder).
    for (const PWDInfo& e : PasswordEntries()) {
      if (KeyOpens(cipher, e.key, test)) {
        key = e.key;
        SetPassword(fileName, key.c_str());
        break;
      }
    }
  }

  const std::optional<EventCBInfo> ask = FindEventCB(kEventCryptKey);
  const std::u16string hint = FindHint(file, riffSize);
  CryptKeyRequest request{fileName.c_str(), hint.empty() ? nullptr : hint.c_str()};
  for (int asked = 0;; ++asked) {
    // The key found so far is tested before anyone is asked, and the test comes ahead of the
    // limit, so the fourth answer still gets its try.
    if (KeyOpens(cipher, key, test)) break;
    if (!ask || asked == kMaxKeyRequests) return false;
    const auto* answer = static_cast<const char*>(ask->callback(kEventCryptKey, &request, ask->context));
    if (answer == nullptr) return false;
    // Keeps up to one character more than the cipher accepts, so that SetKey refuses an overlong
    // answer instead of receiving a shortened key.
    key.assign(answer, strnlen(answer, RC5::kMaxKeyChars + 1));
  }

  if (key != found) SetPassword(fileName, key.c_str());
  if (!file.SetCrypto(type, key.c_str())) return false;
  // A shift of 1 gives window length 0 and is refused here.
  if (length == 0 || file.DecryptRange(0, length, 8) != int32_t(length)) return false;
  uint8_t* window = file.GetDecryptBuffer();
  if (window == nullptr) return false;
  // The magic was only shifted and the size is stored plain, so neither comes from the cipher;
  // both are written over the window's start.
  memcpy(window, "RIFF", 4);
  memcpy(window + 4, header + 4, 4);
  return file.Seek(0, kSeekSet) == 0;
}
