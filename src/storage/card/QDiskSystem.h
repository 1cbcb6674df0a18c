// The card file system: reads the recorder's card at sector level. It resolves a drive letter to the
// card's physical drive, checks the boot sectors, reads the recording volume's directory and the lock
// map behind it, opens recordings on the card as card files (QDiskFileIO), and watches the card on a
// thread of its own so that the windows learn when it has been pulled.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "storage/card/BootSector.h"
#include "storage/card/CardLayout.h"
#include "storage/card/QDiskFileIO.h"
#include "storage/card/QDiskSystemResult.h"
#include "storage/card/StoReader.h"
#include "storage/threads/TevThread.h"

// One kept directory entry as the card file system hands it on: the card's 32-byte entry with the
// attribute, byte 12 and the write date replaced by the lock-map word and the entry's lock-map slot.
struct DirFileEntry {
  uint8_t name[8] = {};     // as on the card
  uint8_t ext[3] = {};      // as on the card
  uint8_t lockHigh = 0;     // 11: high byte of the lock-map word (in place of the attribute)
  uint8_t index = 0;        // 12: index among the kept entries, its lock-map slot
  uint8_t raw13[7] = {};    // 13-19: as on the card
  uint16_t clusterHigh = 0; // 20
  uint16_t time = 0;        // 22: as on the card
  uint16_t lockLow = 0;     // 24: low byte of the lock-map word (in place of the write date)
  uint16_t clusterLow = 0;  // 26
  uint32_t size = 0;        // 28

  static DirFileEntry FromCard(const uint8_t* entry);  // 32 bytes of the card's directory
  std::array<uint8_t, kDirEntrySize> Bytes() const;
  uint32_t FirstCluster() const { return static_cast<uint32_t>(clusterHigh) << 16 | clusterLow; }
  uint16_t LockWord() const { return static_cast<uint16_t>(lockHigh << 8 | (lockLow & 0xFF)); }
  bool IsLocked() const { return (lockHigh & (kLockManualBit | kLockShockBit)) != 0; }
  std::string Name() const;  // name and extension as "PICT0001.AVI"
  // The name a card file opens by: the 8 name and 3 extension bytes as they stand, up to a zero byte.
  std::string OpenName() const;
};
static_assert(sizeof(DirFileEntry) == kDirEntrySize);

// One open card file.
struct IO_LIST {
  QDiskFileIO* file = nullptr;
  char mode = 'r';  // 'r' or 'w'
};

class QDiskSystem : public TevThread<QDiskSystem>, public CardFileSystemHook {
 public:
  using CardRemovedCallback = std::function<void(int32_t)>;

  ~QDiskSystem() override;

  // The one card file system of the process, made on first use; card files open through it.
  static QDiskSystem& Instance();

  // Selects the card of drive letter and, in mode 1, reads it; kErrNone or a failure of QDiskSystemResult.h.
  int32_t Init(char driveLetter, int32_t mode);
  void Uninit();
  // (Re)reads the directory and the lock map; 0 or -1.
  int32_t LoadFileEntry();
  std::vector<DirFileEntry> GetFileEntries() const;

  // Opens the first kept entry of the name (its first 8 characters) over its slot. For writing ('w')
  // only an entry that starts a slot and that no other kept entry's name can be taken for opens: a
  // writer must never reach into a neighbouring recording. 0 or -1.
  int32_t OpenFile(const std::string& name, QDiskFileIO* file, char mode) override;
  void CloseFile(QDiskFileIO* file) override;

  void SetCardRemovedCallback(CardRemovedCallback callback);
  bool IsInitialized() const { return m_physicalID.load() != -1; }
  int32_t GetPhysicalID() const { return m_physicalID.load(); }
  int32_t GetPartitionID() const { return m_partitionID; }
  char GetDriveLetter() const { return m_driveLetter; }
  uint64_t GetLockMapAddr() const { return m_dirAddr + kLockMapOffset; }
  // False when the last LoadFileEntry could not read the lock map: its words were then taken as
  // zeros, and a writer must not store them back as if nothing were locked.
  bool IsLockMapKnown() const { return m_lockMapKnown.load(); }
  uint64_t GetFileEntryAddr() const { return m_dirAddr; }
  char GetFirstPartitionType() const { return m_firstType; }
  char GetVolumeType() const { return m_volumeType; }
  size_t OpenFileCount() const;

  // The card watch probes the card every kWatchTicks ticks; tests shorten the tick.
  static constexpr int kWatchTicks = 16;
  static void SetWatchTick(std::chrono::milliseconds tick);
  uint64_t GetProbeCount() const { return m_probes.load(); }  // probes made since the process began

  uint32_t Run(TevThread<QDiskSystem>* thread) override;

 private:
  // Registers itself as the card file system that card files open through: there is one.
  QDiskSystem();

  bool GetDriveIDs(char driveLetter);
  bool LoadMBR();
  bool LoadVBR();
  bool IsPZDisk() const;
  std::optional<uint64_t> DataAreaOffset() const;
  // This object's own handle on the physical drive, which stays open for later directory reloads.
  bool OpenDrive();
  void CloseDrive();
  bool ReadAt(uint64_t address, void* buffer, uint32_t count);
  uint64_t CardSize();
  bool ProbeCard();
  void StopWatch();
  int32_t FailInit(int32_t code);

  std::array<uint8_t, platform::kSectorSize> m_mbr{};
  std::array<uint8_t, platform::kSectorSize> m_firstBoot{};
  std::array<uint8_t, platform::kSectorSize> m_volumeBoot{};
  char m_firstType = '0';   // '1' FAT12/16 layout, '3' FAT32 layout, '0' refused
  char m_volumeType = '0';
  BootSectorType m_volumeLayout = BootSectorType::Refused;
  std::vector<DirFileEntry> m_entries;
  // The first kept entry of each name (its first 8 characters up to a zero byte), made at the first
  // OpenFile after the entries changed: listing a card opens every entry by name.
  std::unordered_map<std::string, size_t> m_firstOfName;
  // Names that more than one kept entry shares in those characters: the look-up cannot tell them apart.
  std::unordered_set<std::string> m_sharedNames;
  bool m_nameIndexValid = false;
  std::atomic<int32_t> m_physicalID{-1};
  int32_t m_partitionID = -1;
  char m_driveLetter = 0;
  uint64_t m_dirAddr = 0;  // D
  std::vector<IO_LIST> m_openFiles;
  CardRemovedCallback m_cardRemoved;
  std::atomic<bool> m_lockMapKnown{false};
  std::atomic<uint64_t> m_probes{0};

  std::mutex m_deviceLock;            // guards m_device, taken after m_listLock
  CStoReader m_device{QDiskFileIO::kTraces};
  mutable std::mutex m_listLock;      // guards m_entries and m_openFiles
  mutable std::mutex m_callbackLock;  // guards m_cardRemoved
  std::mutex m_wakeLock;              // lets Uninit cut the watch's sleep short
  std::condition_variable m_wake;
};
