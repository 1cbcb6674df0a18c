#include <gtest/gtest.h>

#include <fcntl.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "fixtures/SparseImage.h"
#include "fixtures/TempDir.h"
#include "platform/RawDeviceFaults.h"
#include "platform/Trace.h"
#include "storage/fileio/CFileContainer.h"
#include "storage/cipher/CryptoI.h"
#include "storage/fileio/DiskFileIO.h"
#include "storage/card/QDiskFileIO.h"
#include "storage/CardFileSystemSession.h"

using fixtures::kGiB;
using fixtures::kMiB;

namespace {

// A test cipher: every byte xor 0x5A, in whole 8-byte blocks like the real one.
class XorCrypto : public CryptoI {
 public:
  explicit XorCrypto(int32_t type) : type_(type) { ++alive; }
  ~XorCrypto() override { --alive; }
  bool SetKey(const char* key) override {
    if (!key) return false;
    key_ = key;
    return true;
  }
  const char* GetKey() override { return key_.c_str(); }
  void ReKey() override { ++rekeys; }
  uint32_t Encrypt(const uint8_t* s, int32_t n, uint8_t* d) override { return Xor(s, n, d); }
  uint32_t Decrypt(const uint8_t* s, int32_t n, uint8_t* d) override { return Xor(s, n, d); }
  int32_t GetType() override { return type_; }

  static inline int alive = 0;
  static inline int rekeys = 0;

 private:
  static uint32_t Xor(const uint8_t* s, int32_t n, uint8_t* d) {
    if (n < 8) return 0;
    const int32_t whole = n / 8 * 8;
    for (int32_t i = 0; i < whole; ++i) d[i] = s[i] ^ 0x5A;
    return static_cast<uint32_t>(whole);
  }
  int32_t type_;
  std::string key_;
};

CryptoI* MakeXor(int32_t type) { return type == 0 ? nullptr : new XorCrypto(type); }
bool DestroyXor(CryptoI* c) {
  delete c;
  return c != nullptr;
}
const CryptoFactory kXorFactory{MakeXor, DestroyXor};

std::vector<uint8_t> Counting(size_t n) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * 7 + 3);
  return v;
}

class DiskFileIOTest : public ::testing::Test {
 protected:
  DiskFileIOTest() : path(dir.File("rec.avi")), content(Counting(4096)) {
    fixtures::CreateSparseImage(path, 0);
    fixtures::WriteAt(path, 0, content);
  }

  fixtures::TempDir dir;
  std::string path;
  std::vector<uint8_t> content;
};

}  // namespace

TEST_F(DiskFileIOTest, ClosedFileGivesNothing) {
  DiskFileIO f;
  uint8_t b[4];
  EXPECT_EQ(f.Read(b, 4), 0u);
  EXPECT_EQ(f.Write(b, 4), 0);
  EXPECT_EQ(f.Seek(0, 0), -1);
  EXPECT_EQ(f.Position(2), -1);
  EXPECT_EQ(f.Close(), 0);
  EXPECT_FALSE(f.IsOpen());
  EXPECT_EQ(f.Open(dir.File("missing"), "rb"), 0);
}

TEST_F(DiskFileIOTest, PlainReadsSeeksAndLength) {
  DiskFileIO f;
  ASSERT_NE(f.Open(path, "rb"), 0);
  EXPECT_EQ(f.Seek(100, 0), 100);
  EXPECT_EQ(f.Position(2), 4096);
  EXPECT_EQ(f.Tell(), 100);  // the length query moves the stream back
  uint8_t b[8];
  EXPECT_EQ(f.Read(b, 8), 8u);
  EXPECT_EQ(b[0], content[100]);
  EXPECT_EQ(f.Seek(-8, 2), 4088);
  EXPECT_EQ(f.Seek(16, 7), -1);  // an unknown origin fails and leaves the stream
  EXPECT_EQ(f.Seek(-1, 0), -1);
  EXPECT_EQ(f.Tell(), 4088);
  EXPECT_EQ(f.Read(b, 16), 0u);  // a short read counts as failed
  EXPECT_NE(f.Eof(), 0);
}

// Decipher windows with the test cipher: window 1 covers 0..263 (8 bytes the caller fills, then 256
// deciphered bytes of the file from 8 on), window 2 covers 200..215.
TEST_F(DiskFileIOTest, DecipherWindows) {
  struct Case {
    const char* what;
    int64_t p;
    uint32_t n;
    bool window2;
  };
  const Case cases[] = {
      {"wholly inside window 1", 16, 32, false},
      {"inside window 1 and past its end", 250, 40, false},
      {"the caller's first bytes", 0, 12, false},
      {"behind the windows", 1000, 64, false},
      {"across both windows", 190, 100, true},
      {"only window 2 (window 1 empty)", 195, 30, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DiskFileIO f(kXorFactory);
    ASSERT_NE(f.Open(path, "rb"), 0);
    ASSERT_TRUE(f.SetCrypto(1, "key"));
    // the file's bytes 8..263 are stored enciphered; reading through the window gives their xor
    std::vector<uint8_t> expected = content;
    const bool onlyWindow2 = std::string(c.what).find("only") != std::string::npos;
    if (!onlyWindow2) {
      ASSERT_EQ(f.DecryptRange(0, 256, 8), 256);
      std::memcpy(f.GetDecryptBuffer(), "RIFF\x10\x00\x00\x00", 8);
      std::memcpy(expected.data(), "RIFF\x10\x00\x00\x00", 8);
      for (int i = 8; i < 264; ++i) expected[i] ^= 0x5A;
    }
    if (c.window2) {
      ASSERT_EQ(f.DecryptRange2(200, 16, 0), 16);
      for (int i = 200; i < 216; ++i) expected[i] = content[i] ^ 0x5A;
    }
    ASSERT_EQ(f.Seek(c.p, 0), c.p);
    std::vector<uint8_t> got(c.n);
    EXPECT_EQ(f.Read(got.data(), c.n), c.n);
    EXPECT_EQ(got, std::vector<uint8_t>(expected.begin() + c.p, expected.begin() + c.p + c.n));
    EXPECT_EQ(f.Tell(), c.p + c.n);
  }
  EXPECT_EQ(XorCrypto::alive, 0);
}

TEST_F(DiskFileIOTest, ReadInsideWindowDoesNotTouchTheFile) {
  DiskFileIO f(kXorFactory);
  ASSERT_NE(f.Open(path, "rb"), 0);
  ASSERT_TRUE(f.SetCrypto(1, "key"));
  ASSERT_EQ(f.DecryptRange(0, 256, 8), 256);
  std::filesystem::resize_file(path, 0);  // the file's bytes are gone; the window still serves
  f.Seek(40, 0);
  uint8_t b[16];
  EXPECT_EQ(f.Read(b, 16), 16u);
  EXPECT_EQ(b[0], content[40] ^ 0x5A);
  EXPECT_EQ(f.Tell(), 56);
}

TEST_F(DiskFileIOTest, CipherAttachment) {
  {
    DiskFileIO f;  // the production factory makes RC5 for type 1 only
    EXPECT_FALSE(f.SetCrypto(0, "key"));
    EXPECT_TRUE(f.SetCrypto(1, "key"));
    EXPECT_FALSE(f.SetCrypto(2, "key"));
  }
  DiskFileIO f(kXorFactory);
  ASSERT_NE(f.Open(path, "rb"), 0);
  EXPECT_EQ(f.DecryptRange(0, 64, 8), 0);  // no cipher: nothing changes
  EXPECT_EQ(f.GetDecryptBuffer(), nullptr);
  EXPECT_FALSE(f.SetCrypto(0, "key"));
  ASSERT_TRUE(f.SetCrypto(3, nullptr));  // attached without a key
  CryptoI* first = f.GetCrypto();
  ASSERT_TRUE(f.SetCrypto(3, "abc"));
  EXPECT_EQ(f.GetCrypto(), first);  // the same type stays
  EXPECT_STREQ(f.GetCrypto()->GetKey(), "abc");
  ASSERT_TRUE(f.SetCrypto(2, "x"));  // another type replaces it
  EXPECT_EQ(f.GetCrypto()->GetType(), 2);
  EXPECT_EQ(XorCrypto::alive, 1);
  const int before = XorCrypto::rekeys;
  EXPECT_EQ(f.DecryptRange(0, 20, 8), 16);  // whole blocks only
  EXPECT_EQ(XorCrypto::rekeys, before + 1);  // every range starts from the key schedule
  EXPECT_EQ(f.DecryptRange(5000, 64, 0), 0);  // past the end: the window is released
  EXPECT_EQ(f.GetDecryptBuffer(), nullptr);
  f.Close();
  EXPECT_EQ(XorCrypto::alive, 0);
}

TEST_F(DiskFileIOTest, EncryptRangeInPlace) {
  DiskFileIO f(kXorFactory);
  ASSERT_NE(f.Open(path, "r+b"), 0);
  ASSERT_TRUE(f.SetCrypto(1, "key"));
  EXPECT_EQ(f.EncryptRange(8, 320, 99), 320);
  ASSERT_NE(f.GetDecryptBuffer(), nullptr);
  EXPECT_EQ(f.GetDecryptBuffer()[0], content[8] ^ 0x5A);
  f.Close();
  const auto bytes = fixtures::ReadAt(path, 0, 4096);
  for (size_t i = 0; i < bytes.size(); ++i) {
    const bool enciphered = i >= 8 && i < 328;
    ASSERT_EQ(bytes[i], enciphered ? (content[i] ^ 0x5A) : content[i]) << i;
  }
}

TEST_F(DiskFileIOTest, AnOpenedFileIsNotInheritedByPrograms) {
  DiskFileIO f;
  const intptr_t handle = f.Open(dir.File("out.bin"), "w+b");
  ASSERT_NE(handle, 0);
  const int flags = ::fcntl(::fileno(reinterpret_cast<FILE*>(handle)), F_GETFD);
  EXPECT_TRUE(flags >= 0 && (flags & FD_CLOEXEC)) << flags;
  EXPECT_EQ(f.Write("abcd", 4), 4);  // the added mode letter changes nothing else
  f.Close();
  ASSERT_NE(f.Open(dir.File("out.bin"), "rb"), 0);
  char b[4];
  EXPECT_EQ(f.Read(b, 4), 4u);
}

TEST_F(DiskFileIOTest, WriteFlushesAndReportsAFailedFlush) {
  DiskFileIO f;
  ASSERT_NE(f.Open(dir.File("out.bin"), "w+b"), 0);
  EXPECT_EQ(f.Write("abcd", 4), 4);
  EXPECT_EQ(fixtures::ReadAt(dir.File("out.bin"), 0, 4), (std::vector<uint8_t>{'a', 'b', 'c', 'd'}));
  EXPECT_EQ(f.Write("abcd", 0), 0);
  f.Close();
  // /dev/full takes the block into the stream's buffer and refuses it on the flush
  DiskFileIO full;
  ASSERT_NE(full.Open("/dev/full", "wb"), 0);
  EXPECT_EQ(full.Write("abcd", 4), -1);
}

// Transfers go to the descriptor at the kept position: what was written is read back at once, a file
// opened to append takes every write at its end wherever the position stood, and a seek clears the end.
TEST_F(DiskFileIOTest, WritesReadBackAtTheKeptPositionAndAppendsAtTheEnd) {
  DiskFileIO f;
  ASSERT_NE(f.Open(dir.File("out.bin"), "w+b"), 0);
  EXPECT_EQ(f.Write("abcdef", 6), 6);
  EXPECT_EQ(f.Tell(), 6);
  EXPECT_EQ(f.Seek(2, 0), 2);
  EXPECT_EQ(f.Write("XY", 2), 2);
  char b[8] = {};
  EXPECT_EQ(f.Seek(-2, 1), 2);
  EXPECT_EQ(f.Read(b, 4), 4u);
  EXPECT_EQ(std::string(b, 4), "XYef");
  EXPECT_EQ(f.Read(b, 1), 0u);
  EXPECT_NE(f.Eof(), 0);
  EXPECT_EQ(f.Seek(0, 0), 0);
  EXPECT_EQ(f.Eof(), 0);
  EXPECT_EQ(f.Error(), 0);
  f.Close();

  DiskFileIO a;
  ASSERT_NE(a.Open(dir.File("out.bin"), "ab"), 0);
  EXPECT_EQ(a.Seek(0, 0), 0);
  EXPECT_EQ(a.Write("gh", 2), 2);
  EXPECT_EQ(a.Tell(), 8);
  a.Close();
  EXPECT_EQ(fixtures::ReadAt(dir.File("out.bin"), 0, 8), (std::vector<uint8_t>{'a', 'b', 'X', 'Y', 'e', 'f', 'g', 'h'}));

  DiskFileIO readOnly;
  ASSERT_NE(readOnly.Open(dir.File("out.bin"), "rb"), 0);
  EXPECT_EQ(readOnly.Write("z", 1), -1);  // refused by the descriptor, and said so
  EXPECT_NE(readOnly.Error(), 0);
}

// ---- card files ----

namespace {

constexpr uint64_t kCardSize = 4 * kGiB;
constexpr uint64_t kFileBase = 128 * kMiB;  // a recording window on the card
constexpr uint32_t kFileSize = 64 * 1024;

// Stands in for the card file system: one card file "PICT0001" at kFileBase.
class FakeCardFiles : public CardFileSystemHook {
 public:
  int32_t OpenFile(const std::string& name, QDiskFileIO* file, char mode) override {
    if (name != "PICT0001" || !file->OpenDevice(0)) return -1;
    file->SetRange(kFileBase, kFileSize);
    opened.push_back(mode);
    return 0;
  }
  void CloseFile(QDiskFileIO*) override { ++closed; }
  std::string opened;
  int closed = 0;
};

class CardFileTest : public ::testing::Test {
 protected:
  CardFileTest()
      : image(dir.File("card.img")), cards((fixtures::CreateSparseImage(image, kCardSize), std::vector{image})) {
    for (uint64_t s = 0; s < 8; ++s) fixtures::WriteAt(image, kFileBase + s * 512, fixtures::PatternSector(s + 100));
  }
  ~CardFileTest() override { platform::faults::Reset(); }

  fixtures::TempDir dir;
  std::string image;
  fixtures::ScopedCardImages cards;
  FakeCardFiles fs;
  ScopedCardFileSystem standIn{&fs};
};

}  // namespace

TEST_F(CardFileTest, OpenAndCloseGoThroughTheCardFileSystem) {
  QDiskFileIO f;
  EXPECT_EQ(f.Open("PICT0001", "a"), 0);
  EXPECT_EQ(f.Open("PICT0002", "rb"), 0);
  EXPECT_FALSE(f.IsOpen());
  EXPECT_NE(f.Open("PICT0001", "rb"), 0);
  EXPECT_EQ(f.Open("PICT0001", "w"), 0);  // must be closed before it opens again
  EXPECT_EQ(fs.opened, "r");
  EXPECT_EQ(f.Position(2), kFileSize);
  EXPECT_EQ(f.Tell(), 0);
  EXPECT_FALSE(f.SetCrypto(1, "key"));
  EXPECT_EQ(f.Close(), 0);
  EXPECT_EQ(fs.closed, 1);
  EXPECT_EQ(f.Close(), 0);
  EXPECT_EQ(fs.closed, 1);
  EXPECT_EQ(f.Base(), 0u);
  ScopedCardFileSystem none(nullptr);
  EXPECT_EQ(f.Open("PICT0001", "rb"), 0);  // no card file system: nothing opens
}

TEST_F(CardFileTest, SeekRules) {
  struct Case {
    int64_t offset;
    int32_t origin;
    int64_t from;
    int64_t result;
  };
  const Case cases[] = {
      {100, 0, 0, 100},
      {kFileSize + 100, 0, 0, kFileSize},
      {kFileSize, 0, 0, kFileSize},
      {-5, 2, 10, kFileSize},  // the offset is not added at the end
      {16, 1, 10, 26},
      {kFileSize, 1, 10, kFileSize},
      {-20, 1, 10, 0},  // below 0 stays at 0
      {55, 7, 10, 10},  // an unknown origin leaves the position
  };
  QDiskFileIO f;
  ASSERT_NE(f.Open("PICT0001", "rb"), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    f.Seek(c.from, 0);
    EXPECT_EQ(f.Seek(c.offset, c.origin), c.result);
    EXPECT_EQ(f.Tell(), c.result);
  }
  f.Close();
}

TEST_F(CardFileTest, OneSectorCache) {
  QDiskFileIO f;
  ASSERT_NE(f.Open("PICT0001", "rb"), 0);
  const auto sector0 = fixtures::PatternSector(100);
  // 10 bytes at 128 MiB + 5 fill the cache with the sector at 128 MiB
  f.Seek(5, 0);
  uint8_t b[16] = {};
  ASSERT_EQ(f.Read(b, 10), 10u);
  EXPECT_EQ(std::vector<uint8_t>(b, b + 10), std::vector<uint8_t>(sector0.begin() + 5, sector0.begin() + 15));
  EXPECT_EQ(f.GetDevicePosition(), kFileBase + 15);

  // whole aligned sectors go straight to the destination and leave the cache alone
  std::vector<uint8_t> two(1024);
  f.Seek(1024, 0);
  ASSERT_EQ(f.Read(two.data(), 1024), 1024u);
  const auto s2 = fixtures::PatternSector(102), s3 = fixtures::PatternSector(103);
  EXPECT_TRUE(std::equal(s2.begin(), s2.end(), two.begin()));
  EXPECT_TRUE(std::equal(s3.begin(), s3.end(), two.begin() + 512));

  // with the medium gone, a read inside the cached sector is still served, anything else fails
  platform::faults::Vanish(image);
  f.Seek(256, 0);
  ASSERT_EQ(f.Read(b, 4), 4u);
  EXPECT_EQ(std::vector<uint8_t>(b, b + 4), std::vector<uint8_t>(sector0.begin() + 256, sector0.begin() + 260));
  EXPECT_EQ(f.Read(b, 300), 0u);  // runs into the next sector
  EXPECT_EQ(f.Tell(), 260);       // a failed read does not move
  f.Seek(700, 0);
  EXPECT_EQ(f.Read(b, 4), 0u);
  // the failed read went into the cache, which now holds nothing
  platform::faults::Reset();
  f.Seek(8, 0);
  ASSERT_EQ(f.Read(b, 4), 4u);
  EXPECT_EQ(b[0], sector0[8]);
  f.Close();
}

TEST_F(CardFileTest, UnalignedReadAcrossSectors) {
  QDiskFileIO f;
  ASSERT_NE(f.Open("PICT0001", "rb"), 0);
  f.Seek(500, 0);
  std::vector<uint8_t> got(1100);
  ASSERT_EQ(f.Read(got.data(), 1100), 1100u);
  std::vector<uint8_t> expected;
  for (int s = 0; s < 4; ++s) {
    const auto p = fixtures::PatternSector(100 + s);
    expected.insert(expected.end(), p.begin(), p.end());
  }
  EXPECT_EQ(got, std::vector<uint8_t>(expected.begin() + 500, expected.begin() + 1600));
  f.Close();
}

TEST_F(CardFileTest, SectorWritesStayInsideTheFile) {
  QDiskFileIO f;
  ASSERT_NE(f.Open("PICT0001", "w"), 0);
  const std::vector<uint8_t> zeros(512, 0);
  const auto before = fixtures::ReadAt(image, kFileBase - 512, 512);

  EXPECT_EQ(f.SeekSector(100, 0), 0);  // off a sector boundary: nothing moves
  EXPECT_EQ(f.Tell(), 0);
  const auto tail = fixtures::PatternSector(7);
  fixtures::WriteAt(image, kFileBase + kFileSize - 512, tail);
  fixtures::WriteAt(image, kFileBase + kFileSize, tail);
  f.Seek(kFileSize - 256, 0);
  EXPECT_EQ(f.Write(zeros.data(), 512), -1);  // would run past the end
  EXPECT_EQ(fixtures::ReadAt(image, kFileBase + kFileSize - 512, 512), tail);
  EXPECT_EQ(fixtures::ReadAt(image, kFileBase + kFileSize, 512), tail);

  // the delete job: position 0, one zero sector
  uint8_t b[4];
  ASSERT_EQ(f.Read(b, 4), 4u);  // leaves the drive elsewhere; the write must not land there
  EXPECT_EQ(f.SeekSector(0, 0), 0);
  f.Seek(3, 0);
  f.Read(b, 4);  // caches sector 0
  f.Seek(0, 0);
  EXPECT_EQ(f.Write(zeros.data(), 512), 512);
  EXPECT_EQ(fixtures::ReadAt(image, kFileBase, 512), zeros);
  EXPECT_EQ(fixtures::ReadAt(image, kFileBase + 512, 512), fixtures::PatternSector(101));
  EXPECT_EQ(fixtures::ReadAt(image, kFileBase - 512, 512), before);
  f.Seek(3, 0);
  ASSERT_EQ(f.Read(b, 4), 4u);  // the cache does not serve the old bytes
  EXPECT_EQ(b[0], 0);
  f.Close();
}

// A sector position outside the file is refused: before it lies the end of the recording in front.
TEST_F(CardFileTest, SectorPositionsOutsideTheFileAreRefused) {
  QDiskFileIO f;
  ASSERT_NE(f.Open("PICT0001", "w"), 0);
  const auto before = fixtures::ReadAt(image, kFileBase - 512, 512);
  const auto behind = fixtures::ReadAt(image, kFileBase + kFileSize, 512);
  const std::vector<uint8_t> zeros(512, 0);
  for (int64_t offset : {int64_t(-512), int64_t(-1024), int64_t(kFileSize) + 512, INT64_MIN}) {
    SCOPED_TRACE(offset);
    EXPECT_EQ(f.SeekSector(offset, 0), -1);
    EXPECT_EQ(f.Tell(), 0);  // nothing moved
    f.Write(zeros.data(), 512);
    EXPECT_EQ(fixtures::ReadAt(image, kFileBase - 512, 512), before);
    EXPECT_EQ(fixtures::ReadAt(image, kFileBase + kFileSize, 512), behind);
  }
  EXPECT_EQ(f.SeekSector(kFileSize, 0), kFileSize);  // the end itself is a position of the file
  EXPECT_EQ(f.Write(zeros.data(), 512), -1);
  EXPECT_EQ(fixtures::ReadAt(image, kFileBase + kFileSize, 512), behind);
  f.Close();
}

// A write that could not be flushed when the file closes is no success.
TEST_F(CardFileTest, CloseReportsAFlushThatFailed) {
  QDiskFileIO f;
  ASSERT_NE(f.Open("PICT0001", "w"), 0);
  ASSERT_EQ(f.SeekSector(0, 0), 0);
  const std::vector<uint8_t> zeros(512, 0);
  ASSERT_EQ(f.Write(zeros.data(), 512), 512);
  platform::faults::Vanish(image);  // the medium goes before the flush
  EXPECT_EQ(f.Close(), -1);
  EXPECT_FALSE(f.IsOpen());
  platform::faults::Reset();
  // a file that only read has nothing to flush
  ASSERT_NE(f.Open("PICT0001", "r"), 0);
  uint8_t b[4];
  ASSERT_EQ(f.Read(b, 4), 4u);
  platform::faults::Vanish(image);
  EXPECT_EQ(f.Close(), 0);
}

TEST_F(CardFileTest, DeviceOperationsAndTheirTraces) {
  QDiskFileIO f;
  platform::TraceCapture capture;
  EXPECT_FALSE(f.WriteDevice("x", 1));
  EXPECT_TRUE(capture.Contains("QDiskFileIO::WriteDevice - m_hDevice == INVALID_HANDLE_VALUE\n"));
  EXPECT_FALSE(f.OpenDevice(5));  // not in the drive table
  EXPECT_TRUE(capture.Contains("QDiskFileIO::OpenDevice - CreateFile GetLastError= 13\n"));
  platform::faults::DenyOpen(image);
  EXPECT_FALSE(f.OpenDevice(0));
  EXPECT_TRUE(capture.Contains("QDiskFileIO::OpenDevice - CreateFile GetLastError= d\n"));
  platform::faults::Reset();
  ASSERT_TRUE(f.OpenDevice(0));
  int64_t at = 0;
  capture.Clear();
  EXPECT_TRUE(f.SeekDevice(kFileBase + 700, 0, &at));
  EXPECT_EQ(at, static_cast<int64_t>(kFileBase + 512));
  EXPECT_EQ(capture.Lines(), std::vector<std::string>{"QDiskFileIO::WriteDevice - repair address = 8000200\n"});
  std::vector<uint8_t> s(512);
  EXPECT_TRUE(f.ReadDevice(s.data(), 512));
  EXPECT_EQ(s, fixtures::PatternSector(101));
  EXPECT_FALSE(f.SeekDevice(0, 1));
  f.SeekDevice(kCardSize, 0);
  capture.Clear();
  EXPECT_FALSE(f.ReadDevice(s.data(), 512));  // nothing behind the end of the card
  EXPECT_TRUE(capture.Contains("QDiskFileIO::ReadDevice - ReadFile GetLastError="));
  f.CloseDevice();
  EXPECT_FALSE(f.IsOpen());
}

// ---- whole-file container ----

TEST(CFileContainerTest, MissingOrEmptyFileIsNotWrittenBack) {
  fixtures::TempDir dir;
  CFileContainer c;
  EXPECT_EQ(c.Load(dir.File("Default_Folder.ini")), 0u);
  EXPECT_FALSE(c.Save());
  EXPECT_FALSE(std::filesystem::exists(dir.File("Default_Folder.ini")));
  fixtures::CreateSparseImage(dir.File("empty.ini"), 0);
  EXPECT_EQ(c.Load(dir.File("empty.ini")), 0u);
  EXPECT_FALSE(c.Save());
}

TEST(CFileContainerTest, KeepsTheDataAcrossAFailedSave) {
  fixtures::TempDir dir;
  const std::string folder = dir.File("card");
  std::filesystem::create_directory(folder);
  const std::string ini = folder + "/Default_Folder.ini";
  const std::vector<uint8_t> text{'[', 'S', 'y', 's', 't', 'e', 'm', ']', '\n'};
  fixtures::CreateSparseImage(ini, 0);
  fixtures::WriteAt(ini, 0, text);
  CFileContainer c;
  ASSERT_EQ(c.Load(ini), text.size());
  std::filesystem::remove_all(folder);  // the format took the folder away
  EXPECT_FALSE(c.Save());
  EXPECT_EQ(c.Size(), text.size());  // still held
  std::filesystem::create_directory(folder);
  EXPECT_TRUE(c.Save());
  EXPECT_EQ(fixtures::ReadAt(ini, 0, text.size()), text);
  EXPECT_EQ(c.Size(), 0u);
  EXPECT_FALSE(c.Save());  // released after a successful save
}
