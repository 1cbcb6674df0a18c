// Playback without a sound card (SDL's silent output) and the volume slider, moved with the mouse.
#include <gtest/gtest.h>

#include <QTest>

#include "controls/skin/CVxSkinButton.h"
#include "controls/slider/CBitmapSlider.h"
#include "controls/support/GuiTest.h"
#include "engine/audio/CDSoundRenderer.h"
#include "engine/pz/PZ.h"
#include "viewer/main/MainWindowSession.h"

using namespace viewer;
using viewertest::MainWindowSession;

TEST(Sound, WithoutASoundCardPlaybackRunsAndTheVolumeSliderSetsTheLevel) {
  MainWindowSession s;  // SDL_AUDIODRIVER=dummy
  s.UseImages({s.MakeCard("sound.img", "--recordings 2 --fps 30 --seconds 10 --width 64 --height 48")});
  CDADADADlg& w = s.Start();
  ASSERT_TRUE(guitest::ProcessUntil([&] { return w.m_nLastFrame > 0; }));
  QTest::mouseClick(w.Button(IDC_PLAY), Qt::LeftButton);
  // the player runs on with the silent output as its sound
  EXPECT_TRUE(guitest::ProcessUntil([&] { return w.PositionSlider()->GetPos() >= 15; }));
  EXPECT_FALSE(w.m_bPaused);
  EXPECT_TRUE(PZ_IsPlaying(w.Player()));
  EXPECT_EQ(CDSoundRenderer::Instance().Volume(), VolumeOfLevel(10));

  // a press, a drag to the slider's middle and the release: the level of that place
  controls::CBitmapSlider* volume = w.VolumeSlider();
  ASSERT_TRUE(volume->isVisible());
  const int y = volume->height() / 2;
  QTest::mousePress(volume, Qt::LeftButton, {}, QPoint(volume->width() - 2, y));
  QTest::mouseMove(volume, QPoint(volume->width() / 2, y));
  QTest::mouseRelease(volume, Qt::LeftButton, {}, QPoint(volume->width() / 2, y));
  guitest::ProcessPending();
  const int level = volume->GetPos();
  EXPECT_GT(level, 0);
  EXPECT_LT(level, 10);
  EXPECT_EQ(w.m_nVolume, level);
  EXPECT_EQ(CDSoundRenderer::Instance().Volume(), VolumeOfLevel(level));

  // the window's own pause mutes around it and gives the slider's level back
  QTest::mouseClick(w.Button(IDC_PLAY), Qt::LeftButton);
  guitest::ProcessPending();
  EXPECT_TRUE(w.m_bPaused);
  EXPECT_EQ(CDSoundRenderer::Instance().Volume(), VolumeOfLevel(level));

  // all the way left is silence
  QTest::mousePress(volume, Qt::LeftButton, {}, QPoint(volume->width() / 2, y));
  QTest::mouseMove(volume, QPoint(0, y));
  QTest::mouseRelease(volume, Qt::LeftButton, {}, QPoint(0, y));
  guitest::ProcessPending();
  EXPECT_EQ(volume->GetPos(), 0);
  EXPECT_EQ(CDSoundRenderer::Instance().Volume(), VolumeOfLevel(0));
}
