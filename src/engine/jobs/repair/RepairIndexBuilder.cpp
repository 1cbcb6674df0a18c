#include "engine/jobs/repair/RepairIndexBuilder.h"

#include <vector>

RepairIndexBuilder::RepairIndexBuilder(uint32_t fps, Sink sink) : m_nFps(fps), m_sink(std::move(sink)) {}

bool RepairIndexBuilder::Add(const MovieChunk& chunk) {
  return chunk.id == kIdAudio ? AddAudio(chunk) : AddVideo(chunk);
}

// A full pending list goes on before the next entry would overflow it: a second of more than 63
// video chunks is indexed as it stands.
bool RepairIndexBuilder::Append(const AviIndexEntry& entry) {
  if (m_nPending == kRepairPendingEntries && !Hand(m_nPending)) return false;
  m_pending[m_nPending++] = entry;
  return true;
}

// Hands the first count pending entries on, in order, and empties the list.
bool RepairIndexBuilder::Hand(uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    if (!m_sink(m_pending[i])) return false;
    ++m_nHanded;
  }
  m_nPending = 0;
  return true;
}

bool RepairIndexBuilder::AddVideo(const MovieChunk& chunk) {
  if (!Append({kIdVideoDc, kRepairEntryFlags, chunk.offset, chunk.size})) return false;
  ++m_nFrames;
  ++m_nEntries;
  ++m_nVideoSinceAudio;
  return true;
}

bool RepairIndexBuilder::AddAudio(const MovieChunk& chunk) {
  // the pending list holds exactly this second's video entries whenever the fill-up applies
  if (FillUpApplies(m_nVideoSinceAudio, m_nFps)) FillUp();
  if (!Append({kIdAudio, kRepairEntryFlags, chunk.offset, chunk.size})) return false;
  if (!Hand(m_nPending)) return false;
  ++m_nEntries;
  m_nVideoSinceAudio = 0;
  return true;
}

void RepairIndexBuilder::FillUp() {
  const std::vector<uint32_t> sources = FillUpSources(m_nVideoSinceAudio, m_nFps);
  const std::array<AviIndexEntry, kRepairPendingEntries> second = m_pending;
  for (size_t slot = 0; slot < sources.size(); ++slot) m_pending[slot] = second[sources[slot]];
  const uint32_t missing = m_nFps - m_nVideoSinceAudio;
  m_nPending = m_nFps;
  m_nFrames += missing;
  m_nEntries += missing;
}

// The last video chunk of a run that no audio chunk closed may be cut short: the counts leave it out.
// Its entry still goes into the index sectors with the rest of the run, as the recorder's own repair
// writes it; a run of one is not written at all.
bool RepairIndexBuilder::Finish() {
  if (m_nPending == 0) return true;
  if (m_nPending >= 2 && !Hand(m_nPending)) return false;
  m_nPending = 0;
  --m_nEntries;
  --m_nFrames;
  return true;
}
