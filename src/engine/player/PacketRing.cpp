/*
 * Maps the ring's memory and answers the writer's position checks from two atomic pointers, which
 * the callers move.
 */
#include "engine/player/PacketRing.h"

#include <sys/mman.h>

#include <new>
#include <stdexcept>

PacketRing::PacketRing(size_t size, size_t reserve) : m_size(size), m_reserve(reserve) {
  if (size < 3 * reserve) throw std::invalid_argument("PacketRing: size must be at least three reserves");
  // anonymous pages: committed as zeros when first touched, like the large areas of the original
  void* area = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (area == MAP_FAILED) throw std::bad_alloc();
  m_begin = static_cast<uint8_t*>(area);
  m_write.store(m_begin);
  m_read.store(m_begin);
}

PacketRing::~PacketRing() { munmap(m_begin, m_size); }

bool PacketRing::HasRoom() const {
  const uint8_t* read = m_read.load();
  const uint8_t* write = m_write.load();
  // Equal pointers count as room, so a gap of exactly one reserve is refused: a full read would
  // end on the read pointer and make unplayed data look free.
  return read <= write || static_cast<size_t>(read - write) > m_reserve;
}

// With size 300 and reserve 100 this turns true at offset 200.
bool PacketRing::MustWrap() const { return m_write.load() + m_reserve >= m_begin + m_size; }

bool PacketRing::CanWrap() const { return m_read.load() >= m_begin + m_reserve; }

void PacketRing::Reset() {
  // The two stores are not one atomic step, so neither thread may use the ring meanwhile.
  m_write.store(m_begin);
  m_read.store(m_begin);
}
