/*
 * Runs one background thread that alternates a pause and a connection test until the destructor
 * stops it.
 */
#include "toolbox/net/CInetConnectionAsync.h"

#include <chrono>

namespace toolbox {

CInetConnectionAsync::CInetConnectionAsync(std::string testUrl, unsigned intervalMs, NetTimeouts timeouts)
    : testUrl_(std::move(testUrl)), intervalMs_(intervalMs), timeouts_(timeouts) {
  // Started in the body, when the lock, the condition and the flags the thread uses all exist.
  m_thread = std::thread([this] { ThreadProc(); });
}

CInetConnectionAsync::~CInetConnectionAsync() {
  if (!m_thread.joinable()) return;
  {
    // Setting the flag under the lock keeps the wake-up from falling between Pause's check and its
    // sleep, which would delay the join by up to an interval.
    std::lock_guard<std::mutex> hold(wakeLock_);
    m_stop = true;
  }
  wake_.notify_all();
  m_thread.join();
}

bool CInetConnectionAsync::Pause() {
  std::unique_lock<std::mutex> hold(wakeLock_);
  return !wake_.wait_for(hold, std::chrono::milliseconds(intervalMs_), [this] { return m_stop.load(); });
}

bool CInetConnectionAsync::TestOnce() const {
  if (testUrl_.empty()) return false;
  auto stop = [this] { return m_stop.load(); };
  // through a proxy only a real request tells; directly a connection is enough
  if (IsProxyConnection(testUrl_)) return TestUrlThroughProxy(testUrl_, timeouts_, stop);
  return CheckConnection(testUrl_, timeouts_, stop);
}

void CInetConnectionAsync::ThreadProc() {
  while (!m_stop && Pause()) {
    bool online = TestOnce();
    if (m_stop) break;  // an abandoned test says nothing about the network
    // Stored before the count rises, so whoever sees the new count also sees its answer.
    m_online = online;
    ++m_tests;
  }
}

}  // namespace toolbox
