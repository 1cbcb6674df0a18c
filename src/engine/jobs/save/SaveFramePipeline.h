// The save job's frames encoded again on worker threads, several at once, and handed back in the order
// they were given: decoding, stamping, scaling and encoding a frame does not depend on any other frame,
// and the file takes them in order. Each worker has its own decoder and encoder and its own output
// buffer of the work buffer's size.
//
// One thread (the job's) gives frames and takes results; the workers touch only their own slot. The
// destructor lets each worker finish the frame in hand, then joins it.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/jobs/save/SaveFrameClass.h"

class SaveFrameCoder;

class SaveFramePipeline {
 public:
  // workers: frames encoded at once, at least 1.
  explicit SaveFramePipeline(unsigned workers);
  ~SaveFramePipeline();
  SaveFramePipeline(const SaveFramePipeline&) = delete;
  SaveFramePipeline& operator=(const SaveFramePipeline&) = delete;

  // The workers set up for a file (no frame may be in hand): false after the trace line of the step
  // that failed.
  bool Open(SaveFrameClass frameClass, uint32_t width, uint32_t height, uint32_t option);

  bool Full() const { return count_ == slots_.size(); }
  bool Empty() const { return count_ == 0; }
  // Hands a frame to the next worker (its bytes are copied); the pipeline must not be full.
  void Give(const uint8_t* data, uint32_t size, std::string stamp, uint32_t frameCounter);
  // Whether the oldest frame given is done.
  bool OldestDone();
  // The oldest frame's JPEG, waiting until it is done: its bytes, and its size or -1 when it could not
  // be encoded again. Valid until DropOldest.
  struct Encoded {
    const uint8_t* data = nullptr;
    int size = -1;
  };
  Encoded Oldest();
  void DropOldest();
  // Forgets every frame given; workers busy with one finish it first.
  void DropAll();

  // Frames encoded at once on this machine: its processors, at most 4.
  static unsigned WorkerCount();

 private:
  enum class State { Free, Given, Done };
  struct Slot {
    State state = State::Free;
    std::vector<uint8_t> input;
    std::string stamp;
    uint32_t frameCounter = 0;
    std::vector<uint8_t> output;
    int result = -1;
    std::unique_ptr<SaveFrameCoder> coder;
  };

  void Work(size_t index);
  void StartWorkers();
  size_t SlotOf(size_t age) const { return (oldest_ + age) % slots_.size(); }

  std::vector<Slot> slots_;
  size_t oldest_ = 0, count_ = 0;  // the job thread's own: the slots given and not yet dropped
  std::mutex lock_;                // guards every slot's state, and a slot's other fields while Given
  std::condition_variable given_, done_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;  // started at the first Open
};
