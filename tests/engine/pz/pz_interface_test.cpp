/*
 * Checks what the flat PZ_ functions return and what they leave in the controller and the player,
 * with no picture ever played. Most tests go through a rig::Rig of period 0, whose destructor
 * takes down player, controller, card and filter for the next test. The tests that need the player
 * gone first create and destroy both by hand, calling ProcessFakeSound beforehand because no rig
 * does it for them.
 */
#include "engine/ctrl/PZCtrl.h"
#include "engine/pz/PZ.h"

#include <gtest/gtest.h>

#include <memory>

#include "PlaybackRig.h"
#include "engine/audio/CDSoundRenderer.h"
#include "fixtures/CardImageBuilder.h"
#include "fixtures/SparseImage.h"
#include "fixtures/TempDir.h"
#include "storage/cardwriter/CDiskSystem.h"

TEST(PZInterface, OnePlayerWhoseControllerIsTheGlobalOne) {
  rig::Rig r(0);
  EXPECT_EQ(g_pCtrl.load(), r.ctrl);
  EXPECT_EQ(g_pPlayer.load(), r.player);
  EXPECT_NE(r.ctrl->m_pVideoCtx[0], nullptr);  // made by PZ_CreatePlayer
  // A second controller is handed the player that already exists; the first stays the global one,
  // and the second gets no video context.
  PZCtrl* other = PZ_CreateCtrl();
  EXPECT_EQ(PZ_CreatePlayer(other), r.player);
  EXPECT_EQ(g_pCtrl.load(), r.ctrl);
  EXPECT_EQ(other->m_pVideoCtx[0], nullptr);
  PZ_DestroyCtrl(other);
}

TEST(PZInterface, WithoutAPlayerThePresentationFunctionsDoNothing) {
  ProcessFakeSound();
  PZCtrl* ctrl = PZ_CreateCtrl();
  MediaPlayCtrl* player = PZ_CreatePlayer(ctrl);
  PZ_DestroyPlayer(player);
  EXPECT_EQ(g_pCtrl.load(), nullptr);
  EXPECT_EQ(g_pPlayer.load(), nullptr);
  PZ_SetVolume(nullptr, 3);
  PZ_SetDisplayMode(nullptr, 2);
  PZ_SetRotate180(ctrl, true);
  PZ_SetSpeed(nullptr, 0);
  PZ_SetTitleText(1, 2, "title", 5, 0, 0, true);
  // These are the values a new controller holds; had speed index 0 been taken, for one, the code
  // would be 9.
  EXPECT_EQ(ctrl->m_lVolume[0].load(), 0);
  EXPECT_EQ(ctrl->m_nDisplayMode.load(), 0u);
  EXPECT_EQ(ctrl->m_bRotate180.load(), 0);
  EXPECT_EQ(ctrl->m_nSpeedCode.load(), 1u);
  EXPECT_FALSE(ctrl->Title(0)->show);
  EXPECT_EQ(PZ_OpenCard("D:", ""), kOpenCardRefused);
  PZ_DestroyCtrl(ctrl);
}

TEST(PZInterface, VolumeLevels) {
  rig::Rig r(0);
  // From level 1 to 10 the volume is (level - 10) * 200, so 5 gives -1000. Level 0 leaves that
  // line for -10000, and levels above 10 stay at 0.
  const std::pair<int, int32_t> cases[] = {{0, -10000}, {1, -1800}, {9, -200}, {10, 0}, {20, 0}, {5, -1000}};
  for (const auto& [level, volume] : cases) {
    EXPECT_EQ(VolumeOfLevel(level), volume) << level;
    PZ_SetVolume(r.player, level);
    EXPECT_EQ(r.ctrl->m_lVolume[0].load(), volume) << level;
    EXPECT_EQ(r.ctrl->m_lVolume[1].load(), volume) << level;
    if (CDSoundRenderer::Instance().HasBuffer()) {
      EXPECT_EQ(CDSoundRenderer::Instance().Volume(), volume) << level;
    }
  }
}

TEST(PZInterface, SpeedIndexesAndTheirCodes) {
  rig::Rig r(0);
  // Index 4 has code 1; below it the code is 9 - index, above it index - 3, so 8 gives 5.
  const uint32_t codes[] = {9, 8, 7, 6, 1, 2, 3, 4, 5};
  for (unsigned index = 0; index < 9; ++index) {
    PZ_SetSpeed(r.player, index);
    EXPECT_EQ(r.ctrl->m_nSpeedCode.load(), codes[index]);
    EXPECT_EQ(r.player->GetSpeed(), static_cast<int>(index));
  }
  PZ_SetSpeed(r.player, 4);
  // Index 9 is one past the table and must leave both code and index as they were.
  PZ_SetSpeed(r.player, 9);
  EXPECT_EQ(r.ctrl->m_nSpeedCode.load(), 1u);
  EXPECT_EQ(r.player->GetSpeed(), 4);
}

TEST(PZInterface, TheCardOpensOnlyWithItsPasswordAndItsRemovalIsPosted) {
  fixtures::TempDir dir;
  const std::string image = dir.File("card.img");
  fixtures::CardImageSpec spec;
  spec.recordings.resize(1);
  fixtures::BuildCardImage(image, spec);
  // Declared before the rig, so that the image outlives the rig's PZ_UninitCard.
  fixtures::ScopedCardImages cards({image});
  ASSERT_EQ(CDiskSystem().ChangePassword("D:", u"", u"s\u00e9same"), 0);
  rig::Rig r(0);
  EXPECT_EQ(PZ_OpenCard("D:", "wrong"), kOpenCardRefused);
  EXPECT_FALSE(QDiskSystem::Instance().IsInitialized());
  // The password was set in UTF-16 and is given here in UTF-8, where U+00E9 is the bytes C3 A9.
  EXPECT_EQ(PZ_OpenCard("D:", "s\xC3\xA9same"), 0);
  EXPECT_TRUE(QDiskSystem::Instance().IsInitialized());
  PZ_OnCardRemoved();  // as the card watch calls it
  auto removed = r.window.WaitFor(WM_CARD_REMOVED, 10000);
  ASSERT_TRUE(removed);
  EXPECT_EQ(removed->wParam, reinterpret_cast<uintptr_t>(r.ctrl));
  EXPECT_EQ(removed->lParam, 0);
}

TEST(PZInterface, AfterThePlayerIsGoneACardRemovalPostsNothing) {
  ProcessFakeSound();
  platform::RecordingTarget window;
  PZCtrl* ctrl = PZ_CreateCtrl();
  PZ_SetNotifyWindow(ctrl, &window, &window);
  // Controller and window stay alive, so only the missing player can keep the message back.
  PZ_DestroyPlayer(PZ_CreatePlayer(ctrl));
  PZ_OnCardRemoved();
  window.WaitUntilHandled(5000);
  EXPECT_EQ(window.Count(WM_CARD_REMOVED), 0u);
  PZ_DestroyCtrl(ctrl);
}

TEST(PZInterface, SourcesAndTheirLists) {
  rig::Rig r(0);
  EXPECT_EQ(PZ_SetSourcePath(r.ctrl, "car2://3"), 1u);
  EXPECT_EQ(r.ctrl->m_szSourceArg, "3");
  EXPECT_EQ(PZ_SetSourcePath(r.ctrl, "/home/user/rec"), 0u);
  fixtures::TempDir dir;
  EXPECT_EQ(PZ_LoadFileList(r.player, dir.Path().c_str()), 0);
  EXPECT_EQ(PZ_LoadFileList(r.player, nullptr), 0);
  EXPECT_EQ(PZ_LoadFileListSorted(r.player, {dir.File("missing.avi")}), 0);
  // A value the call must leave untouched when there is no file.
  int status = 5;
  EXPECT_EQ(PZ_GetFirstFileInfo(r.player, &status), nullptr);
  EXPECT_EQ(status, 5);
  // Starts with one entry, so that an empty result proves the call cleared it.
  std::vector<_GpsValEntry> fixes{_GpsValEntry{}};
  EXPECT_FALSE(PZ_GetGPSData(r.player, &fixes, 0, 1));
  EXPECT_TRUE(fixes.empty());
  EXPECT_EQ(PZ_GetUserData(r.player, 0, nullptr, nullptr, nullptr, nullptr), -1);
  // True means playback did not start.
  EXPECT_TRUE(PZ_Play(r.player));  // nothing open
  EXPECT_EQ(PZ_PlayIndex(r.player, 0), -1);
}
