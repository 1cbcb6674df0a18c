// The frames of saved files, one class each, on card images: field frames doubled in height with the
// date stamp, one camera cut out of two-camera frames, every other frame copied; and the audio that
// goes with them. Every file must be one that ffprobe and ffmpeg read without complaint.
#include <gtest/gtest.h>

#include <cstring>

#include "SaveFixtures.h"
#include "engine/audio/ConvertADPCM.h"
#include "engine/jobs/save/SaveAudio.h"
#include "engine/jobs/save/SaveFrameCoder.h"
#include "fixtures/ImaAdpcm.h"
#include "fixtures/MjpegFrame.h"

using savetest::CardSaveHost;
using savetest::Recording;
using savetest::SavedFile;
using savetest::SaveOnCard;

namespace {

using Image = jpegtest::RgbImage;

// The part of a picture at x, y of width x height.
Image Region(const Image& in, int x0, int y0, int width, int height) {
  Image out{width, height, std::vector<uint8_t>(size_t(width) * height * 3)};
  for (int y = 0; y < height; ++y) std::memcpy(&out.rgb[size_t(y) * width * 3], in.At(x0, y0 + y), size_t(width) * 3);
  return out;
}

Image Columns(const Image& in, int x0, int width) { return Region(in, x0, 0, width, in.height); }

// Each row of a picture twice: the recorded field frame at the saved height, without any stamp.
Image DoubledRows(const Image& field) {
  Image out{field.width, 2 * field.height, std::vector<uint8_t>(field.rgb.size() * 2)};
  const size_t row = size_t(field.width) * 3;
  for (int y = 0; y < out.height; ++y) std::memcpy(&out.rgb[size_t(y) * row], &field.rgb[size_t(y / 2) * row], row);
  return out;
}

class SaveFramesTest : public SaveOnCard {
 protected:
  void ExpectDoubledAndStamped(int width, int height, const std::vector<int>& stampXs);
};

// One field recording saved; its first frame against the recorded one, each row twice and unstamped.
// stampXs: where the stamps begin, in columns of the frame.
void SaveFramesTest::ExpectDoubledAndStamped(int width, int height, const std::vector<int>& stampXs) {
  CardSaveHost host(1);
  const std::string path = Out("field");
  ASSERT_TRUE(SaveGroups(host, {{path, 0, 1}}));
  SavedFile saved(path + ".avi");
  ASSERT_TRUE(saved.opened);
  EXPECT_EQ(savetest::ToolComplaints(saved.path), "");
  EXPECT_EQ(savetest::ProbedVideo(saved.path, "width,height,nb_frames"),
            std::to_string(width) + "," + std::to_string(2 * height) + ",10");
  EXPECT_EQ(saved.Entries(kIdVideoDb).size(), 10u);

  const Image plain = DoubledRows(jpegtest::DecodeRgb(RecordedChunk(0, 0)));
  const Image got = saved.Frame(0);
  ASSERT_EQ(got.width, width);
  ASSERT_EQ(got.height, 2 * height);
  // the stamp's 16 rows begin 17 rows above the field frame's bottom: twice that in the saved frame
  const int stampTop = 2 * (height - 17);
  EXPECT_LT(jpegtest::MeanDifference(Region(got, 0, 0, width, stampTop - 8), Region(plain, 0, 0, width, stampTop - 8)), 2.0);
  for (int x : stampXs)
    EXPECT_GT(jpegtest::MeanDifference(Region(got, x, stampTop, 150, 32), Region(plain, x, stampTop, 150, 32)), 20.0) << x;
  // beside the stamps the rows are the recorded ones
  EXPECT_LT(jpegtest::MeanDifference(Region(got, 0, stampTop, 400, 32), Region(plain, 0, stampTop, 400, 32)), 2.0);
}

TEST_F(SaveFramesTest, NarrowFieldFramesGetOneStampAndTwiceTheirHeight) {
  Build({Recording(720, 240)});
  ExpectDoubledAndStamped(720, 240, {420});
}

TEST_F(SaveFramesTest, WideFieldFramesGetAStampOnEachCameraPicture) {
  Build({Recording(1440, 288)});
  ExpectDoubledAndStamped(1440, 288, {420, 1140});
}

TEST_F(SaveFramesTest, TheStampCountsTheFilesFramesFromItsFirstRecordingsStart) {
  fixtures::CardRecordingSpec first = Recording(720, 240);
  first.repeatedFrames = {3};
  Build({first, Recording(720, 240)});
  CardSaveHost host(2);
  ASSERT_TRUE(SaveGroups(host, {{Out("two"), 0, 2}}));
  SavedFile saved(Out("two.avi"));
  const std::vector<uint32_t> video = saved.Entries(kIdVideoDb);
  ASSERT_EQ(video.size(), 20u);
  // The frame written for a recorded chunk with a given text: the coder is deterministic, so the
  // saved frame equals it byte for byte when the job stamped that text.
  auto recoded = [&](int slot, uint32_t entry, const char* text) {
    SaveFrameCoder coder;
    EXPECT_TRUE(coder.Open(SaveFrameClass::FieldFrame, 720, 240, kSaveWholeFrame));
    std::vector<uint8_t> chunk = RecordedChunk(slot, entry), out(kSaveEncodedFrameMax);
    const int n = coder.Recode(chunk.data(), uint32_t(chunk.size()), text, 1, out.data(), int(out.size()));
    out.resize(n < 0 ? 0 : (size_t(n) + 3) & ~size_t(3));
    return out;
  };
  // the second recording's frames 4 and 5 are the file's 14 and 15 (the repeated frame counts): the
  // stamp takes the first recording's start, 09:00:00, and five frames a second
  EXPECT_EQ(saved.Chunk(video[14]), recoded(1, 4, "2026/03/14  09:00:02"));
  EXPECT_EQ(saved.Chunk(video[15]), recoded(1, 6, "2026/03/14  09:00:03"));
  EXPECT_NE(saved.Chunk(video[15]), recoded(1, 6, "2026/03/14  09:01:01"));
}

TEST_F(SaveFramesTest, OneCameraOfTwoIsCutOutOrTheWholeFrameCopied) {
  Build({Recording(1280, 480)});
  const Image recorded = jpegtest::DecodeRgb(RecordedChunk(0, 0));
  struct Case {
    uint32_t option;
    int left;  // of the camera picture in the recorded frame
  };
  for (const Case c : {Case{1, 0}, Case{2, 640}}) {
    SCOPED_TRACE("option " + std::to_string(c.option));
    CardSaveHost host(1, c.option);
    const std::string path = Out("cut" + std::to_string(c.option));
    ASSERT_TRUE(SaveGroups(host, {{path, 0, 1}}));
    SavedFile saved(path + ".avi");
    EXPECT_EQ(savetest::ToolComplaints(saved.path), "");
    EXPECT_EQ(savetest::ProbedVideo(saved.path, "width,height,nb_frames"), "640,480,10");
    const Image got = saved.Frame(0);
    ASSERT_EQ(got.width, 640);
    EXPECT_LT(jpegtest::MeanDifference(got, Columns(recorded, c.left, 640)), 1.5);
    // the other camera's picture differs from it (the pattern runs across the frame)
    EXPECT_GT(jpegtest::MeanDifference(got, Columns(recorded, 640 - c.left, 640)), 20.0);
    // the file's first frame begins with the recorder's JFIF header and is still whole
    const std::vector<uint8_t> first = saved.Chunk(saved.Entries(kIdVideoDb)[0]);
    ASSERT_GE(first.size(), sizeof kSavedJfifHeader);
    EXPECT_EQ(std::memcmp(first.data(), kSavedJfifHeader, sizeof kSavedJfifHeader), 0);
    EXPECT_FALSE(jpegtest::WalkSegments(first).empty());
  }
  CardSaveHost host(1, kSaveWholeFrame);
  ASSERT_TRUE(SaveGroups(host, {{Out("whole"), 0, 1}}));
  SavedFile saved(Out("whole.avi"));
  EXPECT_EQ(savetest::ProbedVideo(saved.path, "width,height"), "1280,480");
  EXPECT_EQ(saved.Chunk(saved.Entries(kIdVideoDb)[0]).size() & 3, 0u);  // copied, padded to whole words
}

TEST_F(SaveFramesTest, OtherFramesAreCopiedAsRecordedAndTheSoundBecomesPcm) {
  fixtures::CardRecordingSpec r = Recording(640, 480, 3);
  r.shortAudioSeconds = {1};
  r.userData = true;
  Build({r});
  CardSaveHost host(1);
  ASSERT_TRUE(SaveGroups(host, {{Out("copy"), 0, 1}}));
  SavedFile saved(Out("copy.avi"));
  EXPECT_EQ(savetest::ToolComplaints(saved.path), "");
  // one audio stream of 16-bit mono PCM at the recorder's rate
  EXPECT_EQ(jpegtest::RunCommand("ffprobe -v error -select_streams a:0 -show_entries stream=codec_name,sample_rate,channels "
                                 "-of csv=p=0 '" + saved.path + "'"),
            "pcm_s16le,16160,1\n");

  // the recording's index: per second five frames, then the audio chunk
  const std::vector<uint32_t> video = saved.Entries(kIdVideoDb);
  ASSERT_EQ(video.size(), 15u);
  for (uint32_t k = 0; k < 15; ++k) {
    const uint32_t entry = k + k / 5;  // the recorded entries: five frames, one audio chunk
    std::vector<uint8_t> recorded = RecordedChunk(0, entry);
    const std::vector<uint8_t> got = saved.Chunk(video[k]);
    ASSERT_EQ(got.size(), (recorded.size() + 3) & ~size_t(3)) << k;
    EXPECT_TRUE(std::equal(recorded.begin(), recorded.end(), got.begin())) << k;
    EXPECT_TRUE(std::all_of(got.begin() + recorded.size(), got.end(), [](uint8_t b) { return b == 0; })) << k;
  }

  const std::vector<uint32_t> audio = saved.Entries(kIdAudio);
  ASSERT_EQ(audio.size(), 3u);
  fixtures::AdpcmEncoder encoder;
  for (int s = 0; s < 3; ++s) {
    const std::vector<uint8_t> adpcm = fixtures::MakeAdpcmSecond(s, encoder);
    const std::vector<uint8_t> got = saved.Chunk(audio[s]);
    ASSERT_EQ(got.size(), kSavedAudioChunkBytes) << s;
    if (s == 1) {
      // the chunk of 4096 bytes holds no whole second: silence
      EXPECT_TRUE(std::all_of(got.begin(), got.end(), [](uint8_t b) { return b == 0; }));
      continue;
    }
    std::vector<uint8_t> pcm(kSavedAudioChunkBytes);
    ConvertADPCM(adpcm.data(), uint32_t(adpcm.size()), pcm.data(), uint32_t(pcm.size()), 256, true, false);
    EXPECT_EQ(got, pcm) << s;
  }
  // the user blocks behind the recorded chunks go along, as the player reads them
  uint8_t *index = nullptr, *data = nullptr;
  uint32_t indexSize = 0, dataSize = 0;
  ASSERT_EQ(saved.reader.ReadUserData(&index, &indexSize, &data, &dataSize), 0);
  ASSERT_EQ(indexSize, 3 * 12u);
  std::string payloads(reinterpret_cast<char*>(data), dataSize);
  std::free(index);
  std::free(data);
  std::string expected;
  for (const auto& block : infos[0].userBlocks) expected.append(block.begin(), block.end());
  EXPECT_EQ(payloads, expected);
}

TEST_F(SaveFramesTest, RepeatedFramesStandInTheIndexAndInEveryCount) {
  fixtures::CardRecordingSpec r = Recording(720, 240, 2);
  r.repeatedFrames = {3, 7};
  Build({r});
  CardSaveHost host(1);
  ASSERT_TRUE(SaveGroups(host, {{Out("dummy"), 0, 1}}));
  SavedFile saved(Out("dummy.avi"));
  EXPECT_EQ(savetest::ToolComplaints(saved.path), "");
  // ten frames, two of them the frame before once more: no data of their own
  EXPECT_EQ(savetest::ProbedVideo(saved.path, "nb_frames"), "10");
  const std::vector<uint32_t> video = saved.Entries(kIdVideoDb);
  ASSERT_EQ(video.size(), 10u);
  EXPECT_EQ(saved.Ctx().index[video[3]].offset, saved.Ctx().index[video[2]].offset);
  EXPECT_EQ(saved.Ctx().index[video[7]].offset, saved.Ctx().index[video[6]].offset);
  EXPECT_NE(saved.Ctx().index[video[4]].offset, saved.Ctx().index[video[3]].offset);
  EXPECT_EQ(saved.Ctx().totalFrames, 10u);
  const std::vector<uint8_t> header = saved.TopData(savetest::OwnerHeaderId());
  ASSERT_EQ(header.size(), 72u);
  EXPECT_EQ(header[32], 10);
}

}  // namespace
