#include "storage/fileio/DiskFileIO.h"

#include <algorithm>
#include <cstring>

#include "storage/cipher/CryptoI.h"

DiskFileIO::DiskFileIO(CryptoFactory factory) : m_factory(factory) {}

DiskFileIO::~DiskFileIO() {
  Close();
  ReleaseCrypto();
}

intptr_t DiskFileIO::Open(const std::string& name, const std::string& mode) {
  if (m_file) Close();
  // "e": close-on-exec, so that no program the process starts inherits the recording
  m_file = std::fopen(name.c_str(), (mode + "e").c_str());
  return reinterpret_cast<intptr_t>(m_file);
}

int32_t DiskFileIO::Close() {
  if (!m_file) return 0;
  std::fflush(m_file);
  const int result = std::fclose(m_file);
  m_file = nullptr;
  ReleaseCrypto();
  m_window1.Release();
  m_window2.Release();
  return result;
}

void DiskFileIO::ReleaseCrypto() {
  if (m_crypto) m_factory.destroy(m_crypto);
  m_crypto = nullptr;
}

bool DiskFileIO::ReadStream(void* destination, size_t count) {
  return std::fread(destination, 1, count, m_file) == count;
}

void DiskFileIO::CopyFromWindow(uint8_t* destination, int64_t p, uint32_t n, const Window& w) {
  const int64_t from = std::max(p, w.start);
  const int64_t to = std::min(p + static_cast<int64_t>(n), w.start + static_cast<int64_t>(w.size));
  if (from < to) std::memcpy(destination + (from - p), w.buffer.get() + (from - w.start), static_cast<size_t>(to - from));
}

// The requested bytes before the window come from the stream at p, those inside it from its buffer and
// those behind it from the stream after the window; the stream ends at p + n either way.
bool DiskFileIO::ReadAroundWindow(uint8_t* destination, int64_t p, uint32_t n, const Window& w) {
  const int64_t end = p + static_cast<int64_t>(n);
  const int64_t windowEnd = w.start + static_cast<int64_t>(w.size);
  bool ok = true;
  if (p < w.start) ok = ReadStream(destination, static_cast<size_t>(std::min(end, w.start) - p));
  CopyFromWindow(destination, p, n, w);
  if (end > windowEnd) {
    const int64_t from = std::max(p, windowEnd);
    ok = ok && fseeko(m_file, from, SEEK_SET) == 0 &&
         ReadStream(destination + (from - p), static_cast<size_t>(end - from));
  } else if (fseeko(m_file, end, SEEK_SET) != 0) {
    ok = false;
  }
  return ok;
}

uint32_t DiskFileIO::Read(void* destination, uint32_t count) {
  if (!m_file) return 0;
  auto* out = static_cast<uint8_t*>(destination);
  if (!m_window1.buffer && !m_window2.buffer) return ReadStream(out, count) ? count : 0;
  const int64_t p = ftello(m_file);
  if (p < 0) return 0;
  bool ok;
  if (m_window1.Overlaps(p, count)) {
    ok = ReadAroundWindow(out, p, count, m_window1);
  } else {
    ok = ReadStream(out, count);
  }
  // window 2 wins where both windows hold a byte
  if (m_window2.buffer) CopyFromWindow(out, p, count, m_window2);
  return ok ? count : 0;
}

int32_t DiskFileIO::Write(const void* source, uint32_t count) {
  if (!m_file || count == 0) return 0;
  if (std::fwrite(source, 1, count, m_file) != count) return -1;
  // a block that did not reach the file is not written
  if (std::fflush(m_file) != 0) return -1;
  return static_cast<int32_t>(count);
}

int64_t DiskFileIO::Seek(int64_t offset, int32_t origin) {
  if (!m_file) return -1;
  // the stream refuses any other origin; it must not become a seek from the start
  if (origin != kSeekSet && origin != kSeekCur && origin != kSeekEnd) return -1;
  const int whence = origin == kSeekCur ? SEEK_CUR : origin == kSeekEnd ? SEEK_END : SEEK_SET;
  if (fseeko(m_file, offset, whence) != 0) return -1;
  return ftello(m_file);
}

int64_t DiskFileIO::Position(int32_t which) {
  if (!m_file) return -1;
  const int64_t here = ftello(m_file);
  if (which != kSeekEnd) return here;
  if (fseeko(m_file, 0, SEEK_END) != 0) return -1;
  const int64_t length = ftello(m_file);
  fseeko(m_file, here, SEEK_SET);
  return length;
}

int64_t DiskFileIO::Tell() { return m_file ? ftello(m_file) : -1; }
int32_t DiskFileIO::Error() { return m_file ? std::ferror(m_file) : 0; }
int32_t DiskFileIO::Eof() { return m_file ? std::feof(m_file) : 0; }

bool DiskFileIO::SetCrypto(int32_t type, const char* key) {
  if (m_crypto && m_crypto->GetType() != type) ReleaseCrypto();
  if (!m_crypto) m_crypto = m_factory.create(type);
  if (!m_crypto) return false;
  if (key) m_crypto->SetKey(key);
  return true;
}

int32_t DiskFileIO::LoadDecryptWindow(Window& w, int64_t start, uint32_t length, uint32_t skip) {
  if (!m_crypto) return 0;
  w.Release();
  const uint32_t size = skip + length;
  if (size < skip || !m_file) return 0;
  w.buffer = std::make_unique<uint8_t[]>(size);  // zeroed: the first skip bytes are the caller's
  w.start = start;
  w.size = size;
  auto plain = std::make_unique<uint8_t[]>(length);
  if (fseeko(m_file, start + skip, SEEK_SET) != 0 || !ReadStream(plain.get(), length)) {
    w.Release();
    return 0;
  }
  m_crypto->ReKey();
  return static_cast<int32_t>(m_crypto->Decrypt(plain.get(), static_cast<int32_t>(length), w.buffer.get() + skip));
}

int32_t DiskFileIO::DecryptRange(int64_t start, uint32_t length, uint32_t skip) {
  return LoadDecryptWindow(m_window1, start, length, skip);
}

int32_t DiskFileIO::DecryptRange2(int64_t start, uint32_t length, uint32_t skip) {
  return LoadDecryptWindow(m_window2, start, length, skip);
}

int32_t DiskFileIO::EncryptRange(int64_t start, uint32_t length, uint32_t) {
  if (!m_crypto) return 0;
  m_window1.Release();
  if (!m_file) return 0;
  auto plain = std::make_unique<uint8_t[]>(length);
  if (fseeko(m_file, start, SEEK_SET) != 0 || !ReadStream(plain.get(), length)) return 0;
  auto enciphered = std::make_unique<uint8_t[]>(length);
  m_crypto->ReKey();
  const uint32_t done = m_crypto->Encrypt(plain.get(), static_cast<int32_t>(length), enciphered.get());
  if (fseeko(m_file, start, SEEK_SET) != 0) return 0;
  const int32_t written = Write(enciphered.get(), done);
  if (written < 0) return -1;
  // the window keeps the enciphered bytes, which now equal the file's bytes, until Close
  m_window1.buffer = std::move(enciphered);
  m_window1.start = start;
  m_window1.size = static_cast<uint32_t>(written);
  return written;
}
