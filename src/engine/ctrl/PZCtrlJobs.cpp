#include <chrono>
#include <thread>

#include "engine/ctrl/PZCtrl.h"
#include "engine/jobs/JobTrace.h"

namespace {

template <class Requests>
bool StartGroupJob(PZCtrl& ctrl, Requests requests, uint32_t count, uint32_t job, uint32_t option) {
  if (!HasRequestPath(requests[0])) return false;
  ctrl.m_pJob = &ctrl.m_JobCtx;
  // a job still held keeps its requests, and its option, which a running save job reads
  if (!ctrl.m_JobCtx.SetJob(std::move(requests), static_cast<int32_t>(count), job)) return false;
  // the job thread may read the option as soon as it runs
  ctrl.m_nJobOption.store(option);
  const bool started = ctrl.m_JobCtx.Start();
  if (!started) {
    JobTrace("IBPL: BackupFATByGroup() Failed...\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(kJobStopDelayMs));
    ctrl.m_JobCtx.Close();
  }
  return started;
}

}  // namespace

bool PZCtrl::BackupFATByGroup(const GroupJobRequest* requests, uint32_t count, uint32_t job, uint32_t option) {
  if (!requests) return false;
  return StartGroupJob(*this, requests, count, job, option);
}

bool PZCtrl::BackupFATByGroup(std::unique_ptr<GroupJobRequest[]> requests, uint32_t count, uint32_t job,
                              uint32_t option) {
  if (!requests) return false;
  return StartGroupJob(*this, std::move(requests), count, job, option);
}

void PZCtrl::CloseJob() { m_JobCtx.Close(); }

void PZCtrl::EndJob() {
  StopJob();
  if (!m_JobCtx.IsThreadRunning()) return;
  JobTrace("PZCtrl: waiting for the job thread to end\n");
  m_JobCtx.Join();
  CloseJob();
}
