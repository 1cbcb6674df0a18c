/*
 * Checks the raw drive reader by letting it seek, read and write on a sparse 4 GiB image file that
 * plays the one drive in the table. The fixture makes the image before it enters the drive table,
 * so a test has to open device 0 first and then seek and transfer. Results are judged from three
 * sides: the return value, the trace text, and the image's bytes read around the reader. Failures
 * that a plain file would not give come from the fault plan, which is cleared after each test.
 */
#include "storage/card/StoReader.h"

#include <gtest/gtest.h>

#include "fixtures/SparseImage.h"
#include "fixtures/TempDir.h"
#include "platform/RawDeviceFaults.h"
#include "platform/Trace.h"
#include "storage/card/PhysicalDisk.h"

namespace faults = platform::faults;
using fixtures::kGiB;

namespace {

constexpr uint64_t kDiskSize = 4 * kGiB;

class StoReaderTest : public ::testing::Test {
 protected:
  // The comma operator creates the file first and only then yields the list of images, so the
  // drive table is built over an image that already has its full size.
  StoReaderTest() : image(dir.File("card.img")), cards((fixtures::CreateSparseImage(image, kDiskSize), std::vector{image})) {}
  void TearDown() override { faults::Reset(); }

  // Declaration order counts: the path comes from the directory and the table from the path.
  // Destruction runs backwards, so the reader goes before the table and the directory last.
  fixtures::TempDir dir;
  std::string image;
  fixtures::ScopedCardImages cards;
  CStoReader reader;
};

}  // namespace

TEST_F(StoReaderTest, SeekRules) {
  struct Case {
    uint64_t address;
    bool ok;
    int64_t position;  // where the drive stands afterwards
    const char* trace;
  };
  // The rows share one open reader and run in order: the two refused seeks expect the position
  // that the seek to the drive's size left behind. Address 1000 is rounded down to its sector
  // start, 512, which the trace prints in hex as 200.
  const Case cases[] = {
      {0, true, 0, nullptr},
      {1000, true, 512, "repair address = 200\n"},
      {kDiskSize - 512, true, static_cast<int64_t>(kDiskSize - 512), nullptr},
      {kDiskSize, true, static_cast<int64_t>(kDiskSize), nullptr},
      {kDiskSize + 512, false, static_cast<int64_t>(kDiskSize), nullptr},  // the position stays
      {UINT64_MAX, false, static_cast<int64_t>(kDiskSize), nullptr},       // "negative"
  };
  ASSERT_TRUE(reader.OpenDevice(0));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    platform::TraceCapture capture;
    // -7 is no position in the table, so a successful seek that forgets to report one shows up.
    int64_t out = -7;
    EXPECT_EQ(reader.SeekDevice(c.address, 0, &out), c.ok);
    if (c.ok) {
      EXPECT_EQ(out, c.position);
    }
    if (c.trace) {
      EXPECT_EQ(capture.Lines(), std::vector<std::string>{c.trace});
    }
    // where the drive stands shows in what the next write lands on
    if (c.position < static_cast<int64_t>(kDiskSize)) {
      // The pattern depends on the sector number, 1 for position 512, so a write that lands
      // elsewhere does not match.
      const auto s = fixtures::PatternSector(c.position / 512);
      ASSERT_TRUE(reader.WriteDevice(s.data(), 512));
      EXPECT_EQ(fixtures::ReadAt(image, c.position, 512), s);
    } else {
      std::vector<uint8_t> s(512);
      EXPECT_FALSE(reader.ReadDevice(s.data(), 512));
    }
  }
}

TEST_F(StoReaderTest, OnlyPositionsFromTheStartOfTheDrive) {
  ASSERT_TRUE(reader.OpenDevice(0));
  platform::TraceCapture capture;
  // The address itself is fine; the second argument, an origin other than the start, is what gets
  // refused.
  EXPECT_FALSE(reader.SeekDevice(512, 1));
  EXPECT_TRUE(capture.Contains("address = 200 error="));
}

TEST_F(StoReaderTest, ReadsTheLastSectorButNotAtTheSize) {
  fixtures::WriteAt(image, kDiskSize - 512, fixtures::PatternSector(99));
  ASSERT_TRUE(reader.OpenDevice(0));
  std::vector<uint8_t> s(512);
  ASSERT_TRUE(reader.SeekDevice(kDiskSize - 512, 0));
  ASSERT_TRUE(reader.ReadDevice(s.data(), 512));
  EXPECT_EQ(s, fixtures::PatternSector(99));
  ASSERT_TRUE(reader.SeekDevice(kDiskSize, 0));
  EXPECT_FALSE(reader.ReadDevice(s.data(), 512));
  // a run that only partly fits is a failure, not a short success
  ASSERT_TRUE(reader.SeekDevice(kDiskSize - 512, 0));
  std::vector<uint8_t> two(1024);
  EXPECT_FALSE(reader.ReadDevice(two.data(), 1024));
}

TEST_F(StoReaderTest, WritesNothingAtOrPastTheEndOfTheDrive) {
  ASSERT_TRUE(reader.OpenDevice(0));
  const auto s = fixtures::PatternSector(5);
  ASSERT_TRUE(reader.SeekDevice(kDiskSize, 0));
  platform::TraceCapture capture;
  EXPECT_FALSE(reader.WriteDevice(s.data(), 512));
  EXPECT_TRUE(capture.Contains("WriteDevice GetLastError= "));
  // a run that only partly fits is a failed write
  ASSERT_TRUE(reader.SeekDevice(kDiskSize - 512, 0));
  std::vector<uint8_t> two(1024, 0x3C);
  EXPECT_FALSE(reader.WriteDevice(two.data(), 1024));
  // A regular file could grow when written past its end, which a drive cannot do; the size must
  // still be 4 GiB.
  EXPECT_EQ(reader.DeviceSize(), kDiskSize);
}

TEST_F(StoReaderTest, NoDeviceOpen) {
  platform::TraceCapture capture;
  std::vector<uint8_t> s(512);
  EXPECT_FALSE(reader.WriteDevice(s.data(), 512));
  // Compared before the read and the seek run, so the one line belongs to the write alone.
  EXPECT_EQ(capture.Lines(), std::vector<std::string>{"m_hDevice == INVALID_HANDLE_VALUE\n"});
  EXPECT_FALSE(reader.ReadDevice(s.data(), 512));
  EXPECT_FALSE(reader.SeekDevice(0, 0));
  EXPECT_TRUE(reader.CloseDevice());
}

TEST_F(StoReaderTest, RefusesDriveNumbersOutsideTheTableAndASecondOpen) {
  EXPECT_FALSE(reader.OpenDevice(-1));
  EXPECT_FALSE(reader.OpenDevice(1));   // only one drive in the table
  EXPECT_FALSE(reader.OpenDevice(10));  // device numbers are one digit
  ASSERT_TRUE(reader.OpenDevice(0));
  platform::TraceCapture capture;
  EXPECT_FALSE(reader.OpenDevice(0));
  // The refused second open must leave the first one in place.
  EXPECT_TRUE(reader.IsDeviceOpen());
}

TEST_F(StoReaderTest, WholeSectorsOnly) {
  ASSERT_TRUE(reader.OpenDevice(0));
  platform::TraceCapture capture;
  std::vector<uint8_t> s(700);
  EXPECT_FALSE(reader.WriteDevice(s.data(), 700));
  EXPECT_FALSE(reader.ReadDevice(s.data(), 700));
  // 700 bytes are one sector and 188 bytes more. The image still being zero shows that the request
  // was not cut down to 512 bytes either.
  EXPECT_EQ(fixtures::ReadAt(image, 0, 700), std::vector<uint8_t>(700, 0));
}

// The blocks depend on their order: the first open is refused, the second block opens the drive,
// and the later ones go on using it.
TEST_F(StoReaderTest, InjectedFailures) {
  {
    faults::DenyOpen("card.img");
    EXPECT_FALSE(reader.OpenDevice(0));
    EXPECT_EQ(reader.LastError(), EACCES);
    faults::Reset();
  }
  {
    faults::FailWrites("card.img", 0);
    ASSERT_TRUE(reader.OpenDevice(0));
    platform::TraceCapture capture;
    std::vector<uint8_t> s(512, 1);
    EXPECT_FALSE(reader.WriteDevice(s.data(), 512));
    EXPECT_EQ(capture.Lines(), std::vector<std::string>{"WriteDevice GetLastError= 5\n"});  // EIO
    faults::Reset();
  }
  {
    // With the third argument the write comes up short instead of failing outright, and that has
    // to count as a failure too.
    faults::FailWrites("card.img", 0, true);
    platform::TraceCapture capture;
    std::vector<uint8_t> s(1024, 1);
    EXPECT_FALSE(reader.WriteDevice(s.data(), 1024));
    EXPECT_TRUE(capture.Contains("WriteDevice GetLastError="));
    faults::Reset();
  }
  {
    faults::Vanish("card.img");
    std::vector<uint8_t> s(512);
    EXPECT_FALSE(reader.SeekDevice(0, 0));
    EXPECT_FALSE(reader.ReadDevice(s.data(), 512));
    EXPECT_FALSE(reader.CloseDevice());  // the flush cannot reach the medium
    // A close that reports failure still lets go of the device.
    EXPECT_FALSE(reader.IsDeviceOpen());
  }
}

TEST_F(StoReaderTest, DiskTotalBytesOfAnUnmountedDriveIsZero) {
  EXPECT_EQ(GetDiskTotalBytes("D:\\"), 0);  // the image is in the table but not mounted
  EXPECT_EQ(GetDiskTotalBytes("Q:"), 0);    // not in the table
  EXPECT_EQ(GetDiskTotalBytes(""), 0);
  EXPECT_GT(GetDiskTotalBytes(dir.Path().string()), 0);  // a mounted path
}
