// The card writer: formats a card into the recorder's layout (an ordinary FAT16 area, two firmware
// slots, the recording volume at 128 MiB with its preallocated recordings), takes that layout away
// again, and changes the card below its file systems (password digest, device settings, time zone,
// firmware) and measures its speed. Each operation opens the card, works, and closes it again.
//
// Every operation names the card by a drive text whose first character is the drive letter. Results
// follow the recorder tool's codes; a failed write always fails the operation.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/DriveTable.h"
#include "storage/cardwriter/CDiskSystemResult.h"
#include "storage/cardwriter/FormatProgress.h"
#include "storage/card/CardLayout.h"
#include "storage/card/StoReader.h"

constexpr uint64_t kSizeRuleSectors = 0x400000;  // cards of 2 GiB or less are refused
constexpr uint32_t kPcAreaTemplateSectors = 96;

class CDiskSystem : public CStoReader {
 public:
  CDiskSystem();
  ~CDiskSystem() override;

  // ---- formatter
  // pcArea: the PC-area template (MakePcAreaTemplate) and its size in bytes. error: -1 when the card
  // query failed, -8 for a card of 2 GiB or less, else 0.
  bool FormatCard(const std::string& drive, const uint8_t* pcArea, uint32_t size, FormatProgressCB callback,
                  void* context, int* error);
  // One plain FAT32 volume over the whole card.
  bool FormatFAT32(const std::string& drive, FormatProgressCB callback, void* context);
  // The card of driveLetter: its physical drive number, partition number and sector count. With the
  // size rule a card of 0x400000 sectors or less fails with error -8; a failed query gives -1.
  bool GetCardInfo(char driveLetter, int* physicalDrive, int* partition, uint64_t* sectors, bool sizeRule,
                   int* error);
  // mode 1: plain FAT32 at sector 0 over cardSectors; mode 2: the recording volume at sector 0x40000.
  // Refused, before any write, for a card the volume does not fit (PlanFAT32Volume).
  bool WriteFAT32Volume(uint64_t cardSectors, int mode, FormatProgressCB callback, void* context);
  // Whether the volume of a mode fits a card of cardSectors: beyond the geometry table (more than 64
  // GiB of volume), or too small for its root cluster or, in mode 1, for the 65,525 clusters of a
  // FAT32 file system.
  enum class VolumeFit { Fits, BeyondGeometry, TooSmall };
  struct Fat32Plan {
    uint64_t start = 0;  // the volume's first sector on the card
    uint32_t total = 0, spc = 0, fats = 0, fatSectors = 0, reserved = 0;
  };
  VolumeFit PlanFAT32Volume(uint64_t cardSectors, int mode, Fat32Plan* plan);
  // Byte offset of the root cluster from VBR_START_ADDR, 0 when the recording volume's boot sector is
  // missing or unusable. With build it also writes the directory, signature sector and FAT chains.
  uint32_t PrepareRecordArea(uint64_t cardSectors, uint8_t* buffer1, uint8_t* buffer2, bool build);
  bool GetCHSGeometry(uint64_t sectors, uint16_t* cylinders, uint8_t* heads, uint8_t* sectorsPerTrack);

  // The PC-area template, 96 sectors, generated from its table.
  static std::vector<uint8_t> MakePcAreaTemplate();

  // ---- settings sector, firmware, speed test
  // 0 no password set or password right; -4 wrong; -13 access denied; -8 card of 2 GiB or less; -1 card
  // not reachable (or no valid recording volume).
  int CheckPassword(const std::string& drive, const std::u16string& password);
  // 0 done; -2 old password empty while one is set; -3 old password wrong; -12 writing failed (also a new
  // password that has no digest); -1 card not reachable.
  int ChangePassword(const std::string& drive, const std::u16string& oldPassword, const std::u16string& newPassword);
  // Choices are the tool box's list indices (resolution 0 720P / 1 VGA, frame rate 0 30 / 1 15, TV out
  // 0 NTSC / 1 PAL, microphone 0 on / 1 off); levels 1 to 20. 0 done; -1 card not reachable or failed.
  int WriteDeviceSettings(const std::string& drive, int resolution, int frameRate, int tvOut, int microphone,
                          int levelX, int levelY, int levelZ);
  // The hours as an unsigned byte (0 to 255); -1 card not reachable or failed.
  int WriteTimeZone(const std::string& drive, int hours);
  // slotMiB 0 lets the image choose; 120 and 125 name a slot. 0 done; -5 image refused; -6 out of
  // memory; -7 card not formatted by this system (PC-area label, or no valid recording volume behind
  // which the time zone is written afterwards); -1 card not reachable or a write failed.
  int WriteFirmware(const std::string& drive, const uint8_t* image, uint32_t size, uint32_t checksum1,
                    uint32_t checksum2, uint32_t slotMiB);
  // 0 done (the figures are shown in an information message); -1 failed.
  int SpeedTest(const std::string& drive, FormatProgressCB callback, void* context);

  // Values of the last build, locate or geometry computation.
  uint32_t FileCount() const { return m_nFileCount; }
  uint32_t DataStart() const { return m_nDataStart; }
  uint8_t Heads() const { return m_nHeads; }
  uint8_t SectorsPerTrack() const { return m_nSectorsPerTrack; }
  uint16_t Cylinders() const { return m_nCylinders; }
  // The figures of the last speed test, kB/sec.
  uint32_t LastReadSpeed() const { return m_lastReadSpeed; }
  uint32_t LastWriteSpeed() const { return m_lastWriteSpeed; }

 private:
  enum class SectorResult { Ok, CardInfoFailed, DriveFailed, VolumeFailed, NoRecordingVolume, ReadFailed };

  // GetCardInfo, also handing back the drive it found (when card is given; its mount point is not
  // looked up), so that an operation opens and unmounts the very drive it measured without reading
  // the drive table again.
  bool GetCardInfo(char driveLetter, int* physicalDrive, int* partition, uint64_t* sectors, bool sizeRule,
                   int* error, platform::Drive* card);

  // PrepareRecordArea, told which volume this object has just written whole (null: none). When the
  // boot sector on the card describes that volume, the FAT chains are added to the FAT as it was
  // written instead of to one read back from the card; the sectors written are the same.
  uint32_t PrepareRecordArea(uint64_t cardSectors, uint8_t* buffer1, uint8_t* buffer2, bool build,
                             const Fat32Plan* written);

  bool OpenVolume(const platform::Drive& drive, platform::RawDevice& volume);
  // Unmounts every mount of the card, then opens its physical drive so that nothing can mount it
  // again while a format rewrites it.
  bool UnmountAndOpenExclusively(const platform::Drive& card, int physical);
  bool EraseRecordingHeads(uint32_t rootOffset, FormatProgressCB callback, void* context);
  bool WriteSettingsTimeZone(uint32_t rootOffset);
  bool CopyProgramToCard(const std::string& temporaryCopy, const std::string& name);
  SectorResult OpenSettingsSector(const std::string& drive, bool changes, platform::RawDevice& volume,
                                  uint8_t sector[512], uint64_t* address, int* cardError);
  bool WriteSettingsSector(uint64_t address, const uint8_t sector[512]);
  int FinishSettings(platform::RawDevice& volume, int result);

  uint32_t m_nFileCount = 0;
  uint8_t m_nHeads = 0;
  uint8_t m_nSectorsPerTrack = 0;
  uint16_t m_nCylinders = 0;
  uint32_t m_nDataStart = 0;
  uint32_t m_lastReadSpeed = 0;
  uint32_t m_lastWriteSpeed = 0;
};

// The PC's offset from UTC in whole hours, standard time: -(bias in minutes) / 60, truncated toward 0.
int8_t GetTimeZoneHours();
