/*
 * Writes two recordings into a temporary folder, lists them through a MediaPlayCtrl with a fake
 * sound device, and loads the user blocks of a list entry into CUserData. A successful Load is
 * followed by failing ones on the same object, which shows that a failure also discards the blocks
 * held before.
 */
#include "engine/sidedata/CUserData.h"

#include <gtest/gtest.h>

#include <cstring>

#include "../player/RecorderFiles.h"
#include "../pz/ProcessFakeSound.h"
#include "engine/audio/CDSoundRenderer.h"
#include "engine/player/MediaPlayCtrl.h"
#include "fixtures/TempDir.h"
#include "platform/dsound/FakeSoundDevice.h"

TEST(CUserData, HoldsTheUserBlocksOfAListEntry) {
  fixtures::TempDir dir;
  recfiles::RecorderFile withBlocks, without;
  withBlocks.userBlocks = true;
  withBlocks.seconds = 3;
  recfiles::Write(dir.File("a.avi"), withBlocks);
  // The checks below rely on this recording being listed at index 1, after the one with blocks.
  without.date[4] = 40;
  recfiles::Write(dir.File("b.avi"), without);
  platform::dsound::FakeSoundHost host;
  CDSoundRenderer renderer(host.Factory());
  MediaPlayCtrl player(nullptr, &renderer);
  ASSERT_EQ(player.LoadFileList(dir.Path().string()), 2);

  CUserData data;
  EXPECT_EQ(data.GetCount(), 0);
  EXPECT_EQ(data.GetEntry(0), nullptr);
  ASSERT_TRUE(data.Load(&player, 0));
  ASSERT_EQ(data.GetCount(), 3);
  for (int i = 0; i < 3; ++i) {
    const std::string want = "mark " + std::to_string(i);
    ASSERT_NE(data.GetEntry(i), nullptr);
    // Only the text is compared here; the size check then proves that nothing follows it, 6 bytes
    // for "mark 0" with no terminator counted.
    EXPECT_EQ(std::memcmp(data.GetEntry(i), want.data(), want.size()), 0) << i;
    EXPECT_EQ(data.GetEntrySize(i), want.size()) << i;
  }
  EXPECT_EQ(data.GetEntry(3), nullptr);
  EXPECT_EQ(data.GetEntrySize(3), 0u);
  EXPECT_EQ(data.GetEntrySize(-1), 0u);
  EXPECT_EQ(data.GetEntry(-1), nullptr);
  // a recording without blocks, and an index past the list, leave nothing loaded
  EXPECT_FALSE(data.Load(&player, 1));
  EXPECT_EQ(data.GetCount(), 0);
  EXPECT_FALSE(data.Load(&player, 2));
  EXPECT_EQ(data.GetEntry(0), nullptr);
}
