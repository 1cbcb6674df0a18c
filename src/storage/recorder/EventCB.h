// The process-wide event registry: how the card and codec layer asks the windows above it for a
// decision without calling them directly. The windows register one callback per event id at start-up;
// the readers look the id up when they need the answer.
#pragma once

#include <cstdint>
#include <optional>

// Event ids the storage and engine layers raise.
constexpr uint32_t kEventCryptKey = 0;     // request: the enciphered recording's name and hint; result: key text or none
constexpr uint32_t kEventKeepRecording = 1;  // request: the recording's 72-byte PZAviHeader; non-null keeps it

// A callback answers (id, request, context) with a pointer-sized result; null means "no" / "give up".
using EventCallback = void* (*)(uint32_t id, void* request, void* context);

struct EventCBInfo {
  uint32_t id = 0;
  EventCallback callback = nullptr;
  void* context = nullptr;
};

// A copy of the entry of id, taken under the registry's lock (callback and context belong together),
// or none when the id has no callback.
std::optional<EventCBInfo> FindEventCB(uint32_t id);

// Replaces callback and context of id's entry, or appends a new entry; returns 0.
int SetEventCB(uint32_t id, EventCallback callback, void* context);

// Empties the registry (shutdown, and tests that need a registry without earlier entries).
void ClearEventCBs();
