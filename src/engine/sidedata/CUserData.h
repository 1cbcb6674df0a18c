// The user blocks of one recording, held for the windows: the index of 12-byte descriptors {u32 audio
// chunk number, u32 payload offset, u32 payload length} and the payloads one after the other. The
// main window loads the recording that plays; its layout is the recorder's and is read there.
#pragma once

#include <cstdint>

class MediaPlayCtrl;

class CUserData {
 public:
  CUserData();
  virtual ~CUserData();
  CUserData(const CUserData&) = delete;
  CUserData& operator=(const CUserData&) = delete;

  // Frees what it holds, then reads list entry index's blocks through the player; true when both the
  // index and the data block came back.
  bool Load(MediaPlayCtrl* player, int index);
  int GetCount() const { return static_cast<int>(m_nCount); }
  // The payload of descriptor i; none when nothing is loaded, i is out of range, or the descriptor
  // points outside the data block.
  const uint8_t* GetEntry(int i) const;
  // The bytes of entry i that lie in the data block: its descriptor's length, cut at the block's end;
  // 0 whenever GetEntry(i) gives none.
  uint32_t GetEntrySize(int i) const;

  char m_szText[18] = {};  // the main window keeps a text of the first block here

 private:
  void Free();

  uint8_t* m_pIndex = nullptr;
  int32_t m_nIndexSize = -1;
  uint8_t* m_pData = nullptr;
  int32_t m_nDataSize = -1;
  uint32_t m_nCount = 0;
};
