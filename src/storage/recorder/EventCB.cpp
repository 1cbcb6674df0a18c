#include "storage/recorder/EventCB.h"

#include <list>
#include <mutex>

namespace {

// A list, so that an entry never moves once FindEventCB has handed it out. The windows write the
// registry at start-up and the readers only read it afterwards; the lock keeps a late registration
// from tearing the list under a reader all the same.
struct Registry {
  std::mutex lock;
  std::list<EventCBInfo> entries;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

EventCBInfo* FindLocked(Registry& r, uint32_t id) {
  for (EventCBInfo& e : r.entries)
    if (e.id == id) return &e;
  return nullptr;
}

}  // namespace

EventCBInfo* FindEventCB(uint32_t id) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  EventCBInfo* e = FindLocked(r, id);
  return e && e->callback ? e : nullptr;
}

int SetEventCB(uint32_t id, EventCallback callback, void* context) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  if (EventCBInfo* e = FindLocked(r, id)) {
    e->callback = callback;
    e->context = context;
  } else {
    r.entries.push_back({id, callback, context});
  }
  return 0;
}

void ClearEventCBs() {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  // entries stay allocated: pointers kept by readers must not dangle
  for (EventCBInfo& e : r.entries) {
    e.callback = nullptr;
    e.context = nullptr;
  }
}
