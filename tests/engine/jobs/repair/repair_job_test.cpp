#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/ctrl/EngineMessages.h"
#include "engine/ctrl/PZCtrl.h"
#include "engine/jobs/FakeJobSource.h"
#include "engine/jobs/JobRun.h"
#include "engine/jobs/repair/RepairCard.h"
#include "engine/jobs/repair/RepairFillUp.h"
#include "engine/list/RecordingFilter.h"
#include "fixtures/TempDir.h"
#include "platform/RawDeviceFaults.h"
#include "platform/RecordingTarget.h"
#include "platform/Trace.h"
#include "platform/VolumePath.h"
#include "storage/CardFileSystemSession.h"

namespace {

using repair_test::IndexOnCard;
using repair_test::RepairSectors;

PZFileInfo Listed(const std::string& name, uint8_t fps) {
  PZFileInfo f = FakeJobSource::Recording(name);
  f.fps = fps;
  return f;
}

// The repair job on a card of recordings the recorder did not close, run through the controller as
// the main window starts it.
class RepairJobTest : public ::testing::Test {
 protected:
  void Build(const std::vector<fixtures::CardRecordingSpec>& recordings, std::vector<PZFileInfo> list) {
    fixtures::CardImageSpec spec;
    spec.recordings = recordings;
    layout = fixtures::BuildCardImage(image, spec);
    ASSERT_EQ(session.fs.Init('D', 1), 0);
    source = std::make_unique<FakeJobSource>(kSourceCard, std::move(list));
    ctrl.m_hNotifyWnd = &window;
    ctrl.m_JobCtx.SetSource(source.get());
    ctrl.SetVolumePath(platform::VolumePathOf('D'));
    fixtures::CopyCardImage(image, before);
  }
  void TearDown() override { platform::faults::Reset(); }

  std::vector<uint32_t> Run(const std::vector<GroupJobRequest>& requests) {
    return RunJobToEnd(ctrl, window, AVI_EVENT_REPAIR_BY_GROUP, requests, static_cast<uint32_t>(requests.size()));
  }
  std::vector<uint64_t> Changed() const { return fixtures::ChangedSectors(before, image); }
  uint64_t Slot(int slot) const { return layout.SlotAddr(slot); }
  uint32_t VideoEntries(int slot, size_t first, size_t n) const {
    const std::vector<AviIndexEntry> index = IndexOnCard(image, Slot(slot));
    return static_cast<uint32_t>(std::count_if(index.begin() + first, index.begin() + first + n,
                                               [](const AviIndexEntry& e) { return e.id == kIdVideoDc; }));
  }

  fixtures::TempDir dir;
  std::string image = dir.File("card.img");
  std::string before = dir.File("before.img");
  fixtures::ScopedCardImages cards{{image}};
  CardFileSystemSession session;
  fixtures::CardLayout layout;
  std::unique_ptr<FakeJobSource> source;
  platform::RecordingTarget window;
  PZCtrl ctrl;
};

fixtures::CardRecordingSpec Small(const std::string& plan) {
  fixtures::CardRecordingSpec spec;
  spec.width = 64;
  spec.height = 48;
  spec.fps = 30;
  spec.seconds = 0;
  spec.chunkPlan = plan;
  return fixtures::UnfinishedRecording(spec);
}

// Two recordings in one job, the first ending in a run of video chunks that no audio chunk closed: the
// second starts afresh, its short first second filled up to its own 30 entries. The first progress
// message is sent, one is posted for each recording, the missing one costs none.
TEST_F(RepairJobTest, EveryRecordingStartsAfresh) {
  Build({Small("a" + std::string(4, 'v')), Small(std::string(25, 'v') + "a")},
        {Listed("PICT0001", 30), Listed("PICT0099", 30), Listed("PICT0002", 30)});
  platform::TraceCapture traces;
  EXPECT_EQ(Run({TestRequest(0, 3)}),
            (std::vector<uint32_t>{WM_JOB_PROGRESS, WM_JOB_PROGRESS, WM_JOB_PROGRESS, WM_REPAIR_DONE, WM_JOB_FINISHED}));
  EXPECT_TRUE(traces.Contains("CSourceBoxCtx::FATDelByGroup Open File PICT0099 Failed...\n"));
  const std::vector<platform::Message> messages = window.Messages();
  for (size_t i = 0; i < messages.size(); ++i) EXPECT_EQ(messages[i].IsSent(), i == 0) << i;
  ASSERT_EQ(IndexOnCard(image, Slot(0)).size(), 4u);
  ASSERT_EQ(IndexOnCard(image, Slot(1)).size(), 31u);
  EXPECT_EQ(VideoEntries(1, 0, 30), 30u);
  std::vector<uint64_t> allowed = RepairSectors(image, Slot(0), 4);
  const std::vector<uint64_t> second = RepairSectors(image, Slot(1), 31);
  allowed.insert(allowed.end(), second.begin(), second.end());
  std::sort(allowed.begin(), allowed.end());
  repair_test::ExpectOnlyRepairSectorsChanged(Changed(), allowed);
  // the card reader now counts frames: the window would offer neither for repair again
  EXPECT_EQ(repair_test::FirstSectorWord(image, Slot(0), 48), 4u);
  EXPECT_EQ(repair_test::FirstSectorWord(image, Slot(1), 48), 31u);
}

// A recording whose block table names a G-sensor block outside its slot is refused and left as it was;
// the others of the job are repaired. The block table is read through the recording's card file.
TEST_F(RepairJobTest, ARecordingThatWouldLeaveItsSlotIsRefusedAndTheJobGoesOn) {
  fixtures::CardRecordingSpec outside = Small("vva");
  outside.blockTable = {0, 0x7FFC000, 0};
  Build({outside, Small("vva")}, {Listed("PICT0001", 30), Listed("PICT0002", 30)});
  platform::TraceCapture traces;
  EXPECT_EQ(Run({TestRequest(0, 2)}), (std::vector<uint32_t>{WM_JOB_PROGRESS, WM_JOB_PROGRESS, WM_REPAIR_DONE, WM_JOB_FINISHED}));
  EXPECT_TRUE(traces.Contains("CSourceBoxCtx::FATRepairByGroup PICT0001 refused, nothing written\n"));
  const std::vector<uint64_t> changed = Changed();
  ASSERT_FALSE(changed.empty());
  EXPECT_GE(changed.front(), Slot(1));
  repair_test::ExpectOnlyRepairSectorsChanged(changed, RepairSectors(image, Slot(1), 3));
}

// Directory entries the card file system cannot tie to one slot: the first recording's entry starts
// inside its slot (a damaged directory), so that its window would cover the second recording's start;
// the third and fourth share their first 8 name characters. Each is refused and passed over; only the
// second recording, named on its own, is repaired, and nothing outside its slot changes.
TEST_F(RepairJobTest, EntriesThatDoNotNameOneSlotAreRefusedAndOnlyTheNamedRecordingChanges) {
  Build({Small("vva"), Small("vva"), Small("vva"), Small("vva")},
        {Listed("PICT0001", 30), Listed("PICT0002", 30), Listed("PICT0003", 30), Listed("PICT0004", 30)});
  fixtures::StartDirEntryInsideItsSlot(image, layout, 0);
  fixtures::NameDirEntry(image, layout, 3, "PICT0003");
  ASSERT_EQ(session.fs.LoadFileEntry(), 0);
  fixtures::CopyCardImage(image, before);
  EXPECT_EQ(Run({TestRequest(0, 4)}), (std::vector<uint32_t>{WM_JOB_PROGRESS, WM_JOB_PROGRESS, WM_REPAIR_DONE, WM_JOB_FINISHED}));
  const std::vector<uint64_t> changed = Changed();
  ASSERT_FALSE(changed.empty());
  EXPECT_GE(changed.front(), Slot(1));
  EXPECT_LT(changed.back(), Slot(2));
  repair_test::ExpectOnlyRepairSectorsChanged(changed, RepairSectors(image, Slot(1), 3));
}

// The G-sensor block the block table names is the one cleared.
TEST_F(RepairJobTest, TheNamedGSensorBlockIsCleared) {
  fixtures::CardRecordingSpec spec = Small("vva");
  spec.blockTable = {0, 0x4000000, 0};
  Build({spec}, {Listed("PICT0001", 30)});
  EXPECT_EQ(fixtures::ReadAt(image, Slot(0) + 0x4000000, 4), (std::vector<uint8_t>{'P', 'Z', 'G', 'S'}));
  Run({TestRequest(0, 1)});
  EXPECT_EQ(fixtures::ReadAt(image, Slot(0) + 0x4000000, 8), std::vector<uint8_t>(8, 0));
  repair_test::ExpectOnlyRepairSectorsChanged(Changed(), RepairSectors(image, Slot(0), 3, 0x4000000));
}

// A write that fails gives up the job: no repair-done message, and the dispatch reports the failure.
// Indexes beyond the list cost a progress message each, as in the walk's other jobs.
TEST_F(RepairJobTest, AFailedWriteGivesUpTheJob) {
  Build({Small("vva"), Small("vva")}, {Listed("PICT0001", 30), Listed("PICT0002", 30)});
  EXPECT_EQ(Run({TestRequest(1, 3)}),
            (std::vector<uint32_t>{WM_JOB_PROGRESS, WM_JOB_PROGRESS, WM_JOB_PROGRESS, WM_JOB_PROGRESS, WM_REPAIR_DONE,
                                   WM_JOB_FINISHED}));
  platform::faults::FailWrites(image, 0);
  fixtures::CopyCardImage(image, before);
  EXPECT_EQ(Run({TestRequest(0, 2)}), (std::vector<uint32_t>{WM_JOB_PROGRESS, WM_JOB_FAILED}));
  EXPECT_TRUE(Changed().empty());
}

// Without the card's volume nothing is written; a folder source runs no repair at all.
TEST_F(RepairJobTest, NoVolumeOrNoCardRepairsNothing) {
  Build({Small("vva")}, {Listed("PICT0001", 30)});
  ctrl.SetVolumePath(platform::VolumePathOf('Q'));
  EXPECT_EQ(Run({TestRequest(0, 1)}), (std::vector<uint32_t>{WM_JOB_PROGRESS, WM_JOB_FAILED}));
  ctrl.SetVolumePath(platform::VolumePathOf('D'));
  FakeJobSource folder(kSourceFiles, {Listed("PICT0001", 30)});
  ctrl.m_JobCtx.SetSource(&folder);
  EXPECT_EQ(Run({TestRequest(0, 1)}), std::vector<uint32_t>{WM_JOB_FAILED});
  EXPECT_TRUE(Changed().empty());
}

}  // namespace
