// The formatter half of the card writer: the full recorder format, the plain FAT32 format, and the
// building blocks the settings operations share (card query, root-cluster locator, geometry).
#include "storage/cardwriter/CDiskSystem.h"
#include "platform/LittleEndian.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "platform/DiskSize.h"
#include "platform/FatRoot.h"
#include "platform/Mounts.h"
#include "platform/ProgramFile.h"
#include "platform/RawDevice.h"
#include "platform/TimeZone.h"
#include "platform/Trace.h"
#include "storage/card/BootSector.h"

using platform::kSectorSize;

namespace {

// ---- PC-area template
constexpr uint32_t kPcAreaTemplateTotal = 245760;  // replaced by the card's sector count
constexpr uint32_t kPcAreaFat1Sector = 4;
constexpr uint32_t kPcAreaFat2Sector = 34;
constexpr uint32_t kPcAreaRootSector = 64;

// ---- FAT32 volume writer
constexpr uint32_t kFsInfoSector = 1;
constexpr uint32_t kBackupBootSector = 6;
constexpr uint32_t kBackupFsInfoSector = 7;
constexpr uint32_t kFirstReservedUnbuilt = 7;  // sectors 0 to 6 are built, 7 onward copied or zero
constexpr uint32_t kFatRunSectors = 64;        // FATs are written 32 KiB at a time
constexpr uint32_t kVolumeId = 0x12345678;
constexpr uint32_t kFat32EntryMask = 0x0FFFFFFF;
constexpr uint32_t kFat32EndOfChain = 0x0FFFFFFF;
constexpr uint32_t kFatHeadBytes = 12;  // entries 0 to 2 of a new FAT
constexpr uint32_t kRecordingSectorsPerCluster = 64;
constexpr uint32_t kPlainSectorsPerCluster = 8;
constexpr uint64_t kMinFat32Clusters = 65525;  // fewer make a FAT16 volume by the published rule

// ---- CHS table: sector counts up to (inclusive), heads, sectors per track
struct ChsRow {
  uint64_t upTo;
  uint8_t heads;
  uint8_t sectorsPerTrack;
};
constexpr ChsRow kChsTable[] = {
    {4096, 2, 16},       {32768, 4, 16},       {65536, 8, 16},       {131072, 8, 32},   {524288, 16, 32},
    {1048576, 16, 63},   {2097152, 33, 63},    {4194304, 66, 63},    {8388608, 132, 63}, {134217728, 128, 32},
};

// ---- progress of the full format
constexpr int kProgressProgramCopied = 5;
constexpr double kProgressFilesStart = 5.0;
constexpr double kProgressFilesSpan = 93.0;
constexpr int kProgressDone = 100;

using platform::Le16;
using platform::Le32;
using platform::Put16;
using platform::Put32;

void Report(FormatProgressCB callback, void* context, int percent) {
  if (callback) callback(context, percent);
}

// The entries a new FAT begins with: the media descriptor's, the end-of-chain marker and the root
// cluster's chain of one.
void PutFatHead(uint8_t* fat) {
  Put32(fat + 0, 0x0FFFFFF8);
  Put32(fat + 4, 0x0FFFFFFF);
  Put32(fat + 8, kFat32EndOfChain);
}

// One recording's chain in a FAT whose entries' reserved top bits are clear: each of its clusters
// names the next, the last one the end of the chain. The loop stores whole entries so that the
// compiler can vectorise it; a million of them are written per format.
void PutNewChain(uint8_t* fat, uint32_t first) {
  uint8_t* run = fat + size_t(first) * 4;
  for (uint32_t i = 0; i < kRecordingClusters; ++i) {
    const uint32_t next = (first + i + 1) & kFat32EntryMask;
    if constexpr (std::endian::native == std::endian::little)
      std::memcpy(run + size_t(i) * 4, &next, 4);
    else
      Put32(run + size_t(i) * 4, next);
  }
  Put32(run + size_t(kRecordingClusters - 1) * 4, kFat32EndOfChain);
}

}  // namespace

int8_t GetTimeZoneHours() {
  const long bias = platform::StandardTimeBiasMinutes();
  return static_cast<int8_t>(-bias / 60);  // C++ division truncates toward zero, as wanted
}

CDiskSystem::CDiskSystem() = default;
CDiskSystem::~CDiskSystem() = default;

std::vector<uint8_t> CDiskSystem::MakePcAreaTemplate() {
  std::vector<uint8_t> t(size_t(kPcAreaTemplateSectors) * kSectorSize, 0);
  uint8_t* b = t.data();
  const uint8_t jump[] = {0xEB, 0x3C, 0x90};
  std::memcpy(b + 0, jump, 3);
  std::memcpy(b + 3, "P&Z TECH", 8);
  Put16(b + 11, 512);
  b[13] = 32;       // sectors per cluster
  Put16(b + 14, 4);  // reserved sectors
  b[16] = 2;        // FATs
  Put16(b + 17, 512);  // root entries
  b[21] = 0xF8;
  Put16(b + 22, 30);   // sectors per FAT
  Put16(b + 24, 63);   // sectors per track
  Put16(b + 26, 255);  // heads
  Put32(b + 32, kPcAreaTemplateTotal);
  b[38] = 0x29;
  std::memcpy(b + 43, "PZFSFATDISK", 11);
  std::memcpy(b + 54, "FAT16   ", 8);
  PutBootSignature(b);
  const uint8_t fatStart[] = {0xF8, 0xFF, 0xFF, 0xFF};
  std::memcpy(b + kPcAreaFat1Sector * kSectorSize, fatStart, 4);
  std::memcpy(b + kPcAreaFat2Sector * kSectorSize, fatStart, 4);
  uint8_t* label = b + kPcAreaRootSector * kSectorSize;
  std::memset(label, ' ', 11);
  label[11] = 0x08;
  return t;
}

bool CDiskSystem::GetCHSGeometry(uint64_t sectors, uint16_t* cylinders, uint8_t* heads, uint8_t* sectorsPerTrack) {
  for (const ChsRow& row : kChsTable) {
    if (sectors > row.upTo) continue;
    m_nHeads = row.heads;
    m_nSectorsPerTrack = row.sectorsPerTrack;
    m_nCylinders = static_cast<uint16_t>(sectors / row.heads / row.sectorsPerTrack);
    if (cylinders) *cylinders = m_nCylinders;
    if (heads) *heads = m_nHeads;
    if (sectorsPerTrack) *sectorsPerTrack = m_nSectorsPerTrack;
    return true;
  }
  return false;
}

bool CDiskSystem::OpenVolume(const platform::Drive& drive, platform::RawDevice& volume) {
  return volume.Open(drive.volumePath, platform::RawDevice::Access::ReadOnly, drive.volumeOffset);
}

bool CDiskSystem::GetCardInfo(char driveLetter, int* physicalDrive, int* partition, uint64_t* sectors,
                              bool sizeRule, int* error) {
  return GetCardInfo(driveLetter, physicalDrive, partition, sectors, sizeRule, error, nullptr);
}

bool CDiskSystem::GetCardInfo(char driveLetter, int* physicalDrive, int* partition, uint64_t* sectors,
                              bool sizeRule, int* error, platform::Drive* card) {
  int dummy = 0;
  if (!error) error = &dummy;
  *error = kCardNotReachable;
  // the volume and its device number. Only their presence is needed here: a user without access
  // to the card still learns its size, and the operation then fails on opening the drive. Where
  // the card is mounted does not matter to the query (unmounting reads the mount table itself).
  const auto drive = platform::DriveTable::FindByLetter(driveLetter, platform::DriveSources::FromSystem(), false);
  if (!drive || !platform::DiskPresent(drive->volumePath)) return false;
  if (card) *card = *drive;
  if (physicalDrive) *physicalDrive = drive->deviceNumber;
  if (partition) *partition = drive->partitionNumber;
  // the size of the whole card
  const auto bytes = platform::DiskSizeBytes(drive->diskPath);
  if (!bytes) return false;
  const uint64_t count = *bytes / kSectorSize;
  if (sectors) *sectors = count;
  // a card of exactly 2 GiB is refused as well
  if (sizeRule && count <= kSizeRuleSectors) {
    *error = kCardTooSmall;
    return false;
  }
  *error = 0;
  return true;
}

CDiskSystem::VolumeFit CDiskSystem::PlanFAT32Volume(uint64_t cardSectors, int mode, Fat32Plan* plan) {
  if (mode != 1 && mode != 2) return VolumeFit::TooSmall;
  Fat32Plan p;
  // the recording volume lies behind the first 128 MiB
  uint64_t sectors = cardSectors;
  if (mode == 2) {
    if (cardSectors <= kVbrStartSector) return VolumeFit::TooSmall;
    p.start = kVbrStartSector;
    sectors -= kVbrStartSector;
  }
  // the geometry of its sector count
  if (!GetCHSGeometry(sectors, nullptr, nullptr, nullptr)) return VolumeFit::BeyondGeometry;
  p.total = uint32_t(m_nHeads) * m_nSectorsPerTrack * m_nCylinders;
  // FATs and reserved sectors sized so that the data area starts on a cluster boundary
  p.spc = mode == 1 ? kPlainSectorsPerCluster : kRecordingSectorsPerCluster;
  p.fats = mode == 1 ? 2 : 1;
  p.fatSectors = (p.total / p.spc) / 128 + 1;
  const uint32_t used = kFirstReservedUnbuilt + p.fats * p.fatSectors;
  p.reserved = kFirstReservedUnbuilt - used % p.spc + p.spc;
  if (used < 2 * p.spc) p.reserved += p.spc;
  // The volume must hold its root cluster; a plain FAT32 volume, which other systems read, also the
  // least number of clusters that makes a file system FAT32.
  const uint64_t dataStart = p.reserved + uint64_t(p.fats) * p.fatSectors;
  const uint64_t clusters = p.total > dataStart ? (p.total - dataStart) / p.spc : 0;
  if (clusters < 1 || (mode == 1 && clusters < kMinFat32Clusters)) return VolumeFit::TooSmall;
  if (plan) *plan = p;
  return VolumeFit::Fits;
}

bool CDiskSystem::WriteFAT32Volume(uint64_t cardSectors, int mode, FormatProgressCB callback, void* context) {
  // Nothing is written for a volume that cannot be laid down whole.
  Fat32Plan plan;
  if (PlanFAT32Volume(cardSectors, mode, &plan) != VolumeFit::Fits) return false;
  const uint64_t start = plan.start;
  const uint32_t total = plan.total, spc = plan.spc, fats = plan.fats, fatSectors = plan.fatSectors,
                 reserved = plan.reserved;

  std::vector<uint8_t> work, reservedArea;
  try {
    work.assign(size_t(kFatRunSectors) * kSectorSize, 0);
    reservedArea.assign(size_t(reserved) * kSectorSize, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  uint8_t* boot = reservedArea.data();
  const uint8_t jump[] = {0xE9, 0x00, 0x00};
  std::memcpy(boot, jump, 3);
  Put16(boot + 11, 512);
  boot[13] = static_cast<uint8_t>(spc);
  Put16(boot + 14, static_cast<uint16_t>(reserved));
  boot[16] = static_cast<uint8_t>(fats);
  boot[21] = 0xF8;
  Put16(boot + 24, m_nSectorsPerTrack);
  Put16(boot + 26, m_nHeads);
  Put32(boot + 32, total);
  Put32(boot + 36, fatSectors);
  Put32(boot + 44, 2);  // root cluster
  Put16(boot + 48, kFsInfoSector);
  Put16(boot + 50, kBackupBootSector);
  boot[66] = 0x29;
  Put32(boot + 67, kVolumeId);
  std::memcpy(boot + 71, "NO NAME", 7);  // and four zero bytes
  std::memcpy(boot + 82, mode == 1 ? "FAT32   " : "PZFS    ", 8);
  PutBootSignature(boot);
  // FSInfo, the backups, and then sector 0 made invalid until the volume is complete
  uint8_t* fsInfo = boot + kFsInfoSector * kSectorSize;
  std::memcpy(fsInfo, "RRaA", 4);
  std::memcpy(fsInfo + 484, "rrAa", 4);
  Put32(fsInfo + 488, 0xFFFFFFFF);  // free count not given
  Put32(fsInfo + 492, 2);           // next free cluster
  PutBootSignature(fsInfo);
  std::memcpy(boot + kBackupBootSector * kSectorSize, boot, kSectorSize);
  std::memcpy(boot + kBackupFsInfoSector * kSectorSize, fsInfo, kSectorSize);
  boot[13] = 0;
  boot[510] = boot[511] = 0;
  // the reserved sectors; those not built are zero
  if (!WriteAt(start * kSectorSize, reservedArea.data(), static_cast<uint32_t>(reservedArea.size()))) return false;
  // the FATs, 64 sectors at a time
  const uint32_t progressBase = reserved + fats * fatSectors + spc;
  uint32_t written = 0;
  for (uint32_t k = 0; k < fats; ++k) {
    const uint64_t fatStart = start + reserved + uint64_t(k) * fatSectors;
    for (uint32_t done = 0; done < fatSectors;) {
      const uint32_t run = std::min(kFatRunSectors, fatSectors - done);
      // the buffer stays zero but for the head entries of a FAT's first run
      if (done == 0) PutFatHead(work.data());
      const bool runWritten = WriteAt((fatStart + done) * kSectorSize, work.data(), run * kSectorSize);
      if (done == 0) std::memset(work.data(), 0, kFatHeadBytes);
      if (!runWritten) return false;
      done += run;
      written += run;
      if (mode == 1) Report(callback, context, static_cast<int>(uint64_t(written) * 100 / progressBase));
    }
  }
  // the root cluster, from the buffer of zeros
  const uint64_t dataStart = start + reserved + uint64_t(fats) * fatSectors;
  if (!WriteAt(dataStart * kSectorSize, work.data(), spc * kSectorSize)) return false;
  // only now does the volume become valid
  uint8_t sector0[kSectorSize];
  if (!ReadAt(start * kSectorSize, sector0, kSectorSize)) return false;
  sector0[13] = static_cast<uint8_t>(spc);
  PutBootSignature(sector0);
  if (!WriteAt(start * kSectorSize, sector0, kSectorSize)) return false;
  if (mode == 1) Report(callback, context, kProgressDone);
  return true;
}

uint32_t CDiskSystem::PrepareRecordArea(uint64_t cardSectors, uint8_t* buffer1, uint8_t* buffer2, bool build) {
  return PrepareRecordArea(cardSectors, buffer1, buffer2, build, nullptr);
}

uint32_t CDiskSystem::PrepareRecordArea(uint64_t cardSectors, uint8_t* buffer1, uint8_t* buffer2, bool build,
                                        const Fat32Plan* written) {
  // the recording volume's boot sector
  if (!ReadAt(VBR_START_ADDR, buffer1, kSectorSize)) {
    CloseDevice();
    return 0;
  }
  const uint8_t* b = buffer1;
  if (!HasBootSignature(b)) return 0;
  const BootSectorType type = TypeOfBootSector(b, true);
  const std::optional<uint32_t> dataStart = DataStartSector(b, type);
  if (!dataStart) return 0;
  // its geometry
  const uint32_t rootSectors = (uint32_t(Le16(b + 17)) * kDirEntrySize + kSectorSize - 1) / kSectorSize;
  uint32_t total = Le16(b + 19);
  if (total == 0) total = Le32(b + 32);
  const uint32_t fatSectors = IsFat32Layout(type) ? Le32(b + 36) : Le16(b + 22);
  const uint32_t reserved = Le16(b + 14);
  const uint32_t fats = b[16];
  const uint32_t spc = b[13];
  // A volume still being written has no cluster size yet: it is no usable volume.
  if (spc == 0) return 0;
  m_nDataStart = *dataStart;
  if (m_nDataStart + rootSectors < 2 * spc) return 0;
  if (uint64_t(m_nDataStart) + rootSectors >= total) return 0;
  // The root cluster with its lock map, signature and settings sectors must lie on the card and within
  // the 32-bit offset the reader computes.
  const uint64_t rootEnd = uint64_t(m_nDataStart) * kSectorSize + kSettingsOffset + kSectorSize;
  if (rootEnd > 0xFFFFFFFFull) return 0;
  if (cardSectors != 0 && VBR_START_ADDR + rootEnd > cardSectors * kSectorSize) return 0;
  const uint32_t clusters = (total - rootSectors - fats * fatSectors - reserved) / spc;
  // Only locating: the root cluster's offset.
  if (!build) return m_nDataStart * kSectorSize;

  // The files take clusters 3 on, 4096 each, and must all end inside the data area (whose last
  // cluster is clusters + 1); the directory holds 256 of them.
  if (!IsFat32Layout(type) || spc != kRecordingSectorsPerCluster || fats == 0) return 0;
  uint32_t n = clusters > 1 ? (clusters - 1) / kRecordingClusters : 0;
  if (n > kMaxRecordings) n = kMaxRecordings;
  m_nFileCount = n;
  const uint64_t volumeSector = kVbrStartSector;
  // the directory
  if (n > 0) {
    const uint32_t dirSectors = ((n - 1) * 32 / kSectorSize) + 1;
    std::vector<uint8_t> dir(size_t(dirSectors) * kSectorSize, 0);
    for (uint32_t k = 1; k <= n; ++k) {
      uint8_t* e = &dir[size_t(k - 1) * 32];
      char name[16];
      std::snprintf(name, sizeof name, "PICT%04u", k);
      std::memcpy(e, name, 8);
      std::memcpy(e + 8, "AVI", 3);
      e[11] = 0x20;
      const uint32_t first = 3 + kRecordingClusters * (k - 1);
      Put16(e + 20, static_cast<uint16_t>(first >> 16));
      Put16(e + 26, static_cast<uint16_t>(first & 0xFFFF));
      Put32(e + 28, kRecordingSlotBytes);
    }
    if (!WriteAt((volumeSector + m_nDataStart) * kSectorSize, dir.data(), static_cast<uint32_t>(dir.size())))
      return 0;
  }
  // the signature sector
  std::memset(buffer2, 0, kSectorSize);
  buffer2[0] = 'P';
  buffer2[1] = 'Z';
  Put32(buffer2 + 2, static_cast<uint32_t>(cardSectors - kVbrStartSector));
  buffer2[6] = 0xAA;
  buffer2[7] = 0x55;
  if (!WriteAt((volumeSector + m_nDataStart + kSignatureOffset / kSectorSize) * kSectorSize, buffer2, kSectorSize))
    return 0;
  // the FAT chains of the files
  if (n > 0) {
    const uint32_t chainSectors = 32 * n + 1;
    if (chainSectors > fatSectors) return 0;
    const uint32_t chainBytes = chainSectors * kSectorSize;
    const uint64_t fatAddr = (volumeSector + reserved) * kSectorSize;
    // The FAT that this object has just written, every write of it reported done, holds its head
    // entries and zeros, which is what reading it back would give; a FAT of any other origin is read
    // from the card. Either way every byte of the region is set before it is written.
    const bool fatAsWritten = written && written->start == volumeSector && written->reserved == reserved &&
                              written->fats == fats && written->fatSectors == fatSectors;
    const std::unique_ptr<uint8_t[]> region(new (std::nothrow) uint8_t[chainBytes]);
    uint8_t* fat = region.get();
    if (!fat) return 0;
    if (fatAsWritten) {
      PutFatHead(fat);
      for (uint32_t k = 0; k < n; ++k) PutNewChain(fat, kFirstRecordingCluster + kRecordingClusters * k);
      const size_t chainsEnd = (size_t(kFirstRecordingCluster) + size_t(kRecordingClusters) * n) * 4;
      std::memset(fat + chainsEnd, 0, chainBytes - chainsEnd);
    } else {
      if (!ReadAt(fatAddr, fat, chainBytes)) return 0;
      for (uint32_t k = 0; k < n; ++k) {
        const uint32_t first = kFirstRecordingCluster + kRecordingClusters * k;
        for (uint32_t i = 0; i < kRecordingClusters; ++i) {
          const uint32_t c = first + i;
          const uint32_t next = i + 1 < kRecordingClusters ? c + 1 : kFat32EndOfChain;
          uint8_t* entry = fat + size_t(c) * 4;
          Put32(entry, (Le32(entry) & ~kFat32EntryMask) | (next & kFat32EntryMask));
        }
      }
    }
    if (!WriteAt(fatAddr, fat, chainBytes)) return 0;
  }
  return m_nDataStart * kSectorSize;
}

bool CDiskSystem::EraseRecordingHeads(uint32_t rootOffset, FormatProgressCB callback, void* context) {
  const uint64_t root = VBR_START_ADDR + rootOffset;
  std::vector<uint8_t> dir(kDirectoryBytes);
  if (!ReadAt(root, dir.data(), kDirectoryBytes)) return false;
  const uint8_t zeros[kSectorSize] = {};
  double progress = kProgressFilesStart;
  for (uint32_t i = 0; i < kDirectoryBytes / 32; ++i) {
    const uint8_t* e = &dir[size_t(i) * 32];
    if (e[0] == 0) break;
    if (e[0] == 'D' || e[0] == 0xE5) continue;
    if (e[0] != 'P') return false;
    const uint32_t first = uint32_t(Le16(e + 20)) << 16 | Le16(e + 26);
    // only a recording's own first sector, never the root cluster or the volume's tables
    if (first < kFirstRecordingCluster) return false;
    if (!WriteAt(root + uint64_t(first - kRootCluster) * kCardClusterBytes, zeros, kSectorSize)) return false;
    if (m_nFileCount > 0) progress += kProgressFilesSpan / m_nFileCount;
    Report(callback, context, static_cast<int>(progress));
  }
  return true;
}

bool CDiskSystem::WriteSettingsTimeZone(uint32_t rootOffset) {
  const uint64_t address = VBR_START_ADDR + rootOffset + kSettingsOffset;
  uint8_t sector[kSectorSize];
  if (!ReadAt(address, sector, kSectorSize)) return false;
  sector[40] = 'U';
  sector[41] = static_cast<uint8_t>(GetTimeZoneHours());
  return WriteAt(address, sector, kSectorSize);
}

bool CDiskSystem::CopyProgramToCard(const std::string& temporaryCopy, const std::string& name) {
  platform::FatRoot area(*Device());
  platform::FatRoot::Status s = area.Load();
  if (s == platform::FatRoot::Status::Ok) s = area.WriteFileFrom(name, temporaryCopy);
  if (s == platform::FatRoot::Status::Ok) return true;
  KRB_TRACE("CDiskSystem::FormatCard() - program copy failed: %s\n", platform::ToString(s));
  // No room for the program is no fault of the card; a failed transfer is.
  return s != platform::FatRoot::Status::IoError && s != platform::FatRoot::Status::Corrupt;
}

bool CDiskSystem::UnmountAndOpenExclusively(const platform::Drive& card, int physical) {
  if (!platform::UnmountDrive(card)) {
    KRB_TRACE("CDiskSystem - unmount failed errno=%d\n", errno);
    return false;
  }
  return OpenDevice(physical, platform::RawDevice::Access::Exclusive);
}

bool CDiskSystem::FormatCard(const std::string& drive, const uint8_t* pcArea, uint32_t size,
                             FormatProgressCB callback, void* context, int* error) {
  int dummy = 0;
  if (!error) error = &dummy;
  // No drive letter is a failed card query as well.
  *error = kCardNotReachable;
  uint64_t sectors = 0;
  int physical = -1;
  platform::Drive card;
  if (drive.empty() || !GetCardInfo(drive[0], &physical, nullptr, &sectors, true, error, &card)) return false;
  // The template must be whole sectors and end inside the FAT16 area.
  if (!pcArea || size < kSectorSize || size % kSectorSize != 0 || size > kFirmwareSlot1Addr) return false;
  if (sectors > 0xFFFFFFFFull) return false;  // the boot sectors hold 32-bit counts
  // A card whose recording volume cannot be laid down (beyond the geometry table) is refused before
  // its first sector is rewritten.
  Fat32Plan volumePlan;
  if (PlanFAT32Volume(sectors, 2, &volumePlan) != VolumeFit::Fits) return false;
  // The volume is opened, as the card's own handle, before anything else.
  platform::RawDevice volume;
  if (!OpenVolume(card, volume)) return false;
  auto finish = [&](bool ok) {
    volume.Close();
    if (!CloseDevice()) ok = false;
    return ok;
  };
  // The program is copied away first: it may be running from the area about to be rewritten. Without
  // a copy the format goes on and puts no program onto the card.
  const platform::ProgramFile program = platform::RunningProgram();
  platform::PrivateTempCopy copy;
  if (!copy.CopyFrom(program.source)) KRB_TRACE("CDiskSystem::FormatCard() - program not copied\n");
  Report(callback, context, kProgressProgramCopied);
  // Nothing of the card may stay mounted while it is rewritten underneath, and nothing may mount it
  // again meanwhile: the drive is opened exclusively once it is unmounted.
  if (!UnmountAndOpenExclusively(card, physical)) return finish(false);
  // the PC area
  std::vector<uint8_t> area(pcArea, pcArea + size);
  Put32(area.data() + 32, static_cast<uint32_t>(sectors));
  if (!WriteAt(0, area.data(), size)) return finish(false);
  // the recording volume and its record area
  if (!WriteFAT32Volume(sectors, 2, nullptr, nullptr)) return finish(false);
  uint8_t buffer1[kSectorSize], buffer2[kSectorSize];
  const uint32_t rootOffset = PrepareRecordArea(sectors, buffer1, buffer2, true, &volumePlan);
  if (rootOffset == 0 || !IsDeviceOpen()) return finish(false);
  // the first sector of every recording
  if (!EraseRecordingHeads(rootOffset, callback, context)) return finish(false);
  // the time zone; the card has no password and no device options yet
  if (!WriteSettingsTimeZone(rootOffset)) return finish(false);
  // both firmware slot headers
  uint8_t erased[kSectorSize];
  std::memset(erased, 0xFF, sizeof erased);
  if (!WriteAt(kFirmwareSlot1Addr, erased, kSectorSize) || !WriteAt(kFirmwareSlot2Addr, erased, kSectorSize))
    return finish(false);
  // the program, into the new FAT16 area
  volume.Close();
  if (!copy.Path().empty() && !CopyProgramToCard(copy.Path(), program.name)) return finish(false);
  copy.Remove();
  Report(callback, context, kProgressDone);
  if (!finish(true)) return false;
  *error = 0;
  return true;
}

bool CDiskSystem::FormatFAT32(const std::string& drive, FormatProgressCB callback, void* context) {
  uint64_t sectors = 0;
  int physical = -1;
  platform::Drive card;
  if (drive.empty() || !GetCardInfo(drive[0], &physical, nullptr, &sectors, false, nullptr, &card)) return false;
  // a card the volume does not fit is left as it is, mounted or not
  if (PlanFAT32Volume(sectors, 1, nullptr) != VolumeFit::Fits) return false;
  platform::RawDevice volume;
  bool ok = OpenVolume(card, volume) && UnmountAndOpenExclusively(card, physical) &&
            WriteFAT32Volume(sectors, 1, callback, context);
  volume.Close();
  if (!CloseDevice()) ok = false;
  if (ok) Report(callback, context, kProgressDone);
  return ok;
}
