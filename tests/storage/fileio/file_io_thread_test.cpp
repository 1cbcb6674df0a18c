// The card file system lets the card go (closing every open card file's handle) while a reader thread
// still reads: the reader's next read fails cleanly.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "fixtures/SparseImage.h"
#include "fixtures/TempDir.h"
#include "storage/card/QDiskFileIO.h"

TEST(CardFileThreadTest, HandleClosedUnderAReader) {
  fixtures::TempDir dir;
  const std::string image = dir.File("card.img");
  fixtures::CreateSparseImage(image, 4 * fixtures::kGiB);
  fixtures::ScopedCardImages cards({image});
  QDiskFileIO f;
  ASSERT_TRUE(f.OpenDevice(0));
  f.SetRange(128 * fixtures::kMiB, 1 << 20);
  std::atomic<bool> failed{false};
  std::atomic<int> reads{0};
  std::thread reader([&] {
    uint8_t b[700];
    while (!failed) {
      f.Seek((reads * 37) % 4000, 0);
      if (f.Read(b, sizeof b) == 0) failed = true;
      ++reads;
    }
  });
  while (reads < 50) std::this_thread::yield();
  f.CloseDevice();
  reader.join();
  EXPECT_TRUE(failed);
  EXPECT_FALSE(f.IsOpen());
}
