#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/ctrl/EngineMessages.h"
#include "engine/ctrl/PZCtrl.h"
#include "engine/jobs/FakeJobSource.h"
#include "engine/list/RecordingFilter.h"
#include "fixtures/TempDir.h"
#include "platform/RecordingTarget.h"
#include "platform/Trace.h"

namespace {

namespace fs = std::filesystem;


// A folder of recordings: read-only stands for locked, a leading dot for hidden.
class FolderJobTest : public ::testing::Test {
 protected:
  void SetUp() override { ctrl.m_hNotifyWnd = &window; }

  std::string File(const std::string& name, mode_t mode) {
    const std::string path = dir.File(name);
    std::ofstream(path) << "RIFF";
    EXPECT_EQ(::chmod(path.c_str(), mode), 0);
    paths.push_back(path);
    return path;
  }
  static mode_t Mode(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    return st.st_mode & 07777;
  }
  static struct timespec Changed(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    return st.st_ctim;
  }
  std::vector<uint32_t> Run(FakeJobSource& source, uint32_t job, const std::vector<GroupJobRequest>& requests) {
    ctrl.m_JobCtx.SetSource(&source);
    window.Clear();
    EXPECT_TRUE(ctrl.BackupFATByGroup(requests.data(), static_cast<uint32_t>(requests.size()), job, 0));
    ctrl.StopJob();
    std::vector<uint32_t> ids;
    for (const platform::Message& m : window.Messages()) ids.push_back(m.id);
    return ids;
  }
  FakeJobSource Source() {
    std::vector<PZFileInfo> list;
    for (const std::string& p : paths) list.push_back(FakeJobSource::Recording(p));
    return FakeJobSource(kSourceFiles, list);
  }

  fixtures::TempDir dir;
  std::vector<std::string> paths;
  platform::RecordingTarget window;
  PZCtrl ctrl;
};

}  // namespace

// Read-only (locked) files stay, as the recorder's platform refused to delete them; the others go,
// hidden or not. The player is closed before any file is touched.
TEST_F(FolderJobTest, DeleteKeepsReadOnlyFiles) {
  const std::string plain = File("PICT0001.AVI", 0644), locked = File("PICT0002.AVI", 0444),
                    hidden = File(".PICT0003.AVI", 0644), hiddenLocked = File(".PICT0004.AVI", 0444),
                    outside = File("PICT0005.AVI", 0644);
  FakeJobSource source = Source();
  platform::TraceCapture traces;
  EXPECT_EQ(Run(source, AVI_EVENT_DELETE_BY_GROUP, {TestRequest(0, 2), TestRequest(2, 2), TestRequest(9, 1)}),
            std::vector<uint32_t>{WM_JOB_FINISHED});
  EXPECT_FALSE(fs::exists(plain));
  EXPECT_FALSE(fs::exists(hidden));
  EXPECT_TRUE(fs::exists(locked));
  EXPECT_TRUE(fs::exists(hiddenLocked));
  EXPECT_TRUE(fs::exists(outside));
  EXPECT_TRUE(traces.Contains("CSourceBoxCtx::FATDelByGroup " + locked + " kept"));
  EXPECT_EQ(source.ClosedWith(), std::vector<int>{1});
}

// Unlock gives read-only files write permission again and leaves everything else as it was: the
// hidden name, files without a lock, files outside the groups.
TEST_F(FolderJobTest, UnlockClearsOnlyTheLocks) {
  const std::string outside = File("PICT0001.AVI", 0444), locked = File("PICT0002.AVI", 0444),
                    hidden = File(".PICT0003.AVI", 0640), hiddenLocked = File(".PICT0004.AVI", 0400);
  const struct timespec hiddenChanged = Changed(hidden);
  FakeJobSource source = Source();
  EXPECT_EQ(Run(source, AVI_EVENT_UNLOCK_BY_GROUP, {TestRequest(1, 2), TestRequest(3, 5)}), std::vector<uint32_t>{WM_JOB_FINISHED});
  EXPECT_EQ(Mode(locked), 0644u);
  EXPECT_EQ(Mode(hiddenLocked), 0600u);
  EXPECT_TRUE(fs::exists(hiddenLocked));  // still hidden: the name is kept
  EXPECT_EQ(Mode(hidden), 0640u);
  EXPECT_EQ(Changed(hidden).tv_sec, hiddenChanged.tv_sec);
  EXPECT_EQ(Changed(hidden).tv_nsec, hiddenChanged.tv_nsec);
  EXPECT_EQ(Mode(outside), 0444u);
  EXPECT_TRUE(source.ClosedWith().empty());  // unlocking leaves the player alone
}

TEST_F(FolderJobTest, AnEmptyListFailsTheJob) {
  for (uint32_t job : {AVI_EVENT_DELETE_BY_GROUP, AVI_EVENT_UNLOCK_BY_GROUP}) {
    SCOPED_TRACE(job);
    FakeJobSource empty(kSourceFiles, {});
    EXPECT_EQ(Run(empty, job, {TestRequest(0, 1)}), std::vector<uint32_t>{WM_JOB_FAILED});
    EXPECT_EQ(empty.ClosedWith().size(), job == AVI_EVENT_DELETE_BY_GROUP ? 1u : 0u);
  }
}

// Save and repair run only on the card; codes without a job run nothing. Each ends in WM_JOB_FAILED
// alone, and nothing of the folder changes.
TEST_F(FolderJobTest, JobsThatDoNotRunHereFail) {
  const std::string file = File("PICT0001.AVI", 0444);
  FakeJobSource source = Source();
  for (uint32_t job : {AVI_EVENT_RECORD_BY_GROUP, AVI_EVENT_REPAIR_BY_GROUP, 0u, 5u, 11u}) {
    SCOPED_TRACE(job);
    window.Clear();
    ASSERT_TRUE(Run(source, job, {TestRequest(0, 1)}) == std::vector<uint32_t>{WM_JOB_FAILED});
    EXPECT_EQ(window.Messages().front().lParam, kJobFailed);
  }
  EXPECT_EQ(Mode(file), 0444u);
}
