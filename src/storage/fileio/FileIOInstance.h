// The file interface through which the recording codecs read and write a recording without knowing
// where its bytes lie: an ordinary file (DiskFileIO) or a window of sectors on the card (QDiskFileIO).
#pragma once

#include <cstdint>
#include <string>

class CryptoI;

// Seek origins.
constexpr int32_t kSeekSet = 0;
constexpr int32_t kSeekCur = 1;
constexpr int32_t kSeekEnd = 2;

class FileIOInstance {
 public:
  // A non-zero handle value of the opened file, 0 on failure. Names are UTF-8 paths.
  virtual intptr_t Open(const std::string& name, const std::string& mode) = 0;
  // count when all count bytes were delivered, else 0.
  virtual uint32_t Read(void* destination, uint32_t count) = 0;
  // count, or -1 on failure.
  virtual int32_t Write(const void* source, uint32_t count) = 0;
  // The new position, or -1.
  virtual int64_t Seek(int64_t offset, int32_t origin) = 0;
  // which = 2: the file size; else the current position; -1 when no file is open.
  virtual int64_t Position(int32_t which) = 0;
  virtual int32_t Close() = 0;
  virtual bool IsOpen() = 0;
  virtual int64_t Tell() = 0;
  virtual int32_t Error() = 0;
  virtual int32_t Eof() = 0;
  // Attaches a cipher of the type (made by the cipher factory) and hands it the key when one is
  // given; true when a cipher is attached.
  virtual bool SetCrypto(int32_t type, const char* key) = 0;
  virtual CryptoI* GetCrypto() = 0;
  // Decipher windows: the file bytes start + skip .. start + skip + length - 1 are read once,
  // deciphered and from then on served from memory; the window's first skip bytes are the caller's.
  virtual int32_t DecryptRange(int64_t start, uint32_t length, uint32_t skip) = 0;
  virtual int32_t DecryptRange2(int64_t start, uint32_t length, uint32_t skip) = 0;
  // Enciphers the file bytes start .. start + length - 1 in place.
  virtual int32_t EncryptRange(int64_t start, uint32_t length, uint32_t skip) = 0;
  virtual uint8_t* GetDecryptBuffer() = 0;
  virtual uint8_t* GetDecryptBuffer2() = 0;

 protected:
  // Owners hold and destroy the concrete object; deleting through the interface is not allowed.
  ~FileIOInstance() = default;
};

// Seeks to at and reads count bytes there: true only when the seek landed at at and every byte came.
bool ReadFileAt(FileIOInstance& file, uint64_t at, void* buffer, uint32_t count);
// The same within the first size bytes of the file: false for any byte outside them, so that no size
// read from the file leads a read out of it.
bool ReadFileAt(FileIOInstance& file, uint64_t size, uint64_t at, void* buffer, uint32_t count);
