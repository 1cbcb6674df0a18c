#include "engine/jobs/save/SaveFramePipeline.h"

#include <algorithm>

#include "engine/jobs/save/SaveFrameCoder.h"

namespace {

// At most six: beyond that the workers mostly wait for processors that a busy machine does not have,
// and each costs a decoder, an encoder and frames of its own.
constexpr unsigned kMostWorkers = 6;

}  // namespace

SaveFramePipeline::SaveFramePipeline(unsigned workers, unsigned framesInHand)
    : slots_(std::max({1u, workers, framesInHand})), coders_(std::max(1u, workers)) {}

SaveFramePipeline::~SaveFramePipeline() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    stopping_ = true;
  }
  given_.notify_all();
  for (std::thread& t : workers_) t.join();
}

unsigned SaveFramePipeline::WorkerCount() {
  return std::clamp(std::thread::hardware_concurrency(), 1u, kMostWorkers);
}

void SaveFramePipeline::StartWorkers() {
  for (Slot& s : slots_) s.output.reset(new uint8_t[kSaveEncodedFrameMax]);
  for (auto& coder : coders_) coder = std::make_unique<SaveFrameCoder>();
  for (size_t k = 0; k < coders_.size(); ++k) workers_.emplace_back(&SaveFramePipeline::Work, this, k);
}

bool SaveFramePipeline::Open(SaveFrameClass frameClass, uint32_t width, uint32_t height, uint32_t option) {
  if (workers_.empty()) StartWorkers();
  // no frame is in hand: the workers wait for their next one and touch no coder meanwhile
  for (auto& coder : coders_)
    if (!coder->Open(frameClass, width, height, option)) return false;
  return true;
}

void SaveFramePipeline::Give(const uint8_t* data, uint32_t size, std::string stamp, uint32_t frameCounter) {
  Slot& s = slots_[SlotOf(count_)];
  s.input.assign(data, data + size);
  s.stamp = std::move(stamp);
  s.frameCounter = frameCounter;
  {
    std::lock_guard<std::mutex> guard(lock_);
    s.state = State::Given;
  }
  ++count_;
  // one frame more: one worker is enough to take it
  given_.notify_one();
}

bool SaveFramePipeline::OldestDone() {
  std::lock_guard<std::mutex> guard(lock_);
  return count_ != 0 && slots_[oldest_].state == State::Done;
}

SaveFramePipeline::Encoded SaveFramePipeline::Oldest() {
  Slot& s = slots_[oldest_];
  std::unique_lock<std::mutex> guard(lock_);
  done_.wait(guard, [&] { return s.state == State::Done; });
  return {s.output.get(), s.result};
}

void SaveFramePipeline::DropOldest() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    slots_[oldest_].state = State::Free;
  }
  oldest_ = SlotOf(1);
  --count_;
}

void SaveFramePipeline::DropAll() {
  while (count_ != 0) {
    Oldest();
    DropOldest();
  }
}

void SaveFramePipeline::Work(size_t worker) {
  SaveFrameCoder& coder = *coders_[worker];
  std::unique_lock<std::mutex> guard(lock_);
  while (true) {
    given_.wait(guard, [&] { return stopping_ || slots_[next_].state == State::Given; });
    if (slots_[next_].state != State::Given) return;
    Slot& s = slots_[next_];
    s.state = State::Taken;
    next_ = (next_ + 1) % slots_.size();
    guard.unlock();
    s.result = coder.Recode(s.input.data(), static_cast<uint32_t>(s.input.size()), s.stamp, s.frameCounter,
                            s.output.get(), static_cast<int>(kSaveEncodedFrameMax));
    guard.lock();
    s.state = State::Done;
    done_.notify_all();
  }
}
