// The "idx1" entries of one repaired recording, built from its movie chunks in scan order: video
// entries wait in a pending list until the audio chunk that ends their second, which fills the second
// up when it is short (RepairFillUp.h) and hands the second on. A last run of two or more video
// chunks that no audio chunk followed is handed on whole, while the counts leave its last chunk out
// (the index size and the frame count then end before it); a single one is not handed on.
//
// One builder serves one recording: its counters start afresh with it, since a count carried into the
// next recording would shape that recording's first second by the previous one's tail.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "engine/jobs/repair/RepairFillUp.h"
#include "storage/avi/AVIDec.h"

// One chunk found in the movie data: its id, the offset of its header from the "movi" tag and the data
// size its header gives.
struct MovieChunk {
  uint32_t id;
  uint32_t offset;
  uint32_t size;
};

// Every entry of the repaired index is marked a key frame.
constexpr uint32_t kRepairEntryFlags = 0x10;

class RepairIndexBuilder {
 public:
  // Receives the entries in index order; false stops the build (a write failed).
  using Sink = std::function<bool(const AviIndexEntry&)>;

  RepairIndexBuilder(uint32_t fps, Sink sink);

  // A "00dc" or "01wb" chunk; false when the sink failed.
  bool Add(const MovieChunk& chunk);
  // After the last chunk; false when the sink failed.
  bool Finish();

  // The frame count the first sector gets: the video entries handed on, plus one.
  uint32_t Frames() const { return m_nFrames; }
  // The entries the index size counts.
  uint32_t Entries() const { return m_nEntries - 1; }
  // The entries handed to the sink: what the index sectors hold, one more than Entries() after a
  // trailing run of video chunks.
  uint32_t Handed() const { return m_nHanded; }

 private:
  bool AddVideo(const MovieChunk& chunk);
  bool AddAudio(const MovieChunk& chunk);
  void FillUp();
  bool Append(const AviIndexEntry& entry);
  bool Hand(uint32_t count);

  const uint32_t m_nFps;
  Sink m_sink;
  std::array<AviIndexEntry, kRepairPendingEntries> m_pending{};
  uint32_t m_nPending = 0;
  uint32_t m_nVideoSinceAudio = 0;
  uint32_t m_nHanded = 0;
  // Both count from 1, as the recorder's own repair does.
  uint32_t m_nEntries = 1;
  uint32_t m_nFrames = 1;
};
