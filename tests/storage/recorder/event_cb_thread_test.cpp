// The registry is written by the windows and read by every thread that opens a recording.
#include "storage/recorder/EventCB.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// A registration while a reader looks the id up: the reader gets one whole entry, never the callback
// of one registration with the context of another.
TEST(EventCBThreads, AnEntryIsReadWhole) {
  ClearEventCBs();
  static int first = 0, second = 0;
  auto cbFirst = [](uint32_t, void*, void*) -> void* { return &first; };
  auto cbSecond = [](uint32_t, void*, void*) -> void* { return &second; };
  SetEventCB(kEventCryptKey, cbFirst, &first);
  std::atomic<bool> done{false};
  std::thread writer([&] {
    for (int i = 0; i < 2000; ++i)
      SetEventCB(kEventCryptKey, i % 2 ? +cbFirst : +cbSecond, i % 2 ? &first : &second);
    done = true;
  });
  while (!done) {
    const auto e = FindEventCB(kEventCryptKey);
    if (!e) {
      ADD_FAILURE() << "the entry vanished";
      break;
    }
    EXPECT_EQ(e->callback(e->id, nullptr, nullptr), e->context);
  }
  writer.join();
  ClearEventCBs();
}
