// Which recordings the list keeps: the owner filter, one setting for the whole process, and the veto of
// the callback registered under event id 1. The filter reads a 72-byte view of the recorder header in
// which bytes 4 to 35 carry the values the list wrote into the candidate's record.
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/list/SourceType.h"
#include "storage/recorder/PZAviHeader.h"

constexpr uint32_t kFilterWidened = 0x1;  // flags bit 0: plain recordings of the owner pass too

extern std::atomic<uint32_t> g_nFilterOwnerId;
extern std::atomic<uint32_t> g_nFilterFlags;
extern std::atomic<uint32_t> g_bFilterOn;  // 0 until SetRecordingFilter; nothing clears it again

// Switches the filter on with the owner id and flags; the header reader looks for its chunk under the
// owner's variant id from now on too.
void SetRecordingFilter(uint32_t ownerId, uint32_t flags);

// True: list the recording. view: 72 bytes; magic: the file's first four bytes, the first one most
// significant.
bool FilterRecording(const uint8_t* view, uint32_t magic, int sourceType);
