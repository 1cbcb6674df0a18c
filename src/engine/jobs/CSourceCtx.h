// The thread base of the group-job context: a CMyThread that knows the media controller it belongs to,
// through which every message of a job reaches the main window.
#pragma once

#include <cstdint>

#include "storage/threads/CMyThread.h"

class PZCtrl;

class CSourceCtx : public CMyThread {
 public:
  explicit CSourceCtx(PZCtrl* owner) : m_pOwner(owner) {}
  // A thread still running here would use the derived parts already gone: the derived context stops
  // and joins it in its own destructor; this one only waits for what is left.
  ~CSourceCtx() override { CMyThread::Stop(kInfinite); }

  bool Start() override { return CMyThread::Start(); }
  void Stop(uint32_t timeoutMs) override { CMyThread::Stop(timeoutMs); }

  PZCtrl* Owner() const { return m_pOwner; }

 private:
  PZCtrl* m_pOwner;
};
