/*
 * Tests raw reads and writes on a sparse image file that stands in for a card. A handle keeps its
 * own position, moves it with each transfer and may start at a base offset, which turns the rest
 * of the image into a window. The first tests cover positions, windows and the end of the medium.
 * The later ones set faults by file name to deny opens, fail writes or make the medium vanish, or
 * record writes to check their order.
 */
#include "platform/RawDevice.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "fixtures/SparseImage.h"
#include "fixtures/TempDir.h"
#include "platform/RawDeviceFaults.h"

using platform::RawDevice;
namespace faults = platform::faults;

namespace {

class RawDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    image = dir.File("card.img");
    // A sparse file takes up almost no disk space, and 4 GiB is 2^32, so sizes and offsets here do
    // not fit in 32 bits.
    fixtures::CreateSparseImage(image, 4 * fixtures::kGiB);
  }
  // Faults belong to the process, not to a handle, and match by file name. Every test names its
  // image card.img, so a fault left set would strike the next test.
  void TearDown() override { faults::Reset(); }

  fixtures::TempDir dir;
  std::string image;
};

}  // namespace

TEST_F(RawDeviceTest, ReadsAndWritesAtTheKeptPosition) {
  RawDevice dev;
  ASSERT_TRUE(dev.Open(image, RawDevice::Access::ReadWrite));
  EXPECT_FALSE(dev.IsBlockDevice());
  EXPECT_EQ(dev.Size(), 4 * fixtures::kGiB);

  const auto a = fixtures::PatternSector(1), b = fixtures::PatternSector(2);
  // 3 GiB is beyond what a signed 32-bit offset can hold.
  dev.Seek(3 * fixtures::kGiB);
  ASSERT_EQ(dev.Write(a.data(), 512), 512);
  ASSERT_EQ(dev.Write(b.data(), 512), 512);
  EXPECT_EQ(dev.Position(), 3 * fixtures::kGiB + 1024);
  // Read through the file rather than the device, to show that the second write followed the first
  // at +512 without another Seek.
  EXPECT_EQ(fixtures::ReadAt(image, 3 * fixtures::kGiB + 512, 512), b);

  std::vector<uint8_t> back(1024);
  dev.Seek(3 * fixtures::kGiB);
  ASSERT_EQ(dev.Read(back.data(), back.size()), 1024);
  EXPECT_TRUE(std::equal(a.begin(), a.end(), back.begin()));
  EXPECT_TRUE(dev.Sync());
  EXPECT_TRUE(dev.FlushBuffers());
}

TEST_F(RawDeviceTest, ABaseOffsetMakesAWindowOntoTheImage) {
  const uint64_t base = 128 * fixtures::kMiB;
  fixtures::WriteAt(image, base, fixtures::PatternSector(7));
  RawDevice volume;
  ASSERT_TRUE(volume.Open(image, RawDevice::Access::ReadOnly, base));
  // 4096 MiB - 128 MiB leaves 3968 MiB. The read below starts at position 0 of the window, which
  // is the base in the file.
  EXPECT_EQ(volume.Size(), 4 * fixtures::kGiB - base);
  std::vector<uint8_t> s(512);
  ASSERT_EQ(volume.Read(s.data(), 512), 512);
  EXPECT_EQ(s, fixtures::PatternSector(7));
}

TEST_F(RawDeviceTest, TransfersStopShortAtTheEnd) {
  RawDevice dev;
  ASSERT_TRUE(dev.Open(image, RawDevice::Access::ReadOnly));
  std::vector<uint8_t> s(1024);
  dev.Seek(4 * fixtures::kGiB - 512);
  // Only 512 bytes remain, so the 1024 asked for come back as 512. At the very end a read gives 0,
  // which is not an error.
  EXPECT_EQ(dev.Read(s.data(), 1024), 512);
  dev.Seek(4 * fixtures::kGiB);
  EXPECT_EQ(dev.Read(s.data(), 512), 0);
}

// An image must not grow where a device would refuse: writes stop at its end.
TEST_F(RawDeviceTest, WritesStopAtTheEndOfAnImage) {
  RawDevice dev;
  ASSERT_TRUE(dev.Open(image, RawDevice::Access::ReadWrite));
  const std::vector<uint8_t> s(1024, 0xA5);
  dev.Seek(4 * fixtures::kGiB - 512);
  EXPECT_EQ(dev.Write(s.data(), 1024), 512);
  dev.Seek(4 * fixtures::kGiB);
  // Unlike a read, a write at the end fails with -1 and ENOSPC. The write just before it, with 512
  // bytes still free, was only cut short.
  EXPECT_EQ(dev.Write(s.data(), 512), -1);
  EXPECT_EQ(dev.LastError(), ENOSPC);
  dev.Seek(4 * fixtures::kGiB + 4096);
  EXPECT_EQ(dev.Write(s.data(), 512), -1);
  EXPECT_EQ(dev.Size(), 4 * fixtures::kGiB);
  EXPECT_EQ(fixtures::ReadAt(image, 4 * fixtures::kGiB - 512, 512), std::vector<uint8_t>(512, 0xA5));

  // a volume window ends where the image ends
  RawDevice volume;
  ASSERT_TRUE(volume.Open(image, RawDevice::Access::ReadWrite, 128 * fixtures::kMiB));
  // The position is relative to the window, so the base has to be subtracted to reach the end of
  // the image.
  volume.Seek(4 * fixtures::kGiB - 128 * fixtures::kMiB);
  EXPECT_EQ(volume.Write(s.data(), 512), -1);
  EXPECT_EQ(dev.Size(), 4 * fixtures::kGiB);
}

TEST_F(RawDeviceTest, OpeningFailsForMissingFilesAndNonDevices) {
  RawDevice dev;
  EXPECT_FALSE(dev.Open(dir.File("missing.img"), RawDevice::Access::ReadOnly));
  EXPECT_EQ(dev.LastError(), ENOENT);
  EXPECT_FALSE(dev.Open(dir.Path().string(), RawDevice::Access::ReadOnly));
  // The folder exists, so the error is ENODEV rather than ENOENT: what was found is neither an
  // image file nor a device.
  EXPECT_EQ(dev.LastError(), ENODEV);
  EXPECT_FALSE(dev.IsOpen());
}

TEST_F(RawDeviceTest, InjectedAccessDenied) {
  faults::DenyOpen("card.img");
  RawDevice dev;
  EXPECT_FALSE(dev.Open(image, RawDevice::Access::ReadWrite));
  EXPECT_EQ(dev.LastError(), EACCES);
}

TEST_F(RawDeviceTest, InjectedFailingAndShortWrites) {
  struct Case {
    bool shortWrite;
    int64_t third;
    int error;
  };
  // Both rounds let two writes through. The third then fails with EIO in the first round, and in
  // the second it transfers 256 of its 512 bytes.
  for (Case c : {Case{false, -1, EIO}, Case{true, 256, 0}}) {
    SCOPED_TRACE(c.shortWrite);
    // Clears the fault of the previous round, so the count of allowed writes starts afresh.
    faults::Reset();
    faults::FailWrites("card.img", 2, c.shortWrite);
    RawDevice dev;
    ASSERT_TRUE(dev.Open(image, RawDevice::Access::ReadWrite));
    const auto s = fixtures::PatternSector(0);
    EXPECT_EQ(dev.Write(s.data(), 512), 512);
    EXPECT_EQ(dev.Write(s.data(), 512), 512);
    EXPECT_EQ(dev.Write(s.data(), 512), c.third);
    // A short write is not an error, so there is no error code to check in that round.
    if (c.error) {
      EXPECT_EQ(dev.LastError(), c.error);
    }
    EXPECT_NE(dev.Write(s.data(), 512), 512);  // the fault persists
  }
}

TEST_F(RawDeviceTest, AVanishedMediumFailsEverything) {
  RawDevice dev;
  ASSERT_TRUE(dev.Open(image, RawDevice::Access::ReadWrite));
  // Set after the open, so the handle already held is affected too, not only later opens.
  faults::Vanish("card.img");
  std::vector<uint8_t> s(512);
  EXPECT_EQ(dev.Read(s.data(), 512), -1);
  EXPECT_EQ(dev.LastError(), ENOMEDIUM);
  EXPECT_EQ(dev.Write(s.data(), 512), -1);
  EXPECT_FALSE(dev.Size());
  EXPECT_FALSE(dev.Sync());
  RawDevice again;
  EXPECT_FALSE(again.Open(image, RawDevice::Access::ReadOnly));
}

// The card pulled at a given moment: the transfers before it go through (of every handle on the
// card, counted together), every one after it fails, as does every later open.
TEST_F(RawDeviceTest, AMediumVanishesAfterTheTransfersAllowed) {
  RawDevice dev, second;
  ASSERT_TRUE(dev.Open(image, RawDevice::Access::ReadWrite));
  ASSERT_TRUE(second.Open(image, RawDevice::Access::ReadOnly));
  faults::VanishAfter("card.img", 3);
  std::vector<uint8_t> s(512);
  EXPECT_EQ(dev.Read(s.data(), 512), 512);
  EXPECT_EQ(dev.Write(s.data(), 512), 512);
  // The third and last transfer allowed, made through the other handle; the next read on dev is
  // the fourth and fails.
  EXPECT_EQ(second.Read(s.data(), 512), 512);
  EXPECT_EQ(dev.Read(s.data(), 512), -1);
  EXPECT_EQ(dev.LastError(), ENOMEDIUM);
  EXPECT_EQ(dev.Write(s.data(), 512), -1);
  EXPECT_EQ(second.Read(s.data(), 512), -1);
  EXPECT_FALSE(dev.Sync());
  RawDevice again;
  EXPECT_FALSE(again.Open(image, RawDevice::Access::ReadOnly));
}

// What a bench replays as a format's own writes: each write where it landed in the file (the base
// included) and as long as it really was, each sync in its place, and nothing of other devices.
TEST_F(RawDeviceTest, RecordedWritesAndSyncsInTheirOrder) {
  const std::string other = dir.File("other.img");
  fixtures::CreateSparseImage(other, 4 * fixtures::kGiB);
  faults::RecordWrites(image);
  const uint64_t base = 128 * fixtures::kMiB;
  RawDevice volume, elsewhere;
  ASSERT_TRUE(volume.Open(image, RawDevice::Access::ReadWrite, base));
  ASSERT_TRUE(elsewhere.Open(other, RawDevice::Access::ReadWrite));
  const std::vector<uint8_t> s(1024, 0x5A);
  volume.Seek(512);
  ASSERT_EQ(volume.Write(s.data(), 1024), 1024);
  ASSERT_EQ(elsewhere.Write(s.data(), 512), 512);
  ASSERT_TRUE(volume.FlushBuffers());
  // The window position 4 GiB - base - 512 is 4 GiB - 512 in the file, which leaves room for half
  // of the 1024 bytes.
  volume.Seek(4 * fixtures::kGiB - base - 512);
  ASSERT_EQ(volume.Write(s.data(), 1024), 512);  // short at the end of the image
  const std::vector<faults::WriteRecord> w = faults::RecordedWrites();
  // The first write, the flush and the short write make three; the write to the other image is not
  // among them.
  ASSERT_EQ(w.size(), 3u);
  EXPECT_EQ(w[0].offset, base + 512);
  EXPECT_EQ(w[0].length, 1024u);
  EXPECT_FALSE(w[0].sync);
  EXPECT_TRUE(w[1].sync);
  EXPECT_EQ(w[2].offset, 4 * fixtures::kGiB - 512);
  // The length recorded is what was written, not the 1024 requested.
  EXPECT_EQ(w[2].length, 512u);
  faults::Reset();
  ASSERT_EQ(volume.Write(s.data(), 512), -1);  // at the end: refused, and nothing is recorded any more
  EXPECT_TRUE(faults::RecordedWrites().empty());
}
