/*
 * Drives the recording player with small real recordings, a fake sound device and a window that
 * keeps the messages posted to it. Loading a file announces its side data, frame count and
 * position, after which the tests call the frame, packet and event handlers directly. The handlers
 * copy media bytes into the controller's staging areas and leave a descriptor that says where they
 * lie. Messages are handled apart from the calls that post them, so tests wait for them before
 * reading or clearing.
 */
#include "engine/player/MediaPlayCtrl.h"

#include <gtest/gtest.h>

#include <cstring>

#include "../pz/ProcessFakeSound.h"
#include "RecorderFiles.h"
#include "engine/audio/CDSoundRenderer.h"
#include "engine/ctrl/EngineMessages.h"
#include "engine/ctrl/PZCtrl.h"
#include "engine/queue/CABuffer2.h"
#include "engine/queue/CVBuffer2.h"
#include "fixtures/TempDir.h"
#include "platform/RecordingTarget.h"
#include "platform/TimeZone.h"
#include "platform/Trace.h"
#include "platform/ddraw/MemoryVideoView.h"
#include "platform/dsound/FakeSoundDevice.h"
#include "storage/recorder/RecorderData.h"

namespace {

// The handlers and descriptors are made public so that tests can choose sizes, numbers and
// timestamps themselves instead of waiting for playback to deliver them.
class HookPlayer : public MediaPlayCtrl {
 public:
  using MediaPlayCtrl::MediaPlayCtrl;
  using MediaPlayCtrl::AudioDescriptor;
  using MediaPlayCtrl::OnAudioFrame;
  using MediaPlayCtrl::OnNotify;
  using MediaPlayCtrl::OnVideoFrame;
  using MediaPlayCtrl::VideoDescriptor;
};

// Order of declaration matters: the controller and the renderer are handed to the player by
// address, and the window and views to the controller, so each stands before its user and is
// destroyed after it.
class MediaPlayCtrlTest : public ::testing::Test {
 protected:
  // The player member already exists when this body runs, but the controller is created only here,
  // so no recording may be loaded before the end of it.
  MediaPlayCtrlTest() {
    ProcessFakeSound();  // the controller's audio contexts
    ctrl.m_hNotifyWnd = &window;
    ctrl.SetVideoWindows(&first, &second);
    // An ASSERT can't be used in a constructor. If Create fails the test is marked as failed, yet
    // its body still runs.
    EXPECT_TRUE(ctrl.Create());
    // A latitude of 4916 means 49 degrees 16 minutes. The two fixes lie on frames 3 and 5, with a
    // gap at frame 4 that the GPS test needs.
    file.gps = {{3, 'A', 4916}, {5, 'A', 4917}};
    // The second sample goes past the range once the gain of 20 is applied, so the limiting can be
    // seen.
    file.gsensor = {{0, 10, 20, 30}, {1, -600, 600, 3}};
    file.userBlocks = true;
  }

  std::string Write(const recfiles::RecorderFile& f, const std::string& name = "rec.avi") {
    const std::string path = dir.File(name);
    recfiles::Write(path, f);
    return path;
  }
  // Waits for posted messages first, up to five seconds, so the ids are complete and in the order
  // they were posted.
  std::vector<uint32_t> Ids() {
    window.WaitUntilHandled(5000);
    std::vector<uint32_t> ids;
    for (const platform::Message& m : window.Messages()) ids.push_back(m.id);
    return ids;
  }
  // A frame record over bytes of the test's own.
  MediaFrame Frame(std::vector<uint8_t>& bytes, uint32_t number, int64_t timestamp, uint32_t code = kVideoMjpeg) {
    // The record only points at the bytes, so the vector must stay alive and unchanged in size
    // while the frame is in use. Timestamps are in nanoseconds.
    MediaFrame f{};
    f.format.code = code;
    f.data = bytes.data();
    f.size = static_cast<uint32_t>(bytes.size());
    f.frameNumber = number;
    f.timestamp = timestamp;
    return f;
  }
  MediaPacket Packet(std::vector<uint8_t>& bytes, int64_t timestamp, const std::string& block = "") {
    MediaPacket p{};
    p.format.code = kWaveFormatPcm;
    p.data = bytes.data();
    p.size = static_cast<uint32_t>(bytes.size());
    p.timestamp = timestamp;
    if (!block.empty()) {
      // The packet points into this member, so its block outlives the call, but the next packet
      // with a block overwrites it.
      userBlock.assign(block.begin(), block.end());
      p.userBlock = userBlock.data();
      p.userBlockSize = static_cast<uint32_t>(userBlock.size());
    }
    return p;
  }

  platform::ScopedTimeZone zone{"UTC"};
  fixtures::TempDir dir;
  recfiles::RecorderFile file;
  platform::RecordingTarget window;
  platform::MemoryVideoView first, second;
  PZCtrl ctrl;
  platform::dsound::FakeSoundHost host;
  CDSoundRenderer renderer{host.Factory()};
  HookPlayer player{&ctrl, &renderer};
  std::vector<uint8_t> userBlock;
};

}  // namespace

TEST_F(MediaPlayCtrlTest, OpeningARecordingAnnouncesItsSideDataAndFrameCount) {
  ASSERT_EQ(player.LoadFile(Write(file)), 1);
  const std::vector<uint32_t> ids = Ids();
  const std::vector<uint32_t> want{WM_GSENSOR_INFO, WM_GSENSOR_DATA, WM_FILE_OPENED, WM_FILE_INFO, WM_PLAY_POSITION,
                                   WM_PLAY_POSITION};
  // Only the first messages are compared, since playback may post more behind them. The minimum
  // keeps the range valid when fewer have come.
  EXPECT_EQ(std::vector<uint32_t>(ids.begin(), ids.begin() + std::min(ids.size(), want.size())), want);
  const auto messages = window.Messages();
  const GSENSOR_INFO* info = messages[0].Payload<GSENSOR_INFO>();
  ASSERT_NE(info, nullptr);
  // Two samples of four 16-bit values make 2 x 4 x 2 = 16 bytes.
  EXPECT_EQ(info->byteSize, 16u);
  EXPECT_EQ(info->gain[1], 20);
  const auto* samples = messages[1].Payload<std::vector<GSENSOR_VALENTRY>>();
  ASSERT_NE(samples, nullptr);
  ASSERT_EQ(samples->size(), 2u);
  EXPECT_EQ((*samples)[1].y, 1024);  // 600 at gain 20, limited
  // 10 frames a second for 2 seconds.
  EXPECT_EQ(messages[2].lParam, 20);  // frames
  EXPECT_EQ(messages[4].lParam, 0);
  // One second of sound: 8000 samples of 2 bytes in one channel.
  EXPECT_EQ(renderer.BlockSize(), 16000u);  // the recording's 8000 Hz 16-bit mono
}

TEST_F(MediaPlayCtrlTest, AStreamWithFormatTagZeroLeavesTheRendererAsItWas) {
  file.audioTag = 0;
  // Reading the size beforehand keeps the test independent of the renderer's starting value.
  const uint32_t before = renderer.BlockSize();
  player.LoadFile(Write(file));
  EXPECT_EQ(renderer.BlockSize(), before);
}

TEST_F(MediaPlayCtrlTest, VideoFramesAreStagedInTheQueuesDataAreaAndDescribed) {
  ASSERT_EQ(player.LoadFile(Write(file)), 1);
  ctrl.SetSpeedCode(3);
  uint8_t* area = ctrl.m_pVBuf[0]->GetDataArea();
  // the opening's frame 0 stands at the start; the next item goes behind it
  const size_t behind = static_cast<size_t>(player.VideoDescriptor().fdata - area) + player.VideoDescriptor().fsize;
  // The offsets below need a small first frame: with it the second item starts below the wrap
  // point of 786,432 and ends above it.
  ASSERT_LT(behind, 1000u);
  std::vector<uint8_t> a(500000, 0xA1), b(300000, 0xB2), c(kVideoStagingItemMax, 0xC3), big(kVideoStagingItemMax + 1);
  // The second item ends at 800,000 or more, so the third goes to 0. That one is of the largest
  // size and itself ends beyond the wrap point, which sends the fourth to 0 as well. The fourth
  // ends at 500,000, so the fifth follows it there.
  struct Step {
    std::vector<uint8_t>* bytes;
    size_t at;  // where it is staged, from the area's start
  };
  // each item goes behind the last unless that ended at or beyond the wrap point (768 KiB)
  const Step steps[] = {{&a, behind}, {&b, behind + 500000}, {&c, 0}, {&a, 0}, {&c, 500000}};
  for (const Step& s : steps) {
    MediaFrame f = Frame(*s.bytes, 9, 3500000000);
    EXPECT_EQ(player.OnVideoFrame(&f), 0);
    const _frame_t& d = player.VideoDescriptor();
    EXPECT_EQ(d.fdata, area + s.at);
    EXPECT_EQ(d.fsize, s.bytes->size());
    EXPECT_EQ(std::memcmp(d.fdata, s.bytes->data(), s.bytes->size()), 0);
    EXPECT_EQ(d.ftype, ft_mjpeg);
    EXPECT_EQ(d.speedCode, 3u);
    EXPECT_EQ(d.time, 1773480600u + 3);  // the start, and the frame's whole seconds
    EXPECT_EQ(d.frameNumber, 9u);
  }
  platform::TraceCapture trace;
  // An oversized frame is dropped with a log line but still returns 0, and the descriptor must go
  // on pointing at the last frame that was staged.
  const uint8_t* before = player.VideoDescriptor().fdata;
  MediaFrame f = Frame(big, 10, 0);
  EXPECT_EQ(player.OnVideoFrame(&f), 0);
  EXPECT_TRUE(trace.Contains("too large to be shown"));
  EXPECT_EQ(player.VideoDescriptor().fdata, before);
  std::vector<uint8_t> h264(100, 1);
  MediaFrame g = Frame(h264, 11, 0, kVideoH264);
  player.OnVideoFrame(&g);
  EXPECT_EQ(player.VideoDescriptor().ftype, ft_h264);
  EXPECT_EQ(player.GetCurrentFrame(), 11u);
}

TEST_F(MediaPlayCtrlTest, FramesCarryTheGpsFixesTheyReach) {
  ASSERT_EQ(player.LoadFile(Write(file)), 1);
  std::vector<uint8_t> bytes(100, 0);
  // Frame 4 lies between the fixes of frames 3 and 5 and carries none, while frame 6, past the
  // last fix, still reports one.
  const uint32_t want[] = {kGpsNone, kGpsNone, kGpsNone, kGpsFix, kGpsNone, kGpsFix, kGpsFix};
  for (uint32_t n = 0; n < 7; ++n) {
    // The timestamp is 0 throughout, so fixes can be matched by frame number alone.
    MediaFrame f = Frame(bytes, n, 0);
    player.OnVideoFrame(&f);
    EXPECT_EQ(player.VideoDescriptor().gpsStatus, want[n]) << n;
  }
  // Frame 6 holds the second fix, 4917, which is 49 degrees 17 minutes or about 49.283.
  EXPECT_NEAR(player.VideoDescriptor().latitude, 49 + 17 / 60.0, 1e-9);
  // a seek to before the first fix: the walk starts again from it
  window.Clear();
  uint32_t frame = 1;
  // The walk through the fixes only goes forward, so after frame 6 the fix of frame 3 can be found
  // again only because this event sets it back.
  player.OnNotify(kPlayerPosition, &frame);
  MediaFrame f = Frame(bytes, 3, 0);
  player.OnVideoFrame(&f);
  EXPECT_EQ(player.VideoDescriptor().gpsStatus, kGpsFix);
  // a seek to the frame shown posts nothing
  window.WaitUntilHandled(5000);
  // Messages of the steps before must have arrived by now, or they would be counted with those of
  // the two seeks below.
  window.Clear();
  frame = 3;
  player.OnNotify(kPlayerPosition, &frame);
  frame = 4;
  player.OnNotify(kPlayerPosition, &frame);
  EXPECT_EQ(Ids(), std::vector<uint32_t>{WM_PLAY_POSITION});
  EXPECT_EQ(window.Messages()[0].lParam, 4);
}

TEST_F(MediaPlayCtrlTest, AudioChunksAreStagedAndHandedToTheRenderer) {
  ASSERT_EQ(player.LoadFile(Write(file)), 1);
  uint8_t* area = ctrl.m_pABuf[0]->GetDataArea();
  std::vector<uint8_t> chunk(100000, 0x11), big(kAudioStagingItemMax + 1, 0);
  // What counts is where an item would start: the third starts at 200,000 and may end at 300,000,
  // but the fourth would start there, past the limit, and so goes to 0.
  const size_t at[] = {0, 100000, 200000, 0};  // back to the start once it would reach 248,808
  for (size_t expected : at) {
    MediaPacket p = Packet(chunk, 2000000000);
    uint32_t queued = 0;
    EXPECT_EQ(player.OnAudioFrame(&p, &queued), 0);
    EXPECT_EQ(player.AudioDescriptor().fdata, area + expected);
  }
  EXPECT_EQ(player.AudioDescriptor().ftype, ft_imaadpcm);
  // An audio descriptor takes the packet's timestamp as it is, where a video descriptor holds the
  // start time plus whole seconds.
  EXPECT_EQ(player.AudioDescriptor().time, 2000000000u);
  EXPECT_TRUE(renderer.IsPlaying());

  uint32_t queued = 0;
  MediaPacket p = Packet(big, 0);
  // An oversized packet is an error here, whereas an oversized frame returns 0.
  EXPECT_EQ(player.OnAudioFrame(&p, &queued), -1);
  p = Packet(chunk, 0);
  p.format.code = 0;  // the format tag
  EXPECT_EQ(player.OnAudioFrame(&p, &queued), -1);
  // The format tag is still 0 from the case above, so the result of 0 shows that missing data is
  // looked at before the tag.
  p.data = nullptr;  // at other speeds the core hands packets on without their data
  EXPECT_EQ(player.OnAudioFrame(&p, &queued), 0);
}

TEST_F(MediaPlayCtrlTest, EventMarksArePostedOneAFrameAsCopies) {
  ASSERT_EQ(player.LoadFile(Write(file)), 1);
  std::vector<uint8_t> chunk(1000, 0), frame(100, 0);
  uint32_t queued = 0;
  // Both packets share one block buffer, so the second text overwrites the first. "first mark" can
  // come back later only if the player copied it when the packet arrived.
  for (const char* text : {"first mark", "second mark"}) {
    MediaPacket p = Packet(chunk, 1000000000, text);
    player.OnAudioFrame(&p, &queued);
  }
  window.WaitUntilHandled(5000);
  window.Clear();
  // The frames stand at 0.9, 1.0, 1.1 and 1.2 seconds around the marks' 1.0. With one mark to a
  // frame, two marks need two frames.
  for (uint32_t n = 9; n < 13; ++n) {
    MediaFrame f = Frame(frame, n, n * 100000000ll);
    player.OnVideoFrame(&f);
  }
  userBlock.assign(userBlock.size(), 0);  // the packet's bytes go: the posted copies stay
  window.WaitUntilHandled(5000);
  std::vector<std::string> marks;
  std::vector<uint32_t> frames;
  for (const platform::Message& m : window.Messages()) {
    // Frames may post other messages as well, so only the marks are gathered.
    if (m.id != WM_EVENT_MARK) continue;
    const auto* block = m.Payload<std::vector<uint8_t>>();
    ASSERT_NE(block, nullptr);
    marks.emplace_back(block->begin(), block->end());
  }
  EXPECT_EQ(marks, (std::vector<std::string>{"first mark", "second mark"}));
  // marks left at a pause are forgotten
  MediaPacket p = Packet(chunk, 0, "late");
  // This mark is stamped 0 and the frame below 2 seconds, so it would be due at once if the pause
  // had not dropped it.
  player.OnAudioFrame(&p, &queued);
  player.OnNotify(kPlayerPaused, nullptr);
  window.Clear();
  MediaFrame f = Frame(frame, 13, 2000000000);
  player.OnVideoFrame(&f);
  window.WaitUntilHandled(5000);
  for (const platform::Message& m : window.Messages()) EXPECT_NE(m.id, WM_EVENT_MARK);
}

TEST_F(MediaPlayCtrlTest, EventsBecomeMessages) {
  ASSERT_EQ(player.LoadFile(Write(file)), 1);
  std::vector<uint8_t> chunk(1000, 0);
  uint32_t queued = 0;
  MediaPacket p = Packet(chunk, 0);
  // Sound has to be running first, or the stop at the other speed could not be told from silence.
  player.OnAudioFrame(&p, &queued);
  ASSERT_TRUE(renderer.IsPlaying());
  window.WaitUntilHandled(5000);
  window.Clear();

  int32_t speed = kSpeedNormal;
  player.OnNotify(kPlayerSpeed, &speed);
  EXPECT_TRUE(renderer.IsPlaying());
  // Any change away from normal speed is expected to stop the sound, while the report of normal
  // speed above leaves it running.
  speed = 2;
  player.OnNotify(kPlayerSpeed, &speed);
  EXPECT_FALSE(renderer.IsPlaying());
  uint32_t index = 3;
  player.OnNotify(kPlayerListIndex, &index);
  player.OnNotify(kPlayerClosed, nullptr);  // samples were held: their size goes to 0
  player.OnNotify(kPlayerEnd, nullptr);
  player.OnNotify(kPlayerStarted, nullptr);
  player.OnNotify(kPlayerNext, nullptr);
  // Of the events sent, the list index, the close and the end each give one message, in that
  // order. The speed, started and next events post none.
  EXPECT_EQ(Ids(), (std::vector<uint32_t>{WM_PLAY_NEXT, WM_GSENSOR_INFO, WM_PLAYER_END}));
  const auto messages = window.Messages();
  EXPECT_EQ(messages[0].lParam, 3);
  EXPECT_EQ(messages[1].Payload<GSENSOR_INFO>()->byteSize, 0u);
}

TEST_F(MediaPlayCtrlTest, SourceTypes) {
  ASSERT_EQ(player.LoadFile(Write(file)), 1);
  // Changing the source empties the list and closes the recording, so nothing of the old source
  // can go on playing.
  player.SetSourceType(2);
  EXPECT_EQ(player.GetSourceType(), 2);
  EXPECT_TRUE(player.GetFileInfoList()->empty());
  EXPECT_FALSE(player.IsOpen());
  // A type of 3 is not kept as given: the player falls back to 1.
  player.SetSourceType(3);
  EXPECT_EQ(player.GetSourceType(), 1);
}

TEST_F(MediaPlayCtrlTest, WithoutAControllerNoSideDataIsLoadedOrPosted) {
  // Side data goes to the controller's window, so without a controller its loading fails or comes
  // back empty, but the recording itself must still open.
  HookPlayer alone(nullptr, &renderer);
  EXPECT_EQ(alone.LoadGSensorData(), -1);
  EXPECT_TRUE(alone.GetGPSData(0, 1).empty());
  EXPECT_EQ(alone.LoadFile(Write(file)), 1);
  EXPECT_TRUE(alone.IsOpen());
}
