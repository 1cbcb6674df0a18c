// The group-job context: runs one job over an array of groups of recordings (save as AVI, repair,
// delete, unlock, KML) on a thread of its own, away from the UI thread. The media controller embeds
// one, stores the job in it, starts it and closes it again; the job reports through the controller's
// messages. It holds its own handle on the card's physical drive for the card jobs, and a work buffer
// that every job reuses.
//
// The UI thread calls SetJob, Start, Stop, Close and the destructor; the job thread runs Run. The job
// fields change only while no job is held. A job thread that outlives Close's wait keeps the context:
// until it has ended and been joined, no new job is taken and the context is not destroyed.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/jobs/GroupJobRequest.h"
#include "engine/jobs/JobSource.h"
#include "engine/jobs/CSourceCtx.h"
#include "platform/RawDevice.h"
#include "platform/ZeroedArea.h"
#include "storage/card/StoReader.h"

class CSourceBoxCtx : public CSourceCtx, public CStoReader {
 public:
  static constexpr size_t kWorkBufferBytes = 0x240000;
  static constexpr uint32_t kCloseTimeoutMs = 10000;
  // The pause of the start-up wait, which ends early when the job is stopped.
  static constexpr uint32_t kStartPollMs = 100;

  // Throws std::bad_alloc when the work buffer cannot be had.
  explicit CSourceBoxCtx(PZCtrl* owner);
  ~CSourceBoxCtx() override;

  // Stores the requests (the caller's, kept valid until the job has ended), their count and the job
  // code. While a job is held (started and not closed, or its thread still running) nothing is stored
  // and the result is false.
  bool SetJob(const GroupJobRequest* requests, int32_t count, uint32_t job);
  // The same with a request block the context owns and releases when the job is closed (or at once,
  // when it is refused).
  bool SetJob(std::unique_ptr<GroupJobRequest[]> requests, int32_t count, uint32_t job);
  // Opens the card's physical drive for reading and writing when a card job needs it, then starts the
  // job thread; false (no thread) when the card is not there or a job is still held.
  bool Start() override;
  // m_running := 0 and waits up to timeoutMs for the job thread; the job is cleared once it has ended.
  void Stop(uint32_t timeoutMs) override;
  // Stop with 10 s, then the drive is flushed and closed and an owned request block released, once the
  // job thread has ended.
  virtual void Close();
  // The thread body: the dispatch by job code and source type.
  uint32_t Run() override;

  // The player the jobs read; null (the default) is the flat interface's recording player. Set while no
  // job is held.
  void SetSource(JobSource* source) { m_pSource = source; }

  bool IsJobHeld() const { return m_bHeld.load(); }
  uint32_t JobCode() const { return m_nJobCode; }
  int32_t RequestCount() const { return m_nRequestCount; }
  const GroupJobRequest* Requests() const { return m_pRequests; }

  // ---- for the jobs, on the job thread
  JobSource* Source() const { return m_pSource ? m_pSource : PlayerJobSource(); }
  // The volume path ("\\.\X:") of the opened card, as the owning controller keeps it.
  std::string VolumePath() const;
  uint8_t* WorkBuffer() { return m_pWorkBuffer.get(); }
  // Posts through the owning controller.
  bool Post(uint32_t message, intptr_t lParam = 0);
  // Posts WM_JOB_FAILED with code and the path of the file it concerns (a std::string payload).
  bool PostFileFailure(intptr_t code, const std::string& path);
  // Sends through the owning controller and waits until the main window has handled it, or until the
  // job is told to stop; false when it was not handled.
  bool Send(uint32_t message, intptr_t lParam = 0);
  // A job polls this between its units of work when it can be stopped early.
  bool IsStopRequested() const { return m_running.load() == 0; }
  // Waits until Start has finished starting the thread, tracing text once per pause.
  void WaitForStart(const char* text);

 private:
  bool StoreJob(const GroupJobRequest* requests, int32_t count, uint32_t job);

  // Zeroed and page-aligned (enough for transfers that bypass the page cache); its pages are taken only
  // when a job first writes them, so a controller that runs no job holds none of it.
  platform::ZeroedArea m_pWorkBuffer;
  uint32_t m_nJobCode = 0;
  int32_t m_nRequestCount = 0;
  const GroupJobRequest* m_pRequests = nullptr;
  std::unique_ptr<GroupJobRequest[]> m_pOwnedRequests;
  JobSource* m_pSource = nullptr;
  // A job was started and not closed; set before its thread is made, so that the thread's start-up wait
  // finds it already.
  std::atomic<bool> m_bHeld{false};
};
