// The hand-off between the threads that deliver messages to a window and the window's own thread: a
// queue under our own lock (the UI toolkit's queue is not checked by the thread sanitizer, this one
// is). The window's side wakes its thread when a message arrives in an empty queue and then takes
// everything at once.
#pragma once

#include <cstddef>
#include <deque>
#include <mutex>

#include "platform/Message.h"

namespace platform {

class MessageQueue {
 public:
  // Adds the message. True when the queue was empty, so that the owner wakes its thread once per
  // burst. A closed queue keeps nothing: a sent message is answered with 0 at once.
  bool Push(Message message);
  std::deque<Message> TakeAll();
  // Refuses every later message and answers the sent ones still waiting with 0, so that no sender
  // waits for a window that has gone.
  void Close();
  size_t Size() const;

 private:
  mutable std::mutex lock_;
  std::deque<Message> messages_;
  bool closed_ = false;
};

}  // namespace platform
