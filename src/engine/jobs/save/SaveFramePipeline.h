// The save job's frames encoded again on worker threads, several at once, and handed back in the order
// they were given: decoding, stamping, scaling and encoding a frame does not depend on any other frame,
// and the file takes them in order. Each worker has its own decoder and encoder; each frame in hand has
// its own output buffer of the work buffer's size. Frames in hand may outnumber the workers: a worker
// that is done takes the next frame given instead of waiting until the oldest is written, so one slow
// frame does not hold the others back.
//
// One thread (the job's) gives frames and takes results; a worker touches only the frame it took. The
// destructor lets the workers finish the frames given, then joins them.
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
  // workers: frames encoded at once, at least 1; framesInHand: frames given and not yet dropped, at
  // most (at least workers; 0 for as many as the workers).
  explicit SaveFramePipeline(unsigned workers, unsigned framesInHand = 0);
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

  // Frames encoded at once on this machine: its processors, at most 6.
  static unsigned WorkerCount();
  // Frames in hand the save job gives workers: enough that none waits for the oldest to be written.
  static unsigned FramesInHandFor(unsigned workers) { return 2 * workers; }

 private:
  enum class State { Free, Given, Taken, Done };
  struct Slot {
    State state = State::Free;
    std::vector<uint8_t> input;
    std::string stamp;
    uint32_t frameCounter = 0;
    // left uninitialised: only the bytes of each JPEG are ever written or read, and clearing the room
    // of every frame in hand would touch megabytes before the first frame could start
    std::unique_ptr<uint8_t[]> output;
    int result = -1;
  };

  void Work(size_t worker);
  void StartWorkers();
  size_t SlotOf(size_t age) const { return (oldest_ + age) % slots_.size(); }

  std::vector<Slot> slots_;
  std::vector<std::unique_ptr<SaveFrameCoder>> coders_;  // one a worker
  size_t oldest_ = 0, count_ = 0;  // the job thread's own: the slots given and not yet dropped
  std::mutex lock_;                // guards every slot's state, next_, and a slot's other fields while Given
  size_t next_ = 0;                // the slot the next worker free takes: slots are taken as given
  std::condition_variable given_, done_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;  // started at the first Open
};
