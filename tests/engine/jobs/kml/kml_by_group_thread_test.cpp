#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "engine/jobs/kml/KmlChecks.h"
#include "engine/jobs/kml/KmlJobRig.h"
#include "platform/Trace.h"

namespace {

// Holds the job inside the side data of one list entry until the job has been told to stop.
class StoppingSource : public kml_test::SideDataSource {
 public:
  StoppingSource(int entries, int holdAt) : SideDataSource(entries), holdAt_(holdAt) {}
  void Watch(const CSourceBoxCtx* job) { job_ = job; }

  AVIDec* OpenSideDataCodec(int index, PZCodecInstance** recorderData) override {
    if (index == holdAt_) {
      {
        std::lock_guard<std::mutex> guard(lock_);
        held_ = true;
      }
      changed_.notify_all();
      while (!job_->IsStopRequested()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return SideDataSource::OpenSideDataCodec(index, recorderData);
  }
  void WaitUntilHeld() {
    std::unique_lock<std::mutex> guard(lock_);
    changed_.wait(guard, [this] { return held_; });
  }

 private:
  const int holdAt_;
  const CSourceBoxCtx* job_ = nullptr;
  std::mutex lock_;
  std::condition_variable changed_;
  bool held_ = false;
};

// Stopped while it reads the second recording of the first group: that recording's fixes are the last
// the track gets, the document is still closed whole, and no later group is written.
TEST(KmlByGroupStop, AStoppedJobClosesTheDocumentItWasWriting) {
  StoppingSource source(4, 1);
  kml_test::KmlJobRig rig(&source);
  source.Watch(&rig.ctrl.m_JobCtx);
  source.Give(0, kml_test::FixA());
  source.Give(1, kml_test::FixB());
  source.Give(2, kml_test::FixA());
  source.Give(3, kml_test::FixB());
  const std::vector<GroupJobRequest> requests = {TestRequest(0, 3, rig.dir.File("G1")), TestRequest(3, 1, rig.dir.File("G2"))};
  platform::TraceCapture traces;
  ASSERT_TRUE(rig.ctrl.BackupFATByGroup(requests.data(), 2, AVI_EVENT_KML_BY_GROUP, 3));
  source.WaitUntilHeld();
  rig.ctrl.StopJob();
  ASSERT_FALSE(rig.ctrl.m_JobCtx.IsJobHeld());
  ASSERT_TRUE(rig.window.WaitUntilHandled(5000));

  std::vector<uint32_t> ids;
  for (const platform::Message& m : rig.window.Messages()) ids.push_back(m.id);
  EXPECT_EQ(ids, (std::vector<uint32_t>{WM_JOB_PROGRESS, WM_JOB_PROGRESS, WM_JOB_FINISHED}));
  EXPECT_EQ(kml_test::CoordinatesWritten(rig.dir.File("G1.kml")),
            (std::vector<std::string>{"121.502000,-37.390945", "121.500000,25.330000"}));
  kml_test::ExpectReadableTrack(rig.dir.File("G1.kml"));
  EXPECT_FALSE(std::filesystem::exists(rig.dir.File("G2.kml")));
  EXPECT_TRUE(traces.Contains("CSourceBoxCtx::KMLByGroup - !m_running 4\n"));
  EXPECT_TRUE(traces.Contains("FATSaveByGroup - !m_running 5\n"));
}

}  // namespace
