// Repair and the KML exports through the flat interface, with the real recording player on a card
// image, as the main window drives them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/ctrl/EngineMessages.h"
#include "engine/ctrl/PZCtrl.h"
#include "engine/jobs/FakeJobSource.h"
#include "engine/jobs/kml/GpsLogFile.h"
#include "engine/jobs/kml/KmlChecks.h"
#include "engine/pz/PZ.h"
#include "engine/jobs/PZJobRun.h"
#include "engine/pz/PlaybackRig.h"
#include "fixtures/CardImageBuilder.h"
#include "fixtures/SparseImage.h"
#include "fixtures/TempDir.h"
#include "platform/VolumePath.h"

namespace {

// Slot 0 a recording the recorder closed, slot 1 one it did not, slot 2 the GPS log.
class PZRepairKmlTest : public ::testing::Test {
 protected:
  PZRepairKmlTest() : image(dir.File("card.img")) {
    fixtures::CardImageSpec spec;
    spec.recordings.resize(2);
    spec.recordings[1] = fixtures::UnfinishedRecording();
    spec.recordings[1].date[4] = 31;
    layout = fixtures::BuildCardImage(image, spec);
    fixtures::GpsLogSpec log;
    log.blocks = {{{fixtures::GpsLogRecordSpec{}}, 0}};
    fixtures::FillGpsLogSlot(image, layout, 2, log);
  }
  void OpenCard(rig::Rig& r) { OpenListedCard(r, 2); }
  std::vector<uint32_t> FrameCounts(rig::Rig& r) {
    std::vector<uint32_t> frames;
    int status = -1;
    for (const PZFileInfo* f = PZ_GetFirstFileInfo(r.player, &status); f; f = PZ_GetNextFileInfo(r.player, f))
      frames.push_back(f->totalFrames);
    return frames;
  }
  void Finish(rig::Rig& r) { FinishJob(r); }

  fixtures::TempDir dir;
  std::string image;
  fixtures::CardLayout layout;
  fixtures::ScopedCardImages cards{{image}};
};

TEST_F(PZRepairKmlTest, WithoutAControllerNoJobStarts) {
  const GroupJobRequest request = TestRequest(0, 1);
  EXPECT_EQ(g_pCtrl.load(), nullptr);
  EXPECT_FALSE(PZ_RepairByGroup(nullptr, &request, 1, 0));
  EXPECT_FALSE(PZ_KMLByGroup(nullptr, &request, 1, 3));
  EXPECT_FALSE(PZ_KMLByGPSLog(dir.File("out/"), {}));
}

// The list shows the unfinished recording without frames; repaired and listed again it has them, and
// the one the recorder closed is untouched.
TEST_F(PZRepairKmlTest, RepairThenReloadTheList) {
  rig::Rig r(0);
  OpenCard(r);
  EXPECT_EQ(FrameCounts(r), (std::vector<uint32_t>{20, 0}));
  const std::vector<uint8_t> closed = fixtures::ReadAt(image, layout.SlotAddr(0), 512);
  const GroupJobRequest request = TestRequest(1, 1);
  ASSERT_TRUE(PZ_RepairByGroup(nullptr, &request, 1, 0));
  Finish(r);
  EXPECT_EQ(r.window.Count(WM_REPAIR_DONE), 1u);
  EXPECT_EQ(r.window.Count(WM_JOB_FAILED), 0u);
  EXPECT_EQ(PZ_LoadFileList(r.player, nullptr), 2);
  EXPECT_EQ(FrameCounts(r), (std::vector<uint32_t>{20, 21}));
  EXPECT_EQ(fixtures::ReadAt(image, layout.SlotAddr(0), 512), closed);
}

// The track of both recordings from their GPS blocks, through the player's side-data codec.
TEST_F(PZRepairKmlTest, KmlOfAGroupFromTheCard) {
  rig::Rig r(0);
  OpenCard(r);
  const GroupJobRequest request = TestRequest(0, 2, dir.File("G2026-03-14-09-30-00"));
  ASSERT_TRUE(PZ_KMLByGroup(nullptr, &request, 1, 3));
  Finish(r);
  const std::string path = dir.File("G2026-03-14-09-30-00.kml");
  EXPECT_EQ(kml_test::CoordinatesWritten(path).size(), 4u);  // one fix a second, two seconds each
  kml_test::ExpectReadableTrack(path);
}

// The request is the job's and the blocks a copy: the caller's may go at once.
TEST_F(PZRepairKmlTest, KmlOfTheGpsLog) {
  rig::Rig r(0);
  OpenCard(r);
  std::vector<GPSLOG_LIST> blocks;
  {
    QDiskFileIO log;
    ASSERT_TRUE(OpenGpsLog(log));
    blocks = GpsLogFixBlocks(log);
  }
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_FALSE(PZ_KMLByGPSLog("", blocks));
  EXPECT_FALSE(PZ_KMLByGPSLog(std::string(400, 'x'), blocks));  // longer than a request holds
  std::filesystem::create_directory(dir.File("out"));
  ASSERT_TRUE(PZ_KMLByGPSLog(dir.File("out/"), blocks));
  // while the job is held, a second export is refused and its blocks are not taken
  EXPECT_FALSE(PZ_KMLByGPSLog(dir.File("other/"), {}));
  Finish(r);
  EXPECT_EQ(r.ctrl->m_GpsLogBlocks.size(), 1u);
  const std::string path = dir.File("out/Gps_Log20260314.kml");
  EXPECT_EQ(kml_test::CoordinatesWritten(path).size(), 1u);
  kml_test::ExpectReadableTrack(path);
}

}  // namespace
