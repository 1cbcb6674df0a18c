#include "storage/fileio/DiskFileIO.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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
  m_fd = m_file ? ::fileno(m_file) : -1;
  m_append = mode.find('a') != std::string::npos;
  m_position = 0;
  m_eof = m_error = false;
  return reinterpret_cast<intptr_t>(m_file);
}

int32_t DiskFileIO::Close() {
  if (!m_file) return 0;
  const int result = std::fclose(m_file);
  m_file = nullptr;
  m_fd = -1;
  ReleaseCrypto();
  m_window1.Release();
  m_window2.Release();
  return result;
}

void DiskFileIO::ReleaseCrypto() {
  if (m_crypto) m_factory.destroy(m_crypto);
  m_crypto = nullptr;
}

// Transfers go straight to the descriptor at the kept position: one system call for a frame, where
// the stream's buffer cost a seek and a second read for the frame's last bytes.
bool DiskFileIO::ReadStream(void* destination, size_t count) {
  auto* out = static_cast<uint8_t*>(destination);
  size_t done = 0;
  while (done < count) {
    const ssize_t n = ::pread(m_fd, out + done, count - done, static_cast<off_t>(m_position));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      (n < 0 ? m_error : m_eof) = true;
      return false;
    }
    done += static_cast<size_t>(n);
    m_position += n;
  }
  return true;
}

bool DiskFileIO::MoveTo(int64_t position) {
  if (position < 0) return false;
  m_position = position;
  m_eof = false;
  return true;
}

int64_t DiskFileIO::FileLength() const {
  struct stat st {};
  return ::fstat(m_fd, &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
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
    ok = ok && MoveTo(from) && ReadStream(destination + (from - p), static_cast<size_t>(end - from));
  } else {
    ok = MoveTo(end) && ok;
  }
  return ok;
}

uint32_t DiskFileIO::Read(void* destination, uint32_t count) {
  if (!m_file) return 0;
  auto* out = static_cast<uint8_t*>(destination);
  if (!m_window1.buffer && !m_window2.buffer) return ReadStream(out, count) ? count : 0;
  const int64_t p = m_position;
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

// Nothing is buffered: a block that did not reach the file is not written, and the call says so.
int32_t DiskFileIO::Write(const void* source, uint32_t count) {
  if (!m_file || count == 0) return 0;
  const auto* in = static_cast<const uint8_t*>(source);
  if (m_append) {
    const int64_t length = FileLength();
    if (length < 0) return -1;
    m_position = length;  // every write of a file opened to append lands at its end
  }
  size_t done = 0;
  while (done < count) {
    const ssize_t n = ::pwrite(m_fd, in + done, count - done, static_cast<off_t>(m_position));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      m_error = true;
      return -1;
    }
    done += static_cast<size_t>(n);
    m_position += n;
  }
  return static_cast<int32_t>(count);
}

int64_t DiskFileIO::Seek(int64_t offset, int32_t origin) {
  if (!m_file) return -1;
  // any other origin is refused; it must not become a seek from the start
  if (origin != kSeekSet && origin != kSeekCur && origin != kSeekEnd) return -1;
  int64_t from = 0;
  if (origin == kSeekCur) from = m_position;
  if (origin == kSeekEnd && (from = FileLength()) < 0) return -1;
  if ((offset > 0 && from > INT64_MAX - offset) || !MoveTo(from + offset)) return -1;
  return m_position;
}

int64_t DiskFileIO::Position(int32_t which) {
  if (!m_file) return -1;
  return which == kSeekEnd ? FileLength() : m_position;
}

int64_t DiskFileIO::Tell() { return m_file ? m_position : -1; }
int32_t DiskFileIO::Error() { return m_file && m_error ? 1 : 0; }
int32_t DiskFileIO::Eof() { return m_file && m_eof ? 1 : 0; }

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
  if (!MoveTo(start + skip) || !ReadStream(plain.get(), length)) {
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
  if (!MoveTo(start) || !ReadStream(plain.get(), length)) return 0;
  auto enciphered = std::make_unique<uint8_t[]>(length);
  m_crypto->ReKey();
  const uint32_t done = m_crypto->Encrypt(plain.get(), static_cast<int32_t>(length), enciphered.get());
  if (!MoveTo(start)) return 0;
  const int32_t written = Write(enciphered.get(), done);
  if (written < 0) return -1;
  // the window keeps the enciphered bytes, which now equal the file's bytes, until Close
  m_window1.buffer = std::move(enciphered);
  m_window1.start = start;
  m_window1.size = static_cast<uint32_t>(written);
  return written;
}
