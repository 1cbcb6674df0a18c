// An ordinary recording file, opened as a C stream (its modes) and read and written at a kept 64-bit
// position straight through its descriptor, without the stream's buffer. It can carry a cipher
// and two decipher windows: byte ranges read once, deciphered into memory and from then on served
// from memory instead of from the file (how an enciphered recording is read).
#pragma once

#include <cstdio>
#include <memory>

#include "storage/cipher/CryptoFactory.h"
#include "storage/fileio/FileIOInstance.h"

class DiskFileIO : public FileIOInstance {
 public:
  explicit DiskFileIO(CryptoFactory factory = {});
  ~DiskFileIO();
  DiskFileIO(const DiskFileIO&) = delete;
  DiskFileIO& operator=(const DiskFileIO&) = delete;

  intptr_t Open(const std::string& name, const std::string& mode) override;
  uint32_t Read(void* destination, uint32_t count) override;
  int32_t Write(const void* source, uint32_t count) override;
  int64_t Seek(int64_t offset, int32_t origin) override;
  int64_t Position(int32_t which) override;
  int32_t Close() override;
  bool IsOpen() override { return m_file != nullptr; }
  int64_t Tell() override;
  int32_t Error() override;
  int32_t Eof() override;
  bool SetCrypto(int32_t type, const char* key) override;
  CryptoI* GetCrypto() override { return m_crypto; }
  int32_t DecryptRange(int64_t start, uint32_t length, uint32_t skip) override;
  int32_t DecryptRange2(int64_t start, uint32_t length, uint32_t skip) override;
  int32_t EncryptRange(int64_t start, uint32_t length, uint32_t skip) override;
  uint8_t* GetDecryptBuffer() override { return m_window1.buffer.get(); }
  uint8_t* GetDecryptBuffer2() override { return m_window2.buffer.get(); }

 private:
  struct Window {
    std::unique_ptr<uint8_t[]> buffer;  // none: the window is empty
    int64_t start = 0;                  // file position of the window's first byte
    uint32_t size = 0;
    bool Overlaps(int64_t p, uint32_t n) const {
      return buffer && p < start + static_cast<int64_t>(size) && start < p + static_cast<int64_t>(n);
    }
    void Release() {
      buffer.reset();
      start = 0;
      size = 0;
    }
  };

  bool ReadStream(void* destination, size_t count);
  bool MoveTo(int64_t position);  // false for a position before the start
  int64_t FileLength() const;
  bool ReadAroundWindow(uint8_t* destination, int64_t p, uint32_t n, const Window& w);
  static void CopyFromWindow(uint8_t* destination, int64_t p, uint32_t n, const Window& w);
  int32_t LoadDecryptWindow(Window& w, int64_t start, uint32_t length, uint32_t skip);
  void ReleaseCrypto();

  FILE* m_file = nullptr;  // owns the descriptor; its buffer is never used
  int m_fd = -1;
  int64_t m_position = 0;
  bool m_append = false;  // opened to append: every write goes to the end
  bool m_eof = false;     // a read came to the end of the file (until the next seek)
  bool m_error = false;   // a transfer failed
  CryptoI* m_crypto = nullptr;  // owned; made and destroyed through m_factory
  Window m_window1;
  Window m_window2;
  CryptoFactory m_factory;
};
