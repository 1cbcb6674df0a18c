/*
 * Holds two heap blocks fetched through the player and hands out pointers into the second by way
 * of descriptors in the first. Load replaces both, so pointers from GetEntry end with the next
 * Load or the object. GetEntry does the range checks, and GetEntrySize relies on them.
 */
#include "engine/sidedata/CUserData.h"

#include <algorithm>
#include <cstdlib>

#include "engine/pz/PZ.h"
#include "platform/LittleEndian.h"

namespace {
constexpr uint32_t kDescriptorSize = 12;
}  // namespace

CUserData::CUserData() = default;

CUserData::~CUserData() { Free(); }

void CUserData::Free() {
  std::free(m_pData);
  std::free(m_pIndex);
  m_pData = m_pIndex = nullptr;
  m_nCount = 0;
}

bool CUserData::Load(MediaPlayCtrl* player, int index) {
  Free();
  uint32_t indexSize = 0, dataSize = 0;
  PZ_GetUserData(player, index, &m_pIndex, &indexSize, &m_pData, &dataSize);
  m_nIndexSize = static_cast<int32_t>(indexSize);
  m_nDataSize = static_cast<int32_t>(dataSize);
  // Counts whole descriptors only: 30 index bytes give 2. The count may be nonzero when the data
  // block is null, which is why GetEntry tests m_pData as well.
  m_nCount = m_pIndex ? indexSize / kDescriptorSize : 0;
  return m_pIndex && m_pData;
}

const uint8_t* CUserData::GetEntry(int i) const {
  if (!m_pData || i < 0 || static_cast<uint32_t>(i) >= m_nCount) return nullptr;
  const uint8_t* descriptor = m_pIndex + kDescriptorSize * static_cast<uint32_t>(i);
  const uint32_t offset = platform::Le32(descriptor + 4);
  // a descriptor whose payload would lie outside the block is not handed out
  if (offset >= static_cast<uint32_t>(m_nDataSize)) return nullptr;
  return m_pData + offset;
}

uint32_t CUserData::GetEntrySize(int i) const {
  if (!GetEntry(i)) return 0;
  const uint8_t* descriptor = m_pIndex + kDescriptorSize * static_cast<uint32_t>(i);
  const uint32_t offset = platform::Le32(descriptor + 4);
  const uint32_t length = platform::Le32(descriptor + 8);
  // GetEntry has shown offset to be below the data size, so the subtraction cannot wrap. With 100
  // data bytes, offset 90 and length 20 give 10.
  return std::min(length, static_cast<uint32_t>(m_nDataSize) - offset);
}
