#include "engine/jobs/CSourceBoxCtx.h"

#include <new>

#include "engine/ctrl/EngineMessages.h"
#include "engine/ctrl/PZCtrl.h"
#include "engine/jobs/GroupJobs.h"
#include "engine/jobs/JobTrace.h"
#include "engine/list/RecordingFilter.h"
#include "storage/card/QDiskSystem.h"

CSourceBoxCtx::CSourceBoxCtx(PZCtrl* owner)
    : CSourceCtx(owner), m_pWorkBuffer(platform::ZeroedArea::Allocate(kWorkBufferBytes)) {
  if (!m_pWorkBuffer) throw std::bad_alloc();
}

CSourceBoxCtx::~CSourceBoxCtx() {
  Stop(kCloseTimeoutMs);
  // a job that outlived the wait still uses this context: it goes only after the job has ended
  Join();
  m_nJobCode = 0;
  CloseDevice();
}

bool CSourceBoxCtx::StoreJob(const GroupJobRequest* requests, int32_t count, uint32_t job) {
  if (m_bHeld.load() || IsThreadRunning()) return false;
  m_pRequests = requests;
  m_nRequestCount = count;
  m_nJobCode = job;
  return true;
}

bool CSourceBoxCtx::SetJob(const GroupJobRequest* requests, int32_t count, uint32_t job) {
  if (!StoreJob(requests, count, job)) return false;
  m_pOwnedRequests.reset();
  return true;
}

bool CSourceBoxCtx::SetJob(std::unique_ptr<GroupJobRequest[]> requests, int32_t count, uint32_t job) {
  if (!StoreJob(requests.get(), count, job)) return false;
  m_pOwnedRequests = std::move(requests);
  return true;
}

bool CSourceBoxCtx::Start() {
  // a second thread would run the held job again
  if (m_bHeld.load() || IsThreadRunning()) return false;
  JobSource* source = Source();
  if (m_nJobCode != AVI_EVENT_KML_BY_GROUP && source && source->GetSourceType() == kSourceCard && !IsDeviceOpen()) {
    QDiskSystem& card = QDiskSystem::Instance();
    if (!card.IsInitialized()) return false;
    if (!OpenDevice(card.GetPhysicalID(), platform::RawDevice::Access::ReadWrite)) return false;
  }
  // held before the thread exists: a job thread that ran ahead of this store would sit in its start-up
  // wait, whose pause is measured on the installed clock and never ends while a test holds the clock
  m_bHeld.store(true);
  if (CSourceCtx::Start()) return true;
  m_bHeld.store(false);
  return false;
}

void CSourceBoxCtx::Stop(uint32_t timeoutMs) {
  CSourceCtx::Stop(timeoutMs);
  if (IsThreadRunning()) return;  // the job keeps its fields until its thread has ended
  m_nJobCode = 0;
  m_bHeld.store(false);
}

void CSourceBoxCtx::Close() {
  Stop(kCloseTimeoutMs);
  if (IsThreadRunning()) {
    JobTrace("CSourceBoxCtx: job thread still running, closed when it has ended\n");
    return;
  }
  CloseDevice();
  if (m_pOwnedRequests) {
    m_pOwnedRequests.reset();
    m_pRequests = nullptr;
  }
}

uint32_t CSourceBoxCtx::Run() {
  JobSource* source = Source();
  if (!source) {
    JobTrace("CSourceBoxCtx: player_inst==NULL");
    return 0;
  }
  bool done = false;
  if (const GroupJob* job = FindGroupJob(m_nJobCode, source->GetSourceType())) {
    JobTrace("%s", job->startTrace);
    done = job->run(*this, m_pRequests, m_nRequestCount);
  }
  if (!done) Post(WM_JOB_FAILED, kJobFailed);
  JobTrace("CSourceBoxCtx: thread quit!\n");
  return 0;
}

std::string CSourceBoxCtx::VolumePath() const {
  PZCtrl* owner = Owner();
  return owner ? owner->GetVolumePath() : std::string();
}

bool CSourceBoxCtx::Post(uint32_t message, intptr_t lParam) {
  PZCtrl* owner = Owner();
  return owner && owner->PostMessage(message, lParam);
}

bool CSourceBoxCtx::PostFileFailure(intptr_t code, const std::string& path) {
  PZCtrl* owner = Owner();
  return owner && owner->PostMessage(WM_JOB_FAILED, code, platform::MakePayload(path));
}

bool CSourceBoxCtx::Send(uint32_t message, intptr_t lParam) {
  PZCtrl* owner = Owner();
  return owner && owner->SendMessage(message, lParam, [this] { return IsStopRequested(); }).has_value();
}

void CSourceBoxCtx::WaitForStart(const char* text) {
  while (!m_bHeld.load()) {
    JobTrace("%s", text);
    WaitWhileRunning(kStartPollMs);
  }
}
