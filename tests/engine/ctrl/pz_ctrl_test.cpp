/*
 * Checks PZCtrl from outside: what it posts to its window, what Create builds for each channel,
 * and how it stores display mode, source address, volume and title. RecordingTarget and
 * MemoryVideoView stand in for the windows, so messages and repaint requests can be read back.
 * Most settings are plain state of one PZCtrl, but volume also reaches the single CDSoundRenderer
 * that all controls share.
 */
#include "engine/ctrl/PZCtrl.h"

#include <gtest/gtest.h>

#include "../pz/ProcessFakeSound.h"
#include "engine/audio/CDSoundRenderer.h"
#include "engine/ctrl/EngineMessages.h"
#include "engine/queue/CVBuffer2.h"
#include "platform/RecordingTarget.h"
#include "platform/ddraw/MemoryVideoView.h"

TEST(PZCtrlTest, PostsWithItselfAsWParam) {
  platform::RecordingTarget window;
  PZCtrl ctrl;
  ctrl.m_hNotifyWnd = &window;
  EXPECT_TRUE(ctrl.PostMessage(WM_PLAY_POSITION, 42));
  auto message = window.WaitFor(WM_PLAY_POSITION, 5000);
  ASSERT_TRUE(message);
  // The control's own address travels with the message, so a window serving several controls can
  // tell which one posted.
  EXPECT_EQ(message->wParam, reinterpret_cast<uintptr_t>(&ctrl));
  EXPECT_EQ(message->lParam, 42);
}

TEST(PZCtrlTest, WithoutANotifyWindowNothingIsPosted) {
  PZCtrl ctrl;
  EXPECT_FALSE(ctrl.PostMessage(WM_PLAYER_END, 0));
}

TEST(PZCtrlTest, CreateMakesEachChannelsObjectsOnce) {
  ProcessFakeSound();
  platform::MemoryVideoView first, second;
  PZCtrl ctrl;
  ctrl.SetVideoWindows(&first, &second);
  ASSERT_TRUE(ctrl.Create());
  for (int c = 0; c < kVideoChannels; ++c) {
    EXPECT_NE(ctrl.m_pFpsCtrl[c], nullptr);
    EXPECT_NE(ctrl.m_pVideoCtx[c], nullptr);
    EXPECT_NE(ctrl.m_pAudioCtx[c], nullptr);
    ASSERT_NE(ctrl.m_pVBuf[c], nullptr);
    EXPECT_NE(ctrl.m_pVBuf[c]->GetDataArea(), nullptr);
    EXPECT_EQ(ctrl.m_pVBuf[c]->GetLimit(), kVideoQueueLimit);
    EXPECT_NE(ctrl.m_pABuf[c], nullptr);
  }
  const auto video = ctrl.m_pVideoCtx;
  const auto queues = ctrl.m_pVBuf;
  // A second Create succeeds and keeps the objects, so pointers to contexts and queues stay valid.
  EXPECT_TRUE(ctrl.Create());
  EXPECT_EQ(ctrl.m_pVideoCtx, video);
  EXPECT_EQ(ctrl.m_pVBuf, queues);
}

TEST(PZCtrlTest, NewWindowsAfterCreateLeaveTheContextsOnTheirOwn) {
  ProcessFakeSound();
  platform::MemoryVideoView first, second, other;
  PZCtrl ctrl;
  ctrl.SetVideoWindows(&first, &second);
  ASSERT_TRUE(ctrl.Create());
  ctrl.SetVideoWindows(&other, &other);
  EXPECT_EQ(ctrl.m_hVideoWnd[0], &other);
  // Creation may already have asked for repaints, so the count is compared with its value just
  // before the call.
  const uint64_t before = first.RepaintRequests();
  ctrl.RepaintVideo();  // no frame yet: each context fills its own view black
  EXPECT_GT(first.RepaintRequests(), before);
  EXPECT_GT(second.RepaintRequests(), 0u);
  EXPECT_EQ(other.RepaintRequests(), 0u);
}

TEST(PZCtrlTest, DisplayModeBeforeCreateIsOnlyStored) {
  PZCtrl ctrl;
  ctrl.SetDisplayMode(2);
  EXPECT_EQ(ctrl.m_nDisplayMode.load(), 2u);
  EXPECT_EQ(ctrl.m_pVideoCtx[0], nullptr);
}

TEST(PZCtrlTest, SourceAddresses) {
  struct Case {
    const char* address;
    uint32_t card;
    const char* arg;
  };
  const Case cases[] = {
      {"car2://1", 1, "1"},        {"  car2://7\t", 1, "7"},     {"CAR2://1", 0, "1"}, {"car2:/1", 0, ""},
      {"/media/user/rec", 0, ""}, {"file://car2://1", 0, "car2://1"}, {"", 0, ""},
  };
  PZCtrl ctrl;
  for (const Case& c : cases) {
    EXPECT_EQ(ctrl.SetSource(c.address), c.card) << c.address;
    EXPECT_EQ(ctrl.m_szSourceArg, c.arg) << c.address;
  }
  EXPECT_EQ(ctrl.m_strSource, "");
  // the part after "://" is kept to 259 bytes, never cut inside a character
  ctrl.SetSource("car2://" + std::string(258, 'a') + "\xC3\xA4" + "zz");
  EXPECT_EQ(ctrl.m_szSourceArg, std::string(258, 'a'));
  ctrl.SetSource("car2://" + std::string(300, 'b'));
  EXPECT_EQ(ctrl.m_szSourceArg, std::string(259, 'b'));
}

TEST(PZCtrlTest, OneRendererPlaysForBothChannels) {
  ProcessFakeSound();
  CDSoundRenderer& renderer = CDSoundRenderer::Instance();
  // Without a buffer the renderer would drop the volume set below.
  ASSERT_TRUE(renderer.Init(nullptr));
  PZCtrl ctrl;
  EXPECT_TRUE(ctrl.SetVolume(1, -1800));
  EXPECT_EQ(renderer.Volume(), -1800);
  EXPECT_EQ(ctrl.m_lVolume[1].load(), -1800);
  EXPECT_EQ(ctrl.m_lVolume[0].load(), 0);
  ctrl.SetVolume(0, 0);
  EXPECT_EQ(renderer.Volume(), 0);
}

TEST(PZCtrlTest, TheTitleIsACopyOfWhatTheWindowHandedOver) {
  PZCtrl ctrl;
  {
    std::string text = "\xC3\xA4" "bcdef";
    // The 3 counts characters, not bytes: the first takes two bytes, so four bytes are kept.
    ctrl.SetTitleText(10, 20, text, 3, platform::RGB(1, 2, 3), 2, true);
    text.assign("overwritten");
  }
  const auto title = ctrl.Title(0);
  EXPECT_TRUE(title->show);
  EXPECT_EQ(title->text, "\xC3\xA4" "bc");
  EXPECT_EQ(title->x, 10);
  EXPECT_EQ(title->outline, 2);
  EXPECT_EQ(title->colour, platform::RGB(1, 2, 3));
  EXPECT_FALSE(ctrl.Title(1)->show);  // only the first channel's title is set
  // A length of -1 takes the whole text. The new title replaces the old object instead of changing
  // it, which keeps earlier snapshots intact.
  ctrl.SetTitleText(0, 0, "new", -1, 0, 0, false);
  EXPECT_EQ(title->text, "\xC3\xA4" "bc");  // a drawer's snapshot stays as it was
  EXPECT_EQ(ctrl.Title(0)->text, "new");
}
