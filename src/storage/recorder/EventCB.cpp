#include "storage/recorder/EventCB.h"

#include <mutex>
#include <vector>

namespace {

// The windows write the registry at start-up and the readers only read it afterwards; the lock keeps
// a late registration from tearing an entry under a reader all the same.
struct Registry {
  std::mutex lock;
  std::vector<EventCBInfo> entries;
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

std::optional<EventCBInfo> FindEventCB(uint32_t id) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  const EventCBInfo* e = FindLocked(r, id);
  if (!e || !e->callback) return std::nullopt;
  return *e;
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
  r.entries.clear();
}
