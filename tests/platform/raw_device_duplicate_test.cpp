/*
 * Duplicates an open handle on a sparse image and checks that the copy shares the path and base
 * offset but has its own position and lifetime. An injected fault then shows that duplicating can
 * be refused as an open can.
 */
#include <gtest/gtest.h>

#include "fixtures/SparseImage.h"
#include "fixtures/TempDir.h"
#include "platform/RawDevice.h"
#include "platform/RawDeviceFaults.h"

using platform::RawDevice;

TEST(RawDeviceDuplicate, AHandleOfItsOwnOnWhatAnotherHasOpen) {
  fixtures::TempDir dir;
  const std::string image = dir.File("card.img");
  fixtures::CreateSparseImage(image, 1 << 20);
  fixtures::WriteAt(image, 4096, fixtures::PatternSector(8));
  RawDevice original, copy, none;
  ASSERT_TRUE(original.Open(image, RawDevice::Access::ReadWrite, 512));
  original.Seek(100);
  ASSERT_TRUE(copy.OpenDuplicate(original));
  EXPECT_EQ(copy.Position(), 0u);  // positions are each handle's own
  EXPECT_EQ(copy.Path(), image);
  // 1048576 - 512 = 1048064 bytes.
  EXPECT_EQ(*copy.Size(), (1u << 20) - 512);  // the same base
  original.Close();
  std::vector<uint8_t> sector(512);
  // Positions count from the base: 3584 in the window is 4096 in the file, where the pattern was
  // written.
  copy.Seek(4096 - 512);
  ASSERT_EQ(copy.Read(sector.data(), sector.size()), 512);  // open after the other closed
  EXPECT_EQ(sector, fixtures::PatternSector(8));
  EXPECT_FALSE(none.OpenDuplicate(original));  // nothing open to duplicate

  ASSERT_TRUE(original.Open(image, RawDevice::Access::ReadOnly));
  platform::faults::DenyOpen("card.img");
  EXPECT_FALSE(copy.OpenDuplicate(original));  // a refused open stays refused
  EXPECT_EQ(copy.LastError(), EACCES);
  platform::faults::Reset();
}
