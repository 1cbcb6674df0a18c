// One of the player's two rings: a byte area the decoder reads frames (or packets) into, one behind
// the other, and the rule that keeps a read from overwriting data not yet played. Every read may
// write up to the reserve; it is made only when the read pointer (the end of the data the play thread
// took last) is at or behind the write pointer, or more than the reserve ahead of it. When the write
// pointer comes within the reserve of the end, the writer waits until the reader's side has left the
// first reserve of the ring and starts again at its start.
//
// The write pointer is the reader thread's; the read pointer is set by the play thread under its
// queue mutex and read by the reader without it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

class PacketRing {
 public:
  // Maps size bytes of zero-filled memory; throws std::bad_alloc when it cannot be had. size must be
  // at least three reserves: in a smaller ring a frame that starts inside the first reserve could need
  // the wrap that only its own consumption would allow.
  PacketRing(size_t size, size_t reserve);
  ~PacketRing();
  PacketRing(const PacketRing&) = delete;
  PacketRing& operator=(const PacketRing&) = delete;

  uint8_t* Begin() const { return m_begin; }
  size_t Size() const { return m_size; }
  size_t Reserve() const { return m_reserve; }
  uint8_t* Write() const { return m_write.load(); }
  uint8_t* Read() const { return m_read.load(); }

  // A read may go at the write pointer.
  bool HasRoom() const;
  // The write pointer has come within the reserve of the end.
  bool MustWrap() const;
  // The reader's side has left the first reserve: the writer may start again at the start.
  bool CanWrap() const;

  void SetWrite(uint8_t* end) { m_write.store(end); }
  void WrapWrite() { m_write.store(m_begin); }
  void SetRead(uint8_t* end) { m_read.store(end); }
  void Reset();

 private:
  uint8_t* m_begin = nullptr;
  size_t m_size;
  size_t m_reserve;
  std::atomic<uint8_t*> m_write;
  std::atomic<uint8_t*> m_read;
};
