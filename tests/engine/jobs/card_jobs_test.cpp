#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <vector>

#include "engine/ctrl/EngineMessages.h"
#include "engine/ctrl/PZCtrl.h"
#include "engine/jobs/CardChanges.h"
#include "engine/jobs/FakeJobSource.h"
#include "engine/jobs/JobRun.h"
#include "engine/list/RecordingFilter.h"
#include "fixtures/CardImageBuilder.h"
#include "fixtures/SparseImage.h"
#include "fixtures/TempDir.h"
#include "platform/RawDeviceFaults.h"
#include "platform/RecordingTarget.h"
#include "platform/Trace.h"
#include "platform/VolumePath.h"
#include "storage/CardFileSystemSession.h"

namespace {

constexpr int kRecordings = 4;
// Lock-map words of the four slots: a manual-and-shock lock, a high byte without lock flags, a lock with
// other bits beside it, a shock lock.
const std::map<int, uint16_t> kLockWords = {{0, 0x0A34}, {1, 0x0155}, {2, 0x8A12}, {3, 0x0812}};

// The recordings of the first slots as the list shows them: in recording order, not directory order,
// so that a job must find each one's slot through its record. (The card holds more files, empty ones.)
std::vector<PZFileInfo> ListOf(const std::vector<DirFileEntry>& entries) {
  std::vector<PZFileInfo> list;
  for (int slot = kRecordings - 1; slot >= 0; --slot)
    list.push_back(FakeJobSource::Recording(entries.at(slot).Name(), entries.at(slot).index));
  return list;
}


class CardJobTest : public ::testing::Test {
 protected:
  CardJobTest() : image(dir.File("card.img")) {
    fixtures::CardImageSpec spec;
    spec.recordings.resize(kRecordings);
    spec.lockWords = kLockWords;
    layout = fixtures::BuildCardImage(image, spec);
  }
  void SetUp() override {
    ASSERT_EQ(session.fs.Init('D', 1), 0);
    source = std::make_unique<FakeJobSource>(kSourceCard, ListOf(session.fs.GetFileEntries()));
    ctrl.m_hNotifyWnd = &window;
    ctrl.m_JobCtx.SetSource(source.get());
    ctrl.SetVolumePath(platform::VolumePathOf('D'));
    fixtures::CopyCardImage(image, before);
  }
  void TearDown() override { platform::faults::Reset(); }

  // Runs a job to its end and returns the messages it posted.
  std::vector<uint32_t> Run(uint32_t job, const std::vector<GroupJobRequest>& requests) {
    return RunJobToEnd(ctrl, window, job, requests, static_cast<uint32_t>(requests.size()));
  }
  std::vector<uint64_t> Changed() { return fixtures::ChangedSectors(before, image); }
  uint64_t FirstSector(int slot) const { return layout.SlotAddr(slot); }
  std::array<uint8_t, 512> LockMap(const std::string& path) const {
    std::array<uint8_t, 512> s;
    const std::vector<uint8_t> bytes = fixtures::ReadAt(path, layout.LockMapAddr(), 512);
    std::copy(bytes.begin(), bytes.end(), s.begin());
    return s;
  }

  fixtures::TempDir dir;
  std::string image;
  std::string before = dir.File("before.img");
  fixtures::CardLayout layout;
  fixtures::ScopedCardImages cards{{image}};
  CardFileSystemSession session;
  platform::RecordingTarget window;
  std::unique_ptr<FakeJobSource> source;
  PZCtrl ctrl;
};

std::vector<uint32_t> Repeat(uint32_t id, int n) { return std::vector<uint32_t>(n, id); }
std::vector<uint32_t> operator+(std::vector<uint32_t> a, const std::vector<uint32_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace

// Two groups: list entries 1-2 (slots 2 and 1) and entries 3-5, which runs two past the list's end
// (slot 0, then nothing). Exactly the first sector of each recording and the lock flags of its slot
// change; every index costs one progress message.
TEST_F(CardJobTest, DeleteZeroesFirstSectorsAndClearsLocks) {
  for (int slot = 0; slot < kRecordings; ++slot) ASSERT_NE(fixtures::ReadAt(image, FirstSector(slot), 4), std::vector<uint8_t>(4, 0));
  const std::array<uint8_t, 512> lockMap = LockMap(image);

  EXPECT_EQ(Run(AVI_EVENT_DELETE_BY_GROUP, {TestRequest(1, 2), TestRequest(3, 3)}),
            Repeat(WM_JOB_PROGRESS, 5) + std::vector<uint32_t>{WM_JOB_FINISHED});

  std::vector<uint64_t> expected = {FirstSector(0), FirstSector(1), FirstSector(2), layout.LockMapAddr()};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Changed(), expected);
  for (int slot : {0, 1, 2}) EXPECT_EQ(fixtures::ReadAt(image, FirstSector(slot), 512), std::vector<uint8_t>(512, 0));
  std::array<uint8_t, 512> expectedMap = lockMap;
  expectedMap[2 * 0 + 1] = 0;  // 0x0A: unlocked, the locked recording is deleted all the same
  expectedMap[2 * 2 + 1] = 0;  // 0x8A becomes 0, not 0x80; slot 1's 0x01 stays
  EXPECT_EQ(LockMap(image), expectedMap);
  // what the card file system reads back
  ASSERT_EQ(session.fs.LoadFileEntry(), 0);
  const std::vector<DirFileEntry> entries = session.fs.GetFileEntries();
  EXPECT_EQ(entries[0].LockWord(), 0x0034);
  EXPECT_EQ(entries[1].LockWord(), 0x0155);
  EXPECT_EQ(entries[2].LockWord(), 0x0012);
  EXPECT_EQ(entries[3].LockWord(), 0x0812);
}

TEST_F(CardJobTest, UnlockChangesOnlyLockMapBytes) {
  const std::array<uint8_t, 512> lockMap = LockMap(image);
  EXPECT_EQ(Run(AVI_EVENT_UNLOCK_BY_GROUP, {TestRequest(0, 1), TestRequest(2, 9)}), std::vector<uint32_t>{WM_JOB_FINISHED});
  EXPECT_EQ(Changed(), std::vector<uint64_t>{layout.LockMapAddr()});
  std::array<uint8_t, 512> expectedMap = lockMap;
  expectedMap[2 * 3 + 1] = 0;  // list entry 0 is slot 3
  expectedMap[2 * 0 + 1] = 0;  // entries 2 and 3 are slots 1 (0x01 stays) and 0
  EXPECT_EQ(LockMap(image), expectedMap);
}

// No groups: the lock map is read and written back as it was, and the job finishes.
TEST_F(CardJobTest, NoRequestsWriteTheLockMapBackUnchanged) {
  for (uint32_t job : {AVI_EVENT_DELETE_BY_GROUP, AVI_EVENT_UNLOCK_BY_GROUP}) {
    SCOPED_TRACE(job);
    const std::vector<GroupJobRequest> one = {TestRequest(0, 4)};
    window.Clear();
    ASSERT_TRUE(ctrl.BackupFATByGroup(one.data(), 0, job, 0));
    ctrl.StopJob();
    EXPECT_EQ(window.Count(WM_JOB_FINISHED), 1u);
    EXPECT_EQ(window.Messages().size(), 1u);
    EXPECT_TRUE(Changed().empty());
  }
}

// The lock map's write-back fails: the job has finished its walk, and then reports the failure; the
// recordings it zeroed stay zeroed.
TEST_F(CardJobTest, AFailedLockMapWriteFinishesThenFails) {
  platform::faults::FailWrites(image, 2);  // the two recordings' sectors, then the lock map
  EXPECT_EQ(Run(AVI_EVENT_DELETE_BY_GROUP, {TestRequest(0, 2)}),
            (std::vector<uint32_t>{WM_JOB_PROGRESS, WM_JOB_PROGRESS, WM_JOB_FINISHED, WM_JOB_FAILED}));
  std::vector<uint64_t> expected = {FirstSector(3), FirstSector(2)};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Changed(), expected);

  platform::faults::Reset();
  platform::faults::FailWrites(image, 0);
  fixtures::CopyCardImage(image, before);
  EXPECT_EQ(Run(AVI_EVENT_UNLOCK_BY_GROUP, {TestRequest(0, 4)}), (std::vector<uint32_t>{WM_JOB_FINISHED, WM_JOB_FAILED}));
  EXPECT_TRUE(Changed().empty());
}

// A recording whose sector cannot be written costs no progress; the walk and the lock map go on, and
// the job then reports the failure after its end, as for a lock map that could not be written.
TEST_F(CardJobTest, ARecordingThatCannotBeZeroedIsPassedOverAndFailsTheJob) {
  // the list names a recording the card does not hold, between two that it does
  std::vector<PZFileInfo> list = ListOf(session.fs.GetFileEntries());
  list.insert(list.begin() + 1, FakeJobSource::Recording("PICT0099.AVI", 7));
  FakeJobSource withMissing(kSourceCard, list);
  ctrl.m_JobCtx.SetSource(&withMissing);
  platform::TraceCapture traces;
  EXPECT_EQ(Run(AVI_EVENT_DELETE_BY_GROUP, {TestRequest(0, 3)}),
            (std::vector<uint32_t>{WM_JOB_PROGRESS, WM_JOB_PROGRESS, WM_JOB_FINISHED, WM_JOB_FAILED}));
  EXPECT_EQ(window.Messages().back().lParam, kJobFailed);
  EXPECT_TRUE(traces.Contains("CSourceBoxCtx::FATDelByGroup Open File PICT0099.AVI Failed...\n"));
  std::vector<uint64_t> expected = {FirstSector(3), FirstSector(2), layout.LockMapAddr()};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Changed(), expected);
}

// Directory entries that do not name one slot: slot 2's entry starts inside its slot (its window
// would reach into slot 3), slot 0's carries slot 1's name. Those recordings stay on the card and keep
// their lock bits; only slot 3, named on its own, is deleted and unlocked; the job ends with its
// failure reported.
TEST_F(CardJobTest, ADeleteWritesOnlyTheNamedRecordingAndKeepsTheLocksOfThoseLeft) {
  fixtures::StartDirEntryInsideItsSlot(image, layout, 2);
  fixtures::NameDirEntry(image, layout, 0, "PICT0002");
  ASSERT_EQ(session.fs.LoadFileEntry(), 0);
  FakeJobSource damaged(kSourceCard, ListOf(session.fs.GetFileEntries()));  // slots 3, 2, 1, 0
  ctrl.m_JobCtx.SetSource(&damaged);
  fixtures::CopyCardImage(image, before);
  const std::array<uint8_t, 512> lockMap = LockMap(image);

  EXPECT_EQ(Run(AVI_EVENT_DELETE_BY_GROUP, {TestRequest(0, 4)}),
            (std::vector<uint32_t>{WM_JOB_PROGRESS, WM_JOB_FINISHED, WM_JOB_FAILED}));
  EXPECT_EQ(window.Messages().back().lParam, kJobFailed);
  std::vector<uint64_t> expected = {FirstSector(3), layout.LockMapAddr()};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Changed(), expected);
  std::array<uint8_t, 512> expectedMap = lockMap;
  expectedMap[2 * 3 + 1] = 0;  // slot 3's shock lock; slots 0 and 2 stay locked
  EXPECT_EQ(LockMap(image), expectedMap);
}

// Failures before the first write: nothing changes and only WM_JOB_FAILED is posted.
TEST_F(CardJobTest, FailuresBeforeAnyWriteChangeNothing) {
  for (uint32_t job : {AVI_EVENT_DELETE_BY_GROUP, AVI_EVENT_UNLOCK_BY_GROUP}) {
    SCOPED_TRACE(job);
    // the volume does not open: a path of no drive, or no path at all
    for (const std::string& volume : {platform::VolumePathOf('Q'), std::string()}) {
      ctrl.SetVolumePath(volume);
      EXPECT_EQ(Run(job, {TestRequest(0, 4)}), std::vector<uint32_t>{WM_JOB_FAILED});
    }
    ctrl.SetVolumePath(platform::VolumePathOf('D'));
    EXPECT_TRUE(Changed().empty());
  }
}

// The card file system could not read the lock map when it loaded the directory: the jobs refuse to
// write one back, although the sector reads again by the time they run.
TEST_F(CardJobTest, AnUnknownLockMapIsNeverWrittenBack) {
  const std::string whole = dir.File("whole.img");
  fixtures::CopyCardImage(image, whole);
  ASSERT_EQ(::truncate(image.c_str(), static_cast<off_t>(layout.LockMapAddr())), 0);
  ASSERT_EQ(session.fs.LoadFileEntry(), 0);
  ASSERT_FALSE(session.fs.IsLockMapKnown());
  fixtures::CarveImage(whole, 0, layout.cardSize, image);
  for (uint32_t job : {AVI_EVENT_DELETE_BY_GROUP, AVI_EVENT_UNLOCK_BY_GROUP}) {
    SCOPED_TRACE(job);
    EXPECT_EQ(Run(job, {TestRequest(0, 4)}), std::vector<uint32_t>{WM_JOB_FAILED});
    EXPECT_TRUE(Changed().empty());
  }
}

// A card source without a selected card: no thread, no message, the context closed again.
TEST_F(CardJobTest, NoCardNoJob) {
  session.fs.Uninit();
  platform::TraceCapture traces;
  const std::vector<GroupJobRequest> requests = {TestRequest(0, 4)};
  EXPECT_FALSE(ctrl.BackupFATByGroup(requests.data(), 1, AVI_EVENT_DELETE_BY_GROUP, 5));
  EXPECT_TRUE(traces.Contains("IBPL: BackupFATByGroup() Failed...\n"));
  EXPECT_EQ(ctrl.m_nJobOption.load(), 5u);
  EXPECT_FALSE(ctrl.m_JobCtx.IsJobHeld());
  EXPECT_FALSE(ctrl.m_JobCtx.IsDeviceOpen());
  EXPECT_TRUE(window.WaitUntilHandled(5000));
  EXPECT_TRUE(window.Messages().empty());
}
