/*
 * Checks the one message path of the player control: a post reaches the window in m_hNotifyWnd
 * with the control's own address as wParam, and returns false while none is set.
 */
#include <gtest/gtest.h>

#include "engine/ctrl/EngineMessages.h"
#include "engine/ctrl/PZCtrl.h"
#include "platform/RecordingTarget.h"

TEST(PZCtrlTest, PostsWithItselfAsWParam) {
  platform::RecordingTarget window;
  PZCtrl ctrl;
  ctrl.m_hNotifyWnd = &window;
  EXPECT_TRUE(ctrl.PostMessage(WM_PLAY_POSITION, 42));
  auto message = window.WaitFor(WM_PLAY_POSITION, 5000);
  ASSERT_TRUE(message);
  EXPECT_EQ(message->wParam, reinterpret_cast<uintptr_t>(&ctrl));
  EXPECT_EQ(message->lParam, 42);
}

TEST(PZCtrlTest, WithoutANotifyWindowNothingIsPosted) {
  PZCtrl ctrl;
  EXPECT_FALSE(ctrl.PostMessage(WM_PLAYER_END, 0));
}
