// What the job tests share: requests, and a recording player as the group jobs see it: a source type, a recording list and its
// paths as the test sets them, and a record of the player being closed. A test may hold the job inside
// GetFilePathList until it lets it go, to stop or destroy a context while its job runs.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "engine/jobs/GroupJobRequest.h"
#include "engine/jobs/JobSource.h"

// A group of list entries first .. first + count - 1, with an output path as the windows give one.
inline GroupJobRequest TestRequest(uint32_t first, int32_t count, const std::string& path = "/backup/G2026-03-14-09-30-00") {
  GroupJobRequest r;
  r.first = first;
  r.count = count;
  SetRequestPath(r, path);
  return r;
}

class FakeJobSource : public JobSource {
 public:
  FakeJobSource(int type, std::vector<PZFileInfo> list) : type_(type), list_(std::move(list)) {}
  virtual ~FakeJobSource() = default;

  int GetSourceType() override { return type_; }
  std::vector<PZFileInfo> CopyFileInfoList() override { return list_; }
  std::vector<std::string> GetFilePathList() override {
    std::unique_lock<std::mutex> guard(lock_);
    ++entered_;
    changed_.notify_all();
    changed_.wait(guard, [this] { return !holding_; });
    std::vector<std::string> paths;
    for (const PZFileInfo& f : list_) paths.push_back(f.file.path);
    return paths;
  }
  AVIDec* OpenSideDataCodec(int, PZCodecInstance**) override { return nullptr; }
  void ReleaseSideDataCodec(PZCodecInstance*) override {}
  void ClosePlayer() override {
    std::lock_guard<std::mutex> guard(lock_);
    closedWith_.push_back(entered_);
  }

  // Holds every later GetFilePathList until Release.
  void Hold() {
    std::lock_guard<std::mutex> guard(lock_);
    holding_ = true;
  }
  void Release() {
    std::lock_guard<std::mutex> guard(lock_);
    holding_ = false;
    changed_.notify_all();
  }
  // Waits until a job has asked for the paths n times in all.
  void WaitUntilEntered(int n) {
    std::unique_lock<std::mutex> guard(lock_);
    changed_.wait(guard, [&] { return entered_ >= n; });
  }
  // For each ClosePlayer, how many times the paths had been asked for before it.
  std::vector<int> ClosedWith() {
    std::lock_guard<std::mutex> guard(lock_);
    return closedWith_;
  }

  static PZFileInfo Recording(const std::string& path, uint8_t slot = 0) {
    PZFileInfo f;
    f.index = slot;
    f.file.path = path;
    return f;
  }

 private:
  const int type_;
  const std::vector<PZFileInfo> list_;
  std::mutex lock_;
  std::condition_variable changed_;
  bool holding_ = false;
  int entered_ = 0;
  std::vector<int> closedWith_;
};
