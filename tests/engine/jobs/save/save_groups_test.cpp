// Groups of recordings saved into files of up to 14 recordings: names, the side data gathered over
// a file's recordings with their frame numbers counted from its start, the recorder header behind it,
// recordings that are passed over, a stop request, a file that cannot be written, and recordings of
// another size than the file's first.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include "SaveFixtures.h"
#include "engine/jobs/save/SaveFileName.h"
#include "fixtures/Bytes.h"
#include "platform/LittleEndian.h"
#include "storage/cardwriter/UiServices.h"
#include "storage/recorder/PZAviHeader.h"

using savetest::CardSaveHost;
using savetest::FileSizeLimit;
using savetest::Recording;
using savetest::SavedFile;
using savetest::SaveOnCard;

namespace {

class SaveGroupsTest : public SaveOnCard {
 protected:
  // n small recordings of two seconds at two frames a second: copied frames, quick to make.
  static std::vector<fixtures::CardRecordingSpec> Small(int n, bool qiff = true) {
    std::vector<fixtures::CardRecordingSpec> r(static_cast<size_t>(n), Recording(160, 120, 2, 2));
    for (auto& one : r) one.qiff = qiff;
    return r;
  }

  // The u16 frame numbers at the start of each record of step bytes (big-endian for image quality).
  static std::vector<int> Frames(const std::vector<uint8_t>& data, size_t step, bool bigEndian = false) {
    std::vector<int> out;
    for (size_t at = 0; at + step <= data.size(); at += step)
      out.push_back(bigEndian ? data[at] << 8 | data[at + 1] : data[at] | data[at + 1] << 8);
    return out;
  }

  // The header the card codec builds for the recording in slot.
  std::vector<uint8_t> CardHeader(int slot) {
    PZCardAVICodec codec;
    char name[32];
    std::snprintf(name, sizeof name, "PICT%04dAVI", slot + 1);
    std::vector<uint8_t> out;
    uint32_t size = 0;
    if (codec.Open(name, true) == 0)
      if (uint8_t* h = codec.ReadHeaderData(&size)) {
        out.assign(h, h + size);
        codec.FreeData(h);
      }
    return out;
  }
};

TEST(SaveFileNameTest, AGroupThatFitsOneFileHasNoPartNumber) {
  EXPECT_EQ(SavedFileName("/out/G2026-03-14-09-00-00", 1, 0), "/out/G2026-03-14-09-00-00.avi");
  EXPECT_EQ(SavedFileName("/out/G", 14, 0), "/out/G.avi");
  EXPECT_EQ(SavedFileName("/out/G", 15, 0), "/out/G-0.avi");
  EXPECT_EQ(SavedFileName("/out/G", 30, 2), "/out/G-2.avi");
}

TEST_F(SaveGroupsTest, FifteenRecordingsMakeTwoFilesEachWithItsSideDataAndHeader) {
  Build(Small(15));
  CardSaveHost host(15);
  ASSERT_TRUE(SaveGroups(host, {{Out("G"), 0, 15}}));
  EXPECT_FALSE(std::filesystem::exists(Out("G.avi")));
  SavedFile first(Out("G-0.avi")), second(Out("G-1.avi"));
  ASSERT_TRUE(first.opened && second.opened);
  EXPECT_EQ(savetest::ToolComplaints(first.path), "");
  EXPECT_EQ(savetest::ToolComplaints(second.path), "");
  EXPECT_EQ(savetest::ProbedVideo(first.path, "nb_frames"), "56");  // 14 recordings of 4 frames
  EXPECT_EQ(savetest::ProbedVideo(second.path, "nb_frames"), "4");
  EXPECT_EQ(first.Entries(kIdAudio).size(), 28u);
  // one progress message a saved second
  EXPECT_EQ(host.progress, 30);
  EXPECT_EQ(host.events.front(), "started");
  EXPECT_EQ(host.events.back(), "finished");

  // behind the movie data: the side data, then the header under the owner's id
  EXPECT_EQ(first.TopIds(),
            (std::vector<std::string>{"RIFF", "gps1", "gsrh", "gsr1", "iqdh", "iqd1", savetest::OwnerHeaderId()}));
  // frame numbers count from the file's start: recording k's records are raised by its 4k frames
  std::vector<int> gps, samples;
  for (int k = 0; k < 14; ++k) {
    for (int s = 0; s < 2; ++s) gps.push_back(4 * k + 2 * s);
    for (int f = 0; f < 4; ++f) samples.push_back(4 * k + f);
  }
  EXPECT_EQ(Frames(first.TopData("gps1"), 32), gps);
  EXPECT_EQ(Frames(first.TopData("gsr1"), 8), samples);
  EXPECT_EQ(Frames(first.TopData("iqd1"), 24, true), samples);
  EXPECT_EQ(Frames(second.TopData("gsr1"), 8), (std::vector<int>{0, 1, 2, 3}));
  const std::vector<uint8_t> gsrh = first.TopData("gsrh");
  ASSERT_EQ(gsrh.size(), 7u);
  EXPECT_EQ(platform::Le32(gsrh.data()), 8u * 56);
  EXPECT_EQ(std::vector<uint8_t>(gsrh.begin() + 4, gsrh.end()), (std::vector<uint8_t>{0, 0, 0}));  // unscaled
  EXPECT_EQ(first.TopData("iqdh"), std::vector<uint8_t>(12, 0));

  // the header: "0500", the first recording's fields with no directory slot, the file's frames
  const std::vector<uint8_t> header = first.TopData(savetest::OwnerHeaderId());
  const std::vector<uint8_t> recorded = CardHeader(0);
  ASSERT_EQ(header.size(), 72u);
  ASSERT_EQ(recorded.size(), 72u);
  EXPECT_EQ(std::string(header.begin(), header.begin() + 4), "0500");
  std::vector<uint8_t> expected(recorded.begin(), recorded.begin() + 44);
  expected[16] = 0;
  platform::Put32(expected.data() + 32, 56);
  expected.resize(72, 0);
  EXPECT_EQ(header, expected);
  EXPECT_EQ(platform::Le32(header.data() + 36), kOwnerId);
  const std::vector<uint8_t> secondHeader = second.TopData(savetest::OwnerHeaderId());
  ASSERT_EQ(secondHeader.size(), 72u);
  EXPECT_EQ(platform::Le32(secondHeader.data() + 32), 4u);
  // read back as the program reads a saved file
  uint32_t size = 0;
  uint8_t* read = first.reader.ReadHeaderData(&size);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(size, 72u);
  first.reader.FreeData(read);
}

TEST_F(SaveGroupsTest, RecordingsThatBeginPlainGetThePlainHeaderId) {
  Build(Small(2, false));
  CardSaveHost host(2);
  ASSERT_TRUE(SaveGroups(host, {{Out("plain"), 0, 2}}));
  SavedFile saved(Out("plain.avi"));
  EXPECT_EQ(saved.TopIds().back(), "pzh1");
  EXPECT_EQ(savetest::ProbedVideo(saved.path, "nb_frames"), "8");
}

TEST_F(SaveGroupsTest, RecordingsWithoutIndexOrFrameRateAreSkippedAndUncounted) {
  std::vector<fixtures::CardRecordingSpec> r = Small(5);
  r[0].index = false;
  r[1].index = false;
  Build(r);
  // slot 3's frames-per-second byte says 0: no time could be given to its frames
  fixtures::WriteAt(image, layout.SlotAddr(3) + 132, std::vector<uint8_t>{0});
  CardSaveHost host(6);  // list entry 5 does not open
  ASSERT_TRUE(SaveGroups(host, {{Out("skip"), 0, 6}, {Out("none"), 0, 2}, {Out("zero"), 3, 1}}));
  SavedFile skip(Out("skip.avi"));
  EXPECT_EQ(savetest::ToolComplaints(skip.path), "");
  EXPECT_EQ(savetest::ProbedVideo(skip.path, "nb_frames"), "8");  // slots 2 and 4
  // the file was opened at the first recording that opened: its header and the side data of all that
  // were read stand behind it, the skipped recordings' frames counted in nothing
  const std::vector<uint8_t> header = skip.TopData(savetest::OwnerHeaderId());
  ASSERT_EQ(header.size(), 72u);
  EXPECT_EQ(header[18 + 4], 0);  // the start minute of slot 0
  EXPECT_EQ(platform::Le32(header.data() + 32), 8u);

  // a group of recordings without index still gets its file, with no frames
  SavedFile none(Out("none.avi"));
  // ffprobe reads its headers; there is nothing for ffmpeg to decode
  EXPECT_EQ(jpegtest::RunCommand("ffprobe -v error -show_streams '" + none.path + "' 2>&1 >/dev/null"), "");
  ASSERT_TRUE(none.opened);
  EXPECT_EQ(none.Ctx().totalFrames, 0u);
  EXPECT_EQ(none.Entries(kIdVideoDb).size(), 0u);
  EXPECT_NE(none.Find("gps1"), nullptr);
  // no recording got as far as its owner: the plain header id
  const std::vector<uint8_t> noneHeader = none.TopData("pzh1");
  ASSERT_EQ(noneHeader.size(), 72u);
  EXPECT_EQ(platform::Le32(noneHeader.data() + 32), 0u);
  // a group whose only recording has no frame rate opens no file
  EXPECT_FALSE(std::filesystem::exists(Out("zero.avi")));
  EXPECT_EQ(host.events.back(), "finished");
}

TEST_F(SaveGroupsTest, AStopEndsTheJobWithinOneChunkAndClosesTheFileWhole) {
  Build(Small(16));
  CardSaveHost host(16);
  // the stop comes with the 29th audio chunk: the first of the second file's first recording
  host.onPost = [&](uint32_t message) {
    if (message == WM_JOB_PROGRESS && host.progress == 29) host.stop = true;
  };
  ASSERT_TRUE(SaveGroups(host, {{Out("stop"), 0, 16}, {Out("never"), 0, 1}}));
  EXPECT_EQ(host.progress, 29);
  EXPECT_EQ(host.events.back(), "finished");
  EXPECT_EQ(std::count(host.events.begin(), host.events.end(), "finished"), 1);
  SavedFile first(Out("stop-0.avi")), second(Out("stop-1.avi"));
  EXPECT_EQ(savetest::ProbedVideo(first.path, "nb_frames"), "56");
  // the second file ends with the chunk in hand, closed as any other: index, side data, header
  EXPECT_EQ(savetest::ToolComplaints(second.path), "");
  EXPECT_EQ(savetest::ProbedVideo(second.path, "nb_frames"), "2");
  EXPECT_EQ(second.Entries(kIdAudio).size(), 1u);
  EXPECT_NE(second.Find("gsr1"), nullptr);
  const std::vector<uint8_t> secondHeader = second.TopData(savetest::OwnerHeaderId());
  ASSERT_EQ(secondHeader.size(), 72u);
  EXPECT_EQ(platform::Le32(secondHeader.data() + 32), 2u);
  EXPECT_FALSE(std::filesystem::exists(Out("stop-2.avi")));
  EXPECT_FALSE(std::filesystem::exists(Out("never.avi")));
}

// The main window stops the job when the card is pulled, and that stop may be seen before any read
// has failed: the file it ends lacks the rest of its recordings and must not be closed as if whole.
TEST_F(SaveGroupsTest, AStopThatCameWithThePulledCardRemovesTheFileBeingWritten) {
  Build(Small(16));
  CardSaveHost host(16);
  host.onPost = [&](uint32_t message) {
    if (message != WM_JOB_PROGRESS || host.progress != 29) return;
    host.lost = true;
    host.stop = true;
  };
  EXPECT_FALSE(SaveGroups(host, {{Out("stop"), 0, 16}, {Out("never"), 0, 1}}));
  EXPECT_EQ(host.progress, 29);
  EXPECT_EQ(std::count(host.events.begin(), host.events.end(), "finished"), 0);
  // the file closed before stays complete
  EXPECT_EQ(savetest::ToolComplaints(Out("stop-0.avi")), "");
  EXPECT_EQ(savetest::ProbedVideo(Out("stop-0.avi"), "nb_frames"), "56");
  EXPECT_FALSE(std::filesystem::exists(Out("stop-1.avi")));
  EXPECT_FALSE(std::filesystem::exists(Out("never.avi")));
}

TEST_F(SaveGroupsTest, AStopWhileFramesAreBeingEncodedEndsTheFileWithTheChunkWrittenLast) {
  Build({Recording(720, 240), Recording(720, 240)});
  CardSaveHost host(2);
  // the stop comes with the second audio chunk; the frames read behind it are still being encoded
  host.onPost = [&](uint32_t message) {
    if (message == WM_JOB_PROGRESS && host.progress == 2) host.stop = true;
  };
  ASSERT_TRUE(SaveGroups(host, {{Out("field"), 0, 2}}));
  EXPECT_EQ(host.events.back(), "finished");
  SavedFile saved(Out("field.avi"));
  EXPECT_EQ(savetest::ToolComplaints(saved.path), "");
  EXPECT_EQ(saved.Entries(kIdVideoDb).size(), 10u);
  EXPECT_EQ(saved.Entries(kIdAudio).size(), 2u);
  EXPECT_EQ(saved.Ctx().index.back().id, kIdAudio);
  const std::vector<uint8_t> header = saved.TopData(savetest::OwnerHeaderId());
  ASSERT_EQ(header.size(), 72u);
  EXPECT_EQ(platform::Le32(header.data() + 32), 10u);
  EXPECT_EQ(savetest::ProbedVideo(saved.path, "nb_frames"), "10");
}

TEST_F(SaveGroupsTest, AFrameThatCannotBeEncodedAgainGivesTheJobUp) {
  Build({Recording(720, 240), Recording(720, 240)});
  // frame 3 of the first recording holds no JPEG any more
  {
    PZCardAVICodec codec;
    ASSERT_EQ(codec.Open("PICT0001AVI", true), 0);
    const AviIndexEntry entry = codec.GetReadCtx()->index.at(3);
    fixtures::WriteAt(image, layout.SlotAddr(0) + 508 + entry.offset + 8, std::vector<uint8_t>(entry.size, 0));
  }
  CardSaveHost host(2);
  std::vector<std::string> saved;
  EXPECT_FALSE(SaveGroups(host, {{Out("broken"), 0, 2}, {Out("next"), 1, 1}}, &saved));
  // no end message and no box: the frame tells nothing about the disk
  EXPECT_EQ(host.events, (savetest::Events{"started"}));
  EXPECT_TRUE(saved.empty());
  EXPECT_FALSE(std::filesystem::exists(Out("next.avi")));
  // the file keeps what was written before, without index or side data
  SavedFile broken(Out("broken.avi"));
  EXPECT_EQ(broken.Find("gps1"), nullptr);
}

TEST_F(SaveGroupsTest, AFileThatCannotBeWrittenEndsTheJobAfterTheUserIsTold) {
  Build({Recording(640, 480, 3)});
  SetLangStringProvider([](uint32_t id) { return id == 353 ? std::string("Make sure the disk capacity is adequate !!") : ""; });
  CardSaveHost host(1);
  std::vector<std::string> saved;
  {
    FileSizeLimit limit(64 * 1024);
    EXPECT_FALSE(SaveGroups(host, {{Out("full"), 0, 1}, {Out("next"), 0, 1}}, &saved));
  }
  SetLangStringProvider(nullptr);
  // the box comes before the message that ends the job, and nothing follows them
  ASSERT_GE(host.events.size(), 3u);
  EXPECT_EQ(host.events[host.events.size() - 2], "box: Make sure the disk capacity is adequate !!");
  EXPECT_EQ(host.events.back(), "finished");
  EXPECT_EQ(std::count(host.events.begin(), host.events.end(), "finished"), 1);
  EXPECT_TRUE(saved.empty());
  EXPECT_FALSE(std::filesystem::exists(Out("next.avi")));
  // the file that met the full disk keeps its frames, but neither index nor side data: nothing takes
  // it for a whole recording
  SavedFile full(Out("full.avi"));
  EXPECT_EQ(full.Find("idx1"), nullptr);
  EXPECT_EQ(full.Find("gps1"), nullptr);
}

TEST_F(SaveGroupsTest, AChunkThatWasNotWrittenFailsTheFileEvenWhenAStopCameWithIt) {
  Build({Recording(160, 120, 2, 2)});
  CardSaveHost probe(1);
  ASSERT_TRUE(SaveGroups(probe, {{Out("probe"), 0, 1}}));
  SavedFile whole(Out("probe.avi"));
  // the first audio chunk's data begins here: its header fits, its data does not
  const AviIndexEntry& audio = whole.Ctx().index.at(whole.Entries(kIdAudio).at(0));
  const uint64_t at = whole.Ctx().movie.at(0).start - 4 + audio.offset + 8;
  // the disk has room again right after the failed chunk, when the stop comes
  std::optional<FileSizeLimit> limit(std::in_place, at + 100);
  CardSaveHost host(1);
  host.onPost = [&](uint32_t message) {
    if (message != WM_JOB_PROGRESS) return;
    limit.reset();
    host.stop = true;
  };
  std::vector<std::string> saved;
  EXPECT_FALSE(SaveGroups(host, {{Out("stopped"), 0, 1}}, &saved));
  EXPECT_EQ(host.events, (savetest::Events{"started", "progress", "box: ", "finished"}));
  EXPECT_TRUE(saved.empty());
}

TEST_F(SaveGroupsTest, AFileClosedShortOfItsSideDataIsNoSavedFile) {
  // the movie data fits; the chunks behind it do not
  Build({Recording(160, 120, 1, 2)});
  CardSaveHost probe(1);
  ASSERT_TRUE(SaveGroups(probe, {{Out("probe"), 0, 1}}));
  SavedFile whole(Out("probe.avi"));
  const SavedFile::TopChunk* gps = whole.Find("gps1");
  ASSERT_NE(gps, nullptr);
  SetLangStringProvider([](uint32_t id) { return id == 353 ? std::string("capacity") : ""; });
  CardSaveHost host(1);
  std::vector<std::string> saved;
  {
    FileSizeLimit limit(gps->offset + 4);
    EXPECT_FALSE(SaveGroups(host, {{Out("short"), 0, 1}}, &saved));
  }
  SetLangStringProvider(nullptr);
  EXPECT_EQ(host.events, (savetest::Events{"started", "progress", "box: capacity", "finished"}));
  EXPECT_TRUE(saved.empty());
  // its index was written whole before the side data ran out of room: it would pass for a saved
  // file, so it is gone
  EXPECT_FALSE(std::filesystem::exists(Out("short.avi")));
}

TEST_F(SaveGroupsTest, LaterRecordingsOfAnotherSizeTakeTheFirstRecordingsClass) {
  Build({Recording(720, 240), Recording(1440, 288), Recording(640, 480), Recording(1280, 480), Recording(640, 480),
         Recording(1440, 288), Recording(720, 240)});
  struct Case {
    const char* name;
    uint32_t first, count, option;
    int width, height;
  };
  const Case cases[] = {
      {"field", 0, 3, kSaveWholeFrame, 720, 480},
      {"cut", 3, 2, kSaveRightCamera, 640, 480},
      {"wide", 5, 2, kSaveWholeFrame, 1440, 576},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CardSaveHost host(7, c.option);
    ASSERT_TRUE(SaveGroups(host, {{Out(c.name), c.first, int32_t(c.count)}}));
    SavedFile saved(Out(std::string(c.name) + ".avi"));
    EXPECT_EQ(savetest::ToolComplaints(saved.path), "");
    const size_t frames = saved.Entries(kIdVideoDb).size();
    ASSERT_EQ(frames, 10u * c.count);
    for (size_t k = 0; k < frames; k += 5) {
      const jpegtest::RgbImage frame = saved.Frame(k);
      EXPECT_EQ(frame.width, c.width) << k;
      EXPECT_EQ(frame.height, c.height) << k;
    }
  }
}

}  // namespace
