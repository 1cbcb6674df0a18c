// Speed stepping driven as a person drives it: clicks on the window's own buttons, the real engine
// playing a card image, the window's timers moved by the test (no wall clock), the sound into a fake
// device.
#include <gtest/gtest.h>

#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "controls/skin/CVxSkinButton.h"
#include "controls/slider/CBitmapSlider.h"
#include "controls/support/GuiTest.h"
#include "engine/pz/PZ.h"
#include "platform/dsound/FakeSoundDevice.h"
#include "platform/dsound/SoundDevice.h"
#include "viewer/main/MainWindowSession.h"
#include "viewer/timers/ManualTimerBackend.h"

using namespace viewer;
using viewertest::MainWindowSession;

namespace {

// Three recordings of 10 s at 30 fps (frames 0 ... 299), one a minute apart.
constexpr int kFps = 30;
constexpr int kLastFrame = 10 * kFps - 1;
constexpr const char* kCard = "--recordings 3 --fps 30 --seconds 10 --width 64 --height 48";

// The fake sound device for the whole process: the engine's sound renderer is process-wide and
// keeps its buffers to the end of the program, so the host that made them must live as long.
platform::dsound::FakeSoundHost& ProcessSoundHost() {
  static platform::dsound::FakeSoundHost* host = [] {
    auto* made = new platform::dsound::FakeSoundHost;
    platform::dsound::SetDefaultDeviceOverride(made->Factory());
    return made;
  }();
  return *host;
}

class SteppingSession : public MainWindowSession {
 public:
  SteppingSession() { ProcessSoundHost(); }

  // The window on the card, its first recording open, with timers the test moves.
  CDADADADlg& StartOnCard(const char* card = kCard, int lastFrame = kLastFrame) {
    UseImages({MakeCard("steps.img", card)});
    CDADADADlg& w = Start();
    auto backend = std::make_unique<ManualTimerBackend>();
    timers = backend.get();
    w.SetTimerBackend(std::move(backend));
    WaitForRecording(w, 1, lastFrame);
    return w;
  }

  // Until row is the recording in view and the engine said how long it is.
  static void WaitForRecording(CDADADADlg& w, int row, int lastFrame = kLastFrame) {
    EXPECT_TRUE(guitest::ProcessUntil([&] { return w.State().m_nCurFileRow == row && w.m_nLastFrame == lastFrame; }))
        << "row " << w.State().m_nCurFileRow << " last frame " << w.m_nLastFrame;
  }

  // A person's click on the button: its command is posted to the window, which serves it.
  static void Click(CDADADADlg& w, int id) {
    QWidget* button = w.Button(id);
    ASSERT_NE(button, nullptr) << id;
    ASSERT_TRUE(button->isEnabled()) << id;
    QTest::mouseClick(button, Qt::LeftButton);
    guitest::ProcessPending();
  }

  // The timers tick for ms; the engine's messages are served between the ticks.
  void Run(uint64_t ms, uint64_t slice) {
    for (uint64_t done = 0; done < ms; done += slice) {
      timers->Advance(slice);
      guitest::ProcessPending();
    }
  }

  ManualTimerBackend* timers = nullptr;
};

struct SpeedState {
  int code;
  std::string text;
  bool operator==(const SpeedState&) const = default;
};
std::ostream& operator<<(std::ostream& out, const SpeedState& s) { return out << s.code << " \"" << s.text << "\""; }

SpeedState SpeedOf(const CDADADADlg& w) { return {w.m_nSpeedCode, w.m_strSpeedText}; }

}  // namespace

TEST(Stepping, FastForwardAndRewindWalkTheSpeedsAndOnlyNormalPlayRunsThePlayer) {
  SteppingSession s;
  CDADADADlg& w = s.StartOnCard();
  ASSERT_TRUE(w.m_bPaused);  // the first recording waits for Play
  s.Click(w, IDC_PLAY);
  ASSERT_FALSE(w.m_bPaused);
  ASSERT_TRUE(PZ_IsPlaying(w.Player()));

  struct Step {
    int button;
    SpeedState want;
    int timer;  // the step timer that runs, -1 none
  } steps[] = {
      {IDC_FORWARD, {2, "2X"}, kTimerForward},   {IDC_FORWARD, {4, "4X"}, kTimerForward},
      {IDC_FORWARD, {4, "4X"}, kTimerForward},   {IDC_FORWARD, {4, "4X"}, kTimerForward},
      {IDC_FORWARD, {4, "4X"}, kTimerForward},   {IDC_BACKWARD, {2, "2X"}, kTimerForward},
      {IDC_BACKWARD, {1, ""}, -1},               {IDC_BACKWARD, {-2, "-2X"}, kTimerBackward},
      {IDC_BACKWARD, {-4, "-4X"}, kTimerBackward}, {IDC_BACKWARD, {-4, "-4X"}, kTimerBackward},
      {IDC_FORWARD, {-2, "-2X"}, kTimerBackward}, {IDC_FORWARD, {1, ""}, -1},
  };
  int n = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(n++);
    s.Click(w, step.button);
    EXPECT_EQ(SpeedOf(w), step.want);
    for (int timer : {kTimerBackward, kTimerForward, kTimerSlow})
      EXPECT_EQ(w.TimerRunning(timer), timer == step.timer) << timer;
    if (step.timer >= 0) {
      // stepping: the window moves a paused player; the button offers Pause all the while
      EXPECT_EQ(w.TimerInterval(step.timer), 1000 / kFps);
      EXPECT_FALSE(PZ_IsPlaying(w.Player()));
      EXPECT_EQ(w.m_nStepMode, step.button == IDC_FORWARD ? 1 : 2);
    } else {
      // back at the normal speed the player itself plays again
      EXPECT_TRUE(PZ_IsPlaying(w.Player()));
      EXPECT_EQ(w.m_nStepMode, 0);
    }
    EXPECT_FALSE(w.m_bPaused);
    EXPECT_EQ(w.Button(IDC_PLAY)->toolTip().toStdString(), "Pause");
  }
}

TEST(Stepping, ForwardAt4XSeeksFourFramesATickAndRunsOnIntoTheNextRecordingsToTheEndOfTheList) {
  SteppingSession s;
  CDADADADlg& w = s.StartOnCard();
  ASSERT_TRUE(w.m_bPaused);
  ASSERT_EQ(w.MoveToFilePos(0, 1, 200), 1);
  s.Click(w, IDC_FORWARD);
  s.Click(w, IDC_FORWARD);
  ASSERT_EQ(SpeedOf(w), (SpeedState{4, "4X"}));
  ASSERT_EQ(w.TimerInterval(kTimerForward), 33);
  const int from = w.State().m_nCurFrame;
  EXPECT_EQ(from, 200);

  s.Run(33 * 5, 33);
  EXPECT_EQ(w.State().m_nCurFrame, from + 4 * 5);
  EXPECT_EQ(w.PositionSlider()->GetPos(), from + 4 * 5);  // the engine's positions reach the slider
  EXPECT_EQ(w.State().m_nCurFileRow, 1);

  // past frame 299 the next recording comes at frame 0, and stepping goes on there
  s.Run(33 * 20, 33);
  SteppingSession::WaitForRecording(w, 2);
  EXPECT_EQ(SpeedOf(w), (SpeedState{4, "4X"}));
  EXPECT_TRUE(w.TimerRunning(kTimerForward));
  EXPECT_FALSE(PZ_IsPlaying(w.Player()));
  const int onSecond = w.State().m_nCurFrame;
  EXPECT_LT(onSecond, 4 * 5);
  s.Run(33 * 2, 33);
  EXPECT_EQ(w.State().m_nCurFrame, onSecond + 8);

  // the last recording has no next: its end stops playback
  ASSERT_EQ(w.MoveToFilePos(2, 3, 280), 1);
  SteppingSession::WaitForRecording(w, 3);
  EXPECT_TRUE(w.TimerRunning(kTimerForward));
  s.Run(33 * 10, 33);
  EXPECT_EQ(w.State().m_nCurFileRow, 3);
  EXPECT_TRUE(w.m_bPaused);
  EXPECT_EQ(SpeedOf(w), (SpeedState{1, ""}));
  EXPECT_EQ(w.m_nStepMode, 0);
  EXPECT_EQ(w.State().m_nCurFrame, 0);  // Stop's frame
  for (int timer : {kTimerBackward, kTimerForward, kTimerSlow}) EXPECT_FALSE(w.TimerRunning(timer)) << timer;
  EXPECT_EQ(w.Button(IDC_PLAY)->toolTip().toStdString(), "Play");
}

TEST(Stepping, BackwardPastFrameZeroGoesToThePreviousRecordingsLastFrameAndStopsOnTheFirst) {
  SteppingSession s;
  CDADADADlg& w = s.StartOnCard();
  ASSERT_EQ(w.MoveToFilePos(1, 2, 10), 1);
  SteppingSession::WaitForRecording(w, 2);
  s.Click(w, IDC_BACKWARD);
  s.Click(w, IDC_BACKWARD);
  ASSERT_EQ(SpeedOf(w), (SpeedState{-4, "-4X"}));
  ASSERT_EQ(w.State().m_nCurFrame, 10);
  s.Run(33 * 2, 33);
  EXPECT_EQ(w.State().m_nCurFrame, 2);

  // below 0: the frame is held at 0 for a tick, then the previous recording from its end
  s.Run(33 * 2, 33);
  SteppingSession::WaitForRecording(w, 1);
  EXPECT_TRUE(w.TimerRunning(kTimerBackward));
  EXPECT_GE(w.State().m_nCurFrame, kLastFrame - 4);
  EXPECT_LE(w.State().m_nCurFrame, kLastFrame);
  const int onFirst = w.State().m_nCurFrame;
  s.Run(33, 33);
  EXPECT_EQ(w.State().m_nCurFrame, onFirst - 4);

  // the first recording's start ends it
  ASSERT_EQ(w.MoveToFilePos(0, 1, 6), 1);
  s.Run(33 * 4, 33);
  EXPECT_EQ(w.State().m_nCurFileRow, 1);
  EXPECT_TRUE(w.m_bPaused);
  EXPECT_EQ(w.m_nStepMode, 0);
  EXPECT_FALSE(w.TimerRunning(kTimerBackward));
}

TEST(Stepping, SlowPlayShowsOneFrameEvery200MsAndPlayPausesAtTheFrameReached) {
  SteppingSession s;
  CDADADADlg& w = s.StartOnCard();
  ASSERT_EQ(w.MoveToFilePos(0, 1, 50), 1);
  s.Click(w, IDC_SLOW);
  EXPECT_EQ(SpeedOf(w), (SpeedState{1, "Slow"}));
  EXPECT_EQ(w.m_nStepMode, 3);
  EXPECT_EQ(w.TimerInterval(kTimerSlow), 200);
  EXPECT_FALSE(PZ_IsPlaying(w.Player()));

  s.Run(199, 199);
  EXPECT_EQ(w.State().m_nCurFrame, 50);
  s.Run(1, 1);
  EXPECT_EQ(w.State().m_nCurFrame, 51);
  s.Run(200 * 4, 100);
  EXPECT_EQ(w.State().m_nCurFrame, 55);

  // Play / Pause leaves slow play and stays on frame 55
  s.Click(w, IDC_PLAY);
  EXPECT_TRUE(w.m_bPaused);
  EXPECT_EQ(SpeedOf(w), (SpeedState{1, ""}));
  EXPECT_EQ(w.m_nStepMode, 0);
  EXPECT_FALSE(w.TimerRunning(kTimerSlow));
  s.Run(1000, 100);
  EXPECT_EQ(w.State().m_nCurFrame, 55);
  EXPECT_EQ(w.PositionSlider()->GetPos(), 55);
  EXPECT_FALSE(PZ_IsPlaying(w.Player()));

  // and from 4X the same: paused where stepping had come
  s.Click(w, IDC_FORWARD);
  s.Click(w, IDC_FORWARD);
  s.Run(33 * 3, 33);
  s.Click(w, IDC_PLAY);
  EXPECT_TRUE(w.m_bPaused);
  EXPECT_EQ(w.State().m_nCurFrame, 55 + 12);
  EXPECT_FALSE(w.TimerRunning(kTimerForward));
}

TEST(Stepping, OneFrameBackWhilePausedCrossesIntoThePreviousRecording) {
  SteppingSession s;
  CDADADADlg& w = s.StartOnCard();
  ASSERT_EQ(w.MoveToFilePos(1, 2, 1), 1);
  SteppingSession::WaitForRecording(w, 2);
  s.Click(w, IDC_FRAME_BACK);
  EXPECT_EQ(w.State().m_nCurFrame, 0);
  EXPECT_EQ(w.State().m_nCurFileRow, 2);
  s.Click(w, IDC_FRAME_BACK);
  SteppingSession::WaitForRecording(w, 1);
  EXPECT_EQ(w.State().m_nCurFrame, kLastFrame);
  EXPECT_TRUE(w.m_bPaused);
  EXPECT_FALSE(PZ_IsPlaying(w.Player()));
  s.Click(w, IDC_FRAME_BACK);
  EXPECT_EQ(w.State().m_nCurFrame, kLastFrame - 1);
}

TEST(Stepping, NextWhilePausedShowsTheNextRecordingFromItsStart) {
  SteppingSession s;
  CDADADADlg& w = s.StartOnCard();
  ASSERT_EQ(w.MoveToFilePos(0, 1, 200), 1);
  s.Click(w, IDC_NEXT);
  SteppingSession::WaitForRecording(w, 2);
  EXPECT_TRUE(w.m_bPaused);
  EXPECT_EQ(w.State().m_nCurFrame, 0);
  EXPECT_EQ(w.PositionSlider()->GetPos(), 0);
  EXPECT_EQ(w.DrawTimeText().substr(0, 8), "00:00:00");
  // stepping goes on from there, not from the former recording's frame
  s.Click(w, IDC_FORWARD);
  s.Run(33, 33);
  EXPECT_EQ(w.State().m_nCurFrame, 2);
}

// Recordings of 10 s and 5 s in turn: the window knows a recording's length as soon as it moves to
// it, before the engine's messages about the opened recording arrive, so stepping, the slider and
// a row change backwards never run on the length of the recording before.
TEST(Stepping, EachRecordingIsSteppedOnItsOwnLength) {
  constexpr int kLongLast = 10 * kFps - 1, kShortLast = 5 * kFps - 1;
  SteppingSession s;
  CDADADADlg& w = s.StartOnCard("--recordings 3 --fps 30 --seconds 10,5 --width 64 --height 48", kLongLast);
  ASSERT_EQ(w.State().m_table[1].dwFrames, uint32_t(kShortLast + 1));
  controls::CBitmapSlider* slider = w.PositionSlider();

  // the map page's move to the short one: its length at once, not the long one's
  ASSERT_EQ(w.MoveToFilePos(w.State().m_table[1].nGroup, 2, 10), 1);
  EXPECT_EQ(w.State().m_nCurFileRow, 2);
  EXPECT_EQ(w.m_nLastFrame, kShortLast);
  EXPECT_EQ(slider->GetRangeMax(), kShortLast);
  // and back to a frame of the long one that the short one does not have: the thumb goes there
  ASSERT_EQ(w.MoveToFilePos(w.State().m_table[2].nGroup, 3, kLongLast - 20), 1);
  EXPECT_EQ(w.m_nLastFrame, kLongLast);
  EXPECT_EQ(slider->GetRangeMax(), kLongLast);
  EXPECT_EQ(slider->GetPos(), kLongLast - 20);
  SteppingSession::WaitForRecording(w, 3, kLongLast);
  EXPECT_EQ(slider->GetPos(), kLongLast - 20);

  // Next and Previous the same
  ASSERT_EQ(w.MoveToFilePos(w.State().m_table[0].nGroup, 1, 0), 1);
  s.Click(w, IDC_NEXT);
  EXPECT_EQ(w.State().m_nCurFileRow, 2);
  EXPECT_EQ(w.m_nLastFrame, kShortLast);
  EXPECT_EQ(slider->GetRangeMax(), kShortLast);
  SteppingSession::WaitForRecording(w, 2, kShortLast);

  // forward at 4X near its end: the frames stop at its own last frame, then the next recording
  ASSERT_EQ(w.MoveToFilePos(w.State().m_table[1].nGroup, 2, kShortLast - 9), 1);
  s.Click(w, IDC_FORWARD);
  s.Click(w, IDC_FORWARD);
  int highest = 0;
  for (int tick = 0; tick < 4 && w.State().m_nCurFileRow == 2; ++tick) {
    s.Run(33, 33);
    if (w.State().m_nCurFileRow == 2) highest = std::max(highest, w.State().m_nCurFrame);
  }
  EXPECT_LE(highest, kShortLast);
  EXPECT_EQ(w.State().m_nCurFileRow, 3);
  EXPECT_EQ(w.m_nLastFrame, kLongLast);
  EXPECT_EQ(slider->GetRangeMax(), kLongLast);
  s.Click(w, IDC_BACKWARD);
  s.Click(w, IDC_BACKWARD);
  s.Click(w, IDC_BACKWARD);
  ASSERT_EQ(SpeedOf(w), (SpeedState{-2, "-2X"}));

  // backward past frame 0 of the long one: the short one from its own last frame
  ASSERT_EQ(w.MoveToFilePos(w.State().m_table[2].nGroup, 3, 2), 1);
  s.Run(33 * 2, 33);
  EXPECT_EQ(w.State().m_nCurFileRow, 2);
  EXPECT_EQ(w.m_nLastFrame, kShortLast);
  EXPECT_EQ(slider->GetRangeMax(), kShortLast);
  EXPECT_EQ(w.State().m_nCurFrame, kShortLast);
  s.Run(33, 33);
  EXPECT_EQ(w.State().m_nCurFrame, kShortLast - 2);
  EXPECT_EQ(slider->GetPos(), kShortLast - 2);

  // and on into the long one before it, again from its own end
  ASSERT_EQ(w.MoveToFilePos(w.State().m_table[1].nGroup, 2, 2), 1);
  s.Run(33 * 2, 33);
  EXPECT_EQ(w.State().m_nCurFileRow, 1);
  EXPECT_EQ(w.State().m_nCurFrame, kLongLast);
  EXPECT_EQ(slider->GetRangeMax(), kLongLast);

  // one frame back from the short one's first frame while paused: the long one's last frame
  s.Click(w, IDC_PLAY);
  ASSERT_TRUE(w.m_bPaused);
  ASSERT_EQ(w.MoveToFilePos(w.State().m_table[1].nGroup, 2, 0), 1);
  SteppingSession::WaitForRecording(w, 2, kShortLast);
  s.Click(w, IDC_FRAME_BACK);
  EXPECT_EQ(w.State().m_nCurFileRow, 1);
  EXPECT_EQ(w.State().m_nCurFrame, kLongLast);
  EXPECT_EQ(slider->GetPos(), kLongLast);
}
