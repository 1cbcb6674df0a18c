#include "storage/card/QDiskSystem.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/DriveTable.h"
#include "platform/LittleEndian.h"
#include "platform/RawDevice.h"
#include "platform/Trace.h"

namespace {

// A name as the card file system compares names: at most its first 8 characters, up to a zero byte.
std::string NameKey(const void* name) {
  const char* text = static_cast<const char*>(name);
  return std::string(text, strnlen(text, sizeof(DirFileEntry::name)));
}

constexpr uint32_t kSector = platform::kSectorSize;

// Slot k of the recording volume starts at cluster 3 + 4096 k (clusters taken as 32 KiB).
bool StartsSlot(uint32_t cluster) { return (cluster - kFirstRecordingCluster) % kRecordingClusters == 0; }
constexpr uint8_t kAttrDirectory = 0x10;
constexpr uint8_t kAttrArchive = 0x20;
constexpr uint8_t kAttrSkipped = 0x80;  // treated like the directory bit

std::atomic<int64_t> g_watchTickMs{100};

using platform::Le16;
using platform::Le32;

// The type code the card file system keeps: '1' FAT12/16 layout, '3' FAT32 layout, '0' refused.
char TypeCode(BootSectorType type) {
  switch (type) {
    case BootSectorType::Fat12:
    case BootSectorType::Fat16: return '1';
    case BootSectorType::Fat32: return '3';
    case BootSectorType::Refused: break;
  }
  return '0';
}

}  // namespace

DirFileEntry DirFileEntry::FromCard(const uint8_t* e) {
  DirFileEntry d;
  std::memcpy(d.name, e, 8);
  std::memcpy(d.ext, e + 8, 3);
  d.lockHigh = e[11];
  d.index = e[12];
  std::memcpy(d.raw13, e + 13, 7);
  d.clusterHigh = Le16(e + 20);
  d.time = Le16(e + 22);
  d.lockLow = Le16(e + 24);
  d.clusterLow = Le16(e + 26);
  d.size = Le32(e + 28);
  return d;
}

std::array<uint8_t, kDirEntrySize> DirFileEntry::Bytes() const {
  std::array<uint8_t, kDirEntrySize> b{};
  std::memcpy(&b[0], name, 8);
  std::memcpy(&b[8], ext, 3);
  b[11] = lockHigh;
  b[12] = index;
  std::memcpy(&b[13], raw13, 7);
  platform::Put16(&b[20], clusterHigh);
  platform::Put16(&b[22], time);
  platform::Put16(&b[24], lockLow);
  platform::Put16(&b[26], clusterLow);
  platform::Put32(&b[28], size);
  return b;
}

std::string DirFileEntry::Name() const {
  auto trimmed = [](const uint8_t* p, size_t n) {
    std::string s(reinterpret_cast<const char*>(p), n);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    return s;
  };
  const std::string extension = trimmed(ext, 3);
  return trimmed(name, 8) + (extension.empty() ? "" : "." + extension);
}

std::string DirFileEntry::OpenName() const {
  std::string text(reinterpret_cast<const char*>(name), sizeof name);
  text.append(reinterpret_cast<const char*>(ext), sizeof ext);
  return text.substr(0, text.find('\0'));
}

QDiskSystem::QDiskSystem() { RegisterCardFileSystem(this); }

QDiskSystem::~QDiskSystem() {
  // the watch uses this object: stop it before anything is taken apart
  StopWatch();
  Uninit();
  if (RegisteredCardFileSystem() == this) RegisterCardFileSystem(nullptr);
  CloseDrive();
}

QDiskSystem& QDiskSystem::Instance() {
  static QDiskSystem system;
  return system;
}

void QDiskSystem::SetWatchTick(std::chrono::milliseconds tick) { g_watchTickMs.store(tick.count()); }

void QDiskSystem::SetCardRemovedCallback(CardRemovedCallback callback) {
  std::lock_guard<std::mutex> guard(m_callbackLock);
  m_cardRemoved = std::move(callback);
}

bool QDiskSystem::OpenDrive() {
  std::lock_guard<std::mutex> guard(m_deviceLock);
  m_device.CloseDevice();
  return m_device.OpenDevice(m_physicalID.load(), platform::RawDevice::Access::ReadWrite);
}

void QDiskSystem::CloseDrive() {
  std::lock_guard<std::mutex> guard(m_deviceLock);
  m_device.CloseDevice();
}

bool QDiskSystem::ReadAt(uint64_t address, void* buffer, uint32_t count) {
  std::lock_guard<std::mutex> guard(m_deviceLock);
  return m_device.ReadAt(address, buffer, count);
}

uint64_t QDiskSystem::CardSize() {
  std::lock_guard<std::mutex> guard(m_deviceLock);
  return m_device.DeviceSize();
}

int32_t QDiskSystem::FailInit(int32_t code) {
  CloseDrive();
  m_physicalID.store(-1);
  return code;
}

int32_t QDiskSystem::Init(char driveLetter, int32_t mode) {
  if (IsInitialized()) Uninit();
  // resolve the drive letter to the physical drive and its partition
  if (!GetDriveIDs(driveLetter)) {
    KRB_TRACE("QDiskSystem::Init() - Open drive %c failed \n", driveLetter);
    return FailInit(kErrDrive);
  }
  KRB_TRACE("QDiskSystem::Init() - Open drive %c , Physical ID %d , Partition ID %d \n", driveLetter,
            m_physicalID.load(), m_partitionID);
  // mode 0 only selects the drive and watches it; mode 1 also reads the card
  if (mode == 1) {
    if (!OpenDrive()) {
      KRB_TRACE("QDiskSystem::Init() - Open Physical ID %d failed \n", m_physicalID.load());
      const int error = m_device.LastError();
      return FailInit(error == EACCES || error == EPERM ? kErrAccessDenied : kErrPhysical);
    }
    if (!LoadMBR()) {
      KRB_TRACE("QDiskSystem::Init() - Load MBR failed \n");
      return FailInit(kErrMBR);
    }
    if (!LoadVBR()) {
      KRB_TRACE("QDiskSystem::Init() - Load VBR failed \n");
      return FailInit(kErrVBR);
    }
    if (!IsPZDisk()) {
      KRB_TRACE("QDiskSystem::Init() - Not PZ Disk Format \n");
      return FailInit(kErrNotPZ);
    }
    if (LoadFileEntry() != 0) {
      KRB_TRACE("QDiskSystem::Init() - Load file entry failed \n");
      return FailInit(kErrFileEntry);
    }
  }
  // the handle stays open for later LoadFileEntry calls
  Start();
  return 0;
}

bool QDiskSystem::GetDriveIDs(char driveLetter) {
  // The drive table answers what the device-number query did: the device number, the partition and
  // whether a medium is there (a removable device with a size; an image file that exists). Nothing is
  // opened here, so that a card the user may not open is reported as access denied by the open below.
  const auto drive = platform::DriveTable::FindByLetter(driveLetter);
  if (!drive) return false;
  if (drive->isImage) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(drive->diskPath, ec);
    if (ec || size == 0) return false;
  }
  m_physicalID.store(drive->deviceNumber);
  m_partitionID = drive->partitionNumber;
  m_driveLetter = drive->letter;
  return true;
}

bool QDiskSystem::LoadMBR() {
  if (!ReadAt(0, m_mbr.data(), kSector)) {
    KRB_TRACE("QDiskSystem::LoadMBR() - Read MBR data failed \n");
    CloseDrive();
    return false;
  }
  if (!HasBootSignature(m_mbr.data())) {
    KRB_TRACE("QDiskSystem::LoadMBR() - Signature !=0xAA55 \n");
    return false;
  }
  return true;
}

bool QDiskSystem::LoadVBR() {
  m_firstType = m_volumeType = '0';
  m_volumeLayout = BootSectorType::Refused;
  // the first partition: sector 0, or sector 1 when sector 0 gives no 32-bit total-sector count
  if (!ReadAt(0, m_firstBoot.data(), kSector)) {
    KRB_TRACE("QDiskSystem::LoadVBR() - Read first partition failed 1\n");
    CloseDrive();
    return false;
  }
  if (!HasBootSignature(m_firstBoot.data())) {
    KRB_TRACE("QDiskSystem::LoadVBR() - Signature != 0xAA55 \n");
    return false;
  }
  if (Le32(m_firstBoot.data() + 32) == 0 && !ReadAt(kSector, m_firstBoot.data(), kSector)) {
    KRB_TRACE("QDiskSystem::LoadVBR() - Read First Partition Failed 2\n");
    CloseDrive();
    return false;
  }
  const BootSectorType firstType = TypeOfBootSector(m_firstBoot.data(), false);
  if (firstType == BootSectorType::Refused) {
    KRB_TRACE("QDiskSystem::LoadVBR() - Unknown File System Type 1\n");
    return false;
  }
  if (!HasBootSignature(m_firstBoot.data())) {
    KRB_TRACE("QDiskSystem::LoadVBR() - bs_fat_1.bs_fat1.Signature !=0xAA55 1-%d\n", static_cast<int>(firstType));
    return false;
  }
  m_firstType = TypeCode(firstType);

  // the recording volume
  if (!ReadAt(VBR_START_ADDR, m_volumeBoot.data(), kSector)) {
    KRB_TRACE("QDiskSystem::LoadVBR() - Read Second Partition Failed \n");
    CloseDrive();
    return false;
  }
  const BootSectorType volumeType = TypeOfBootSector(m_volumeBoot.data(), true);
  if (volumeType == BootSectorType::Refused) {
    KRB_TRACE("QDiskSystem::LoadVBR() - Unknown File System Type 2\n");
    return false;
  }
  if (!HasBootSignature(m_volumeBoot.data())) {
    KRB_TRACE("QDiskSystem::LoadVBR() - bs_fat_1.bs_fat1.Signature !=0xAA55 2-%d\n", static_cast<int>(volumeType));
    return false;
  }
  m_volumeType = TypeCode(volumeType);
  m_volumeLayout = volumeType;
  return true;
}

bool QDiskSystem::IsPZDisk() const {
  return HasRecorderLabel(m_firstBoot.data(), m_firstType == '3' ? kLabelOffsetFat32 : kLabelOffsetFat16);
}

// The recorder computes the offset in 32 bits; one that does not fit is refused rather than wrapped
// onto some other place of the card.
std::optional<uint64_t> QDiskSystem::DataAreaOffset() const {
  const std::optional<uint32_t> sectors = DataStartSector(m_volumeBoot.data(), m_volumeLayout);
  if (!sectors) return std::nullopt;
  const uint64_t bytes = static_cast<uint64_t>(*sectors) * kSector;
  if (bytes == 0 || bytes > UINT32_MAX) return std::nullopt;
  return bytes;
}

int32_t QDiskSystem::LoadFileEntry() {
  std::lock_guard<std::mutex> guard(m_listLock);
  m_entries.clear();
  m_nameIndexValid = false;
  // the directory's address, from the recording volume's boot sector
  const std::optional<uint64_t> offset = DataAreaOffset();
  if (!offset) {
    KRB_TRACE("QDiskSystem::LoadFileEntry() - Get VBR Size 0 \n");
    return -1;
  }
  m_dirAddr = VBR_START_ADDR + *offset;
  std::vector<uint8_t> dir(kDirectoryBytes);
  if (!ReadAt(m_dirAddr, dir.data(), kDirectoryBytes)) {
    KRB_TRACE("QDiskSystem::LoadFileEntry() - Read File Entry Failed \n");
    CloseDrive();
    return -1;
  }
  // archive entries are kept; directories, entries with the bit treated like it, and every other
  // entry (free, deleted, plain) are passed over
  for (uint32_t i = 0; i < kDirEntryCount; ++i) {
    const uint8_t* e = &dir[i * kDirEntrySize];
    const uint8_t attr = e[11];
    if (attr & (kAttrDirectory | kAttrSkipped)) continue;
    if (attr & kAttrArchive) m_entries.push_back(DirFileEntry::FromCard(e));
  }
  // An unreadable lock map is listed as zeros, and remembered as unknown.
  std::array<uint8_t, kSector> lockMap{};
  const bool lockMapRead = ReadAt(m_dirAddr + kLockMapOffset, lockMap.data(), kSector);
  if (!lockMapRead) {
    KRB_TRACE("QDiskSystem::LoadFileEntry() - Read Lock Map Failed \n");
    lockMap.fill(0);
  }
  m_lockMapKnown.store(lockMapRead);
  // the i-th kept entry owns lock-map word i
  for (size_t i = 0; i < m_entries.size(); ++i) {
    const uint16_t word = Le16(&lockMap[2 * i]);
    m_entries[i].lockHigh = static_cast<uint8_t>(word >> 8);
    m_entries[i].index = static_cast<uint8_t>(i);
    m_entries[i].lockLow = word & 0xFF;
  }
  return 0;
}

std::vector<DirFileEntry> QDiskSystem::GetFileEntries() const {
  std::lock_guard<std::mutex> guard(m_listLock);
  return m_entries;
}

size_t QDiskSystem::OpenFileCount() const {
  std::lock_guard<std::mutex> guard(m_listLock);
  return m_openFiles.size();
}

int32_t QDiskSystem::OpenFile(const std::string& name, QDiskFileIO* file, char mode) {
  if (!file) return -1;
  std::lock_guard<std::mutex> guard(m_listLock);
  if (m_entries.empty() || !IsInitialized()) return -1;
  // the first kept entry whose bytes, as text up to the first zero byte, agree with the name in the
  // first 8 characters (what strncmp of 8 characters finds)
  if (!m_nameIndexValid) {
    m_firstOfName.clear();
    m_sharedNames.clear();
    for (size_t i = 0; i < m_entries.size(); ++i) {
      const std::string key = NameKey(m_entries[i].name);
      if (!m_firstOfName.emplace(key, i).second) m_sharedNames.insert(key);
    }
    m_nameIndexValid = true;
  }
  const std::string key = NameKey(name.c_str());
  const auto it = m_firstOfName.find(key);
  const DirFileEntry* found = it == m_firstOfName.end() ? nullptr : &m_entries[it->second];
  if (!found) return -1;
  // A recording never reaches beyond its slot, whatever size its entry claims; and its window lies
  // behind the root cluster (the directory, lock map and settings sector) and inside the card, or a
  // file opened for writing could overwrite the volume's tables.
  const uint32_t cluster = found->FirstCluster();
  const uint32_t size = std::min(found->size, kRecordingSlotBytes);
  if (cluster < kFirstRecordingCluster) return -1;
  if (mode == 'w' && !StartsSlot(cluster)) {
    KRB_TRACE("QDiskSystem::OpenFile() - %s starts at cluster %u, inside a slot: not opened for writing\n",
              name.c_str(), cluster);
    return -1;
  }
  if (mode == 'w' && m_sharedNames.count(key) != 0) {
    KRB_TRACE("QDiskSystem::OpenFile() - %s is not the only entry of its name: not opened for writing\n",
              name.c_str());
    return -1;
  }
  const uint64_t base = m_dirAddr + (static_cast<uint64_t>(cluster) - kRootCluster) * kCardClusterBytes;
  const uint64_t cardSize = CardSize();
  if (base > cardSize || size > cardSize - base) return -1;
  // the file's own handle on the physical drive, duplicated from the card file system's: every card
  // file opening the drive again by its path was most of what listing a card cost
  bool opened = false;
  {
    std::lock_guard<std::mutex> device(m_deviceLock);
    opened = m_device.IsDeviceOpen() && file->OpenDeviceLike(m_device);
  }
  if (!opened && !file->OpenDevice(m_physicalID.load(), platform::RawDevice::Access::ReadWrite)) return -1;
  file->SetRange(base, size);
  m_openFiles.push_back({file, mode});
  return 0;
}

void QDiskSystem::CloseFile(QDiskFileIO* file) {
  std::lock_guard<std::mutex> guard(m_listLock);
  for (auto it = m_openFiles.begin(); it != m_openFiles.end(); ++it) {
    if (it->file == file) {
      m_openFiles.erase(it);
      return;
    }
  }
}

void QDiskSystem::StopWatch() {
  RequestStop();
  {
    std::lock_guard<std::mutex> guard(m_wakeLock);
    m_wake.notify_all();
  }
  Stop();
}

void QDiskSystem::Uninit() {
  if (!IsInitialized()) return;
  {
    // Each file's handle is closed under that file's own lock: a reader that comes later finds no
    // handle and fails, and can never read through a handle that now belongs to something else.
    std::lock_guard<std::mutex> guard(m_listLock);
    for (IO_LIST& open : m_openFiles) open.file->CloseDevice();
    m_openFiles.clear();
    // the directory of a card let go describes nothing: a card selected next without being read
    // (mode 0) must not open files by it
    m_entries.clear();
    m_nameIndexValid = false;
  }
  m_physicalID.store(-1);
  if (IsAlive()) StopWatch();
  CloseDrive();
}

bool QDiskSystem::ProbeCard() {
  // read-only: the watch only looks, and must never hold the card open for writing
  CStoReader probe(QDiskFileIO::kTraces);
  uint8_t sector[kSector];
  const int32_t drive = m_physicalID.load();
  if (drive < 0) return true;
  return probe.OpenDevice(drive, platform::RawDevice::Access::ReadOnly) && probe.ReadAt(0, sector, kSector);
}

uint32_t QDiskSystem::Run(TevThread<QDiskSystem>*) {
  int ticks = 0;
  while (!StopRequested()) {
    {
      std::unique_lock<std::mutex> guard(m_wakeLock);
      m_wake.wait_for(guard, std::chrono::milliseconds(g_watchTickMs.load()), [this] { return StopRequested(); });
    }
    if (StopRequested()) break;
    if (++ticks < kWatchTicks) continue;
    ticks = 0;
    if (!IsInitialized()) continue;
    const bool present = ProbeCard();
    m_probes.fetch_add(1);
    if (present) continue;
    CardRemovedCallback callback;
    {
      std::lock_guard<std::mutex> guard(m_callbackLock);
      callback = m_cardRemoved;
    }
    if (callback) callback(1);
    break;  // reported once; the card stays selected until Uninit
  }
  return 0;
}
