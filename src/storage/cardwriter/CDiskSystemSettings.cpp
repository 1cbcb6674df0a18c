// The settings half of the card writer: the device-settings sector behind the recording volume's root
// cluster (password digest, device options, time zone), the firmware slots and the speed test.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "platform/Clock.h"
#include "platform/LittleEndian.h"
#include "platform/Md5.h"
#include "platform/RawDevice.h"
#include "platform/Trace.h"
#include "storage/card/BootSector.h"
#include "storage/cardwriter/CDiskSystem.h"
#include "storage/cardwriter/Cmd5Capi.h"
#include "storage/cardwriter/UiServices.h"

using platform::kSectorSize;

namespace {

// ---- settings sector
constexpr size_t kDigestBytes = 32;
constexpr size_t kTvOut = 39, kTimeZoneMark = 40, kTimeZone = 41, kResolution = 42, kFrameRate = 43;
constexpr size_t kMicrophone = 44, kLevelX = 45, kLevelY = 46, kLevelZ = 47, kSettingsMark = 48;
constexpr uint8_t kWrittenMark = 'U';

// ---- firmware
constexpr uint32_t kFirmwareUnit = 0x19000;  // 102,400 bytes
constexpr uint32_t kFirmwareUnitRounding = 0x191FF;
constexpr uint32_t kChecksumOffset = 0xFFC;
constexpr uint32_t kSlotSelectorOffset = 0xA81F8;
constexpr uint32_t kFirmwareHeaderBytes = 512;
constexpr uint64_t kMiB = 1024 * 1024;
constexpr uint64_t kSlot1Bytes = 5 * kMiB;
constexpr uint64_t kSlot2Bytes = 3 * kMiB;
constexpr char kNoChecksumMagic[] = "PZBOOT";

// ---- speed test
constexpr uint32_t kSpeedBlock = 64 * 1024;
constexpr int kSpeedReads = 10;
constexpr int kSpeedWrites = 2000;
constexpr uint32_t kReadStringId = 132;
constexpr uint32_t kWriteStringId = 133;

using platform::Le32;
using platform::Put32;

bool IsAccessDenied(int error) { return error == EACCES || error == EPERM; }

bool NoPasswordSet(const uint8_t* field) {
  for (size_t i = 0; i < kDigestBytes; ++i)
    if (field[i] != 0) return false;
  return true;
}

// The digest field holds the 8-bit digits of Hash.
bool MatchesHash(const uint8_t* field, const std::u16string& password) {
  Cmd5Capi md5;
  const std::u16string& digits = md5.Hash(password);
  if (!md5.HasDigest()) return false;
  for (size_t i = 0; i < kDigestBytes; ++i)
    if (field[i] != static_cast<uint8_t>(digits[i])) return false;
  return true;
}

// The digest field holds the first 32 bytes of HashBuffer's UTF-16 text: 16 digits, each with a zero
// high byte.
bool MatchesHashBuffer(const uint8_t* field, const std::u16string& password) {
  Cmd5Capi md5;
  const std::u16string& digits = md5.HashBuffer(password);
  if (!md5.HasDigest()) return false;
  for (size_t i = 0; i < kDigestBytes / 2; ++i)
    if (field[2 * i] != static_cast<uint8_t>(digits[i]) || field[2 * i + 1] != 0) return false;
  return true;
}

}  // namespace

CDiskSystem::SectorResult CDiskSystem::OpenSettingsSector(const std::string& drive, bool changes,
                                                          platform::RawDevice& volume, uint8_t sector[512],
                                                          uint64_t* address, int* cardError) {
  // the card and the 2 GiB rule
  uint64_t sectors = 0;
  int physical = -1;
  if (drive.empty() || !GetCardInfo(drive[0], &physical, nullptr, &sectors, true, cardError))
    return SectorResult::CardInfoFailed;
  // the physical drive
  if (!OpenDevice(physical)) return SectorResult::DriveFailed;
  // the volume stays open while the card is changed (it is not unmounted: only the formats do that)
  if (changes) {
    const auto card = platform::DriveTable::FindByLetter(drive[0]);
    if (!card || !OpenVolume(*card, volume)) {
      CloseDevice();
      return SectorResult::VolumeFailed;
    }
  }
  // Only a valid recording-volume boot sector tells where the settings sector is.
  uint8_t buffer1[kSectorSize], buffer2[kSectorSize];
  const uint32_t rootOffset = PrepareRecordArea(sectors, buffer1, buffer2, false);
  if (rootOffset == 0) {
    KRB_TRACE("CDiskSystem - no valid recording volume, settings sector not touched\n");
    volume.Close();
    CloseDevice();
    return SectorResult::NoRecordingVolume;
  }
  // read the sector; what cannot be read is never written
  *address = VBR_START_ADDR + rootOffset + kSettingsOffset;
  if (!ReadAt(*address, sector, kSectorSize)) {
    volume.Close();
    CloseDevice();
    return SectorResult::ReadFailed;
  }
  return SectorResult::Ok;
}

bool CDiskSystem::WriteSettingsSector(uint64_t address, const uint8_t sector[512]) {
  return WriteAt(address, sector, kSectorSize);
}

int CDiskSystem::FinishSettings(platform::RawDevice& volume, int result) {
  volume.Close();
  // What did not reach the card is not done.
  if (!CloseDevice() && result >= 0) result = kCardNotReachable;
  return result;
}

int CDiskSystem::CheckPassword(const std::string& drive, const std::u16string& password) {
  platform::RawDevice volume;
  uint8_t sector[kSectorSize];
  uint64_t address = 0;
  int cardError = kCardNotReachable;
  switch (OpenSettingsSector(drive, false, volume, sector, &address, &cardError)) {
    case SectorResult::Ok: break;
    case SectorResult::CardInfoFailed: return cardError;
    case SectorResult::DriveFailed: return IsAccessDenied(LastError()) ? kCardAccessDenied : kCardNotReachable;
    default: return kCardNotReachable;
  }
  int result = kCardPasswordWrong;
  if (NoPasswordSet(sector) || MatchesHash(sector, password) || MatchesHashBuffer(sector, password)) result = 0;
  volume.Close();
  CloseDevice();
  return result;
}

int CDiskSystem::ChangePassword(const std::string& drive, const std::u16string& oldPassword,
                                const std::u16string& newPassword) {
  platform::RawDevice volume;
  uint8_t sector[kSectorSize];
  uint64_t address = 0;
  if (OpenSettingsSector(drive, true, volume, sector, &address, nullptr) != SectorResult::Ok)
    return kCardNotReachable;
  // the old password
  bool accepted;
  if (oldPassword.empty()) {
    accepted = NoPasswordSet(sector) || MatchesHash(sector, u"") || MatchesHashBuffer(sector, u"");
    if (!accepted) return FinishSettings(volume, kCardOldPasswordMissing);
  } else {
    accepted = MatchesHash(sector, oldPassword) || MatchesHashBuffer(sector, oldPassword);
    if (!accepted) return FinishSettings(volume, kCardOldPasswordWrong);
  }
  // the new digest; only the 8-bit form is ever written, and never an error text
  if (newPassword.empty()) {
    std::memset(sector, 0, kDigestBytes);
  } else {
    Cmd5Capi md5;
    const std::u16string& digits = md5.Hash(newPassword);
    if (!md5.HasDigest()) return FinishSettings(volume, kCardWriteFailed);
    for (size_t i = 0; i < kDigestBytes; ++i) sector[i] = static_cast<uint8_t>(digits[i]);
  }
  // the sector back, the digest wiped from memory
  const bool written = WriteSettingsSector(address, sector);
  platform::WipeSecret(sector, kDigestBytes);
  const int result = FinishSettings(volume, written ? 0 : kCardWriteFailed);
  return result == kCardNotReachable ? kCardWriteFailed : result;
}

int CDiskSystem::WriteDeviceSettings(const std::string& drive, int resolution, int frameRate, int tvOut,
                                     int microphone, int levelX, int levelY, int levelZ) {
  platform::RawDevice volume;
  uint8_t sector[kSectorSize];
  uint64_t address = 0;
  if (OpenSettingsSector(drive, true, volume, sector, &address, nullptr) != SectorResult::Ok)
    return kCardNotReachable;
  std::memset(sector + kDigestBytes, 0, kTvOut - kDigestBytes);
  sector[kTvOut] = tvOut != 0 ? 1 : 0;           // 1 PAL
  sector[kResolution] = resolution == 0 ? 1 : 0;  // 1 720P
  sector[kFrameRate] = frameRate == 0 ? 1 : 0;    // 1 30 frames
  sector[kMicrophone] = microphone != 0 ? 1 : 0;  // 1 off
  sector[kLevelX] = static_cast<uint8_t>(levelX);
  sector[kLevelY] = static_cast<uint8_t>(levelY);
  sector[kLevelZ] = static_cast<uint8_t>(levelZ);
  sector[kSettingsMark] = kWrittenMark;
  return FinishSettings(volume, WriteSettingsSector(address, sector) ? 0 : kCardNotReachable);
}

int CDiskSystem::WriteTimeZone(const std::string& drive, int hours) {
  platform::RawDevice volume;
  uint8_t sector[kSectorSize];
  uint64_t address = 0;
  if (OpenSettingsSector(drive, true, volume, sector, &address, nullptr) != SectorResult::Ok)
    return kCardNotReachable;
  const uint8_t value = static_cast<uint8_t>(hours);
  bool ok = true;
  if (sector[kTimeZoneMark] != kWrittenMark || sector[kTimeZone] != value) {
    sector[kTimeZone] = value;
    sector[kTimeZoneMark] = kWrittenMark;
    ok = WriteSettingsSector(address, sector);
  }
  return FinishSettings(volume, ok ? value : kCardNotReachable);
}

int CDiskSystem::WriteFirmware(const std::string& drive, const uint8_t* image, uint32_t size, uint32_t checksum1,
                               uint32_t checksum2, uint32_t slotMiB) {
  // the card and its volume
  uint64_t sectors = 0;
  int physical = -1;
  if (drive.empty() || !GetCardInfo(drive[0], &physical, nullptr, &sectors, true, nullptr)) return kCardNotReachable;
  const auto card = platform::DriveTable::FindByLetter(drive[0]);
  platform::RawDevice volume;
  if (!card || !OpenVolume(*card, volume)) return kCardNotReachable;

  // The image: a checksum at 0xFFC, or the magic that needs none. An image too short to hold the
  // checksum can only pass by its magic.
  if (!image || size == 0) return kCardImageRefused;
  const bool magic = size >= sizeof kNoChecksumMagic - 1 &&
                     std::memcmp(image, kNoChecksumMagic, sizeof kNoChecksumMagic - 1) == 0;
  const bool checksumOk = size >= kChecksumOffset + 4 && Le32(image + kChecksumOffset) == checksum2;
  if (!magic && !checksumOk) return kCardImageRefused;
  const uint32_t selector = size >= kSlotSelectorOffset + 4 ? Le32(image + kSlotSelectorOffset) : 0;
  // Only the two firmware slots may receive an image, and the whole of it must fit its slot.
  uint64_t slot = 0, span = 0;
  if (slotMiB == 0) {
    slot = selector != 0 ? kFirmwareSlot1Addr : kFirmwareSlot2Addr;
  } else if (slotMiB * kMiB == kFirmwareSlot1Addr || slotMiB * kMiB == kFirmwareSlot2Addr) {
    slot = slotMiB * kMiB;
  } else {
    KRB_TRACE("CDiskSystem::WriteFirmware() - slot %u MiB refused\n", slotMiB);
    return kCardImageRefused;
  }
  span = slot == kFirmwareSlot1Addr ? kSlot1Bytes : kSlot2Bytes;
  const uint64_t units = (uint64_t(size) + kFirmwareUnitRounding) / kFirmwareUnit;
  if (kFirmwareHeaderBytes + units * kFirmwareUnit > span) {
    KRB_TRACE("CDiskSystem::WriteFirmware() - image of %u bytes does not fit its slot\n", size);
    return kCardImageRefused;
  }

  // the physical drive
  if (!OpenDevice(physical)) return kCardNotReachable;
  auto finish = [&](int result) {
    volume.Close();
    if (!CloseDevice() && result >= 0) result = kCardNotReachable;
    return result;
  };
  // a card formatted by this system
  uint8_t sector[kSectorSize];
  if (!ReadAt(0, sector, kSectorSize)) return finish(kCardNotReachable);
  if (!HasBootSignature(sector)) return finish(kCardNotOurFormat);
  if (Le32(sector + 32) == 0 && !ReadAt(kSectorSize, sector, kSectorSize)) return finish(kCardNotReachable);
  if (!HasRecorderLabel(sector, kLabelOffsetFat16)) return finish(kCardNotOurFormat);
  // The time zone is written after the image: a card whose settings sector cannot be found is refused
  // now, before anything is written, rather than left with new firmware and a failed operation.
  uint8_t buffer1[kSectorSize], buffer2[kSectorSize];
  if (PrepareRecordArea(sectors, buffer1, buffer2, false) == 0) return finish(kCardNotOurFormat);
  // the slot header
  std::unique_ptr<uint8_t[]> unit;
  try {
    unit.reset(new uint8_t[kFirmwareUnit]);
  } catch (const std::bad_alloc&) {
    return finish(kCardOutOfMemory);
  }
  uint8_t header[kFirmwareHeaderBytes] = {};
  Put32(header + 0, checksum1);
  Put32(header + 4, size);
  // the slot: 120 MiB or 125 MiB as the image or the caller chose
  if (!WriteAt(slot, header, kFirmwareHeaderBytes)) return finish(kCardNotReachable);
  // the image in whole units, the tail zero-padded
  for (uint64_t u = 0; u < units; ++u) {
    std::memset(unit.get(), 0, kFirmwareUnit);
    const uint64_t from = u * kFirmwareUnit;
    if (from < size) std::memcpy(unit.get(), image + from, std::min<uint64_t>(kFirmwareUnit, size - from));
    if (!WriteDevice(unit.get(), kFirmwareUnit)) return finish(kCardNotReachable);
  }
  // the PC's time zone into the settings sector
  if (finish(0) != 0) return kCardNotReachable;
  return WriteTimeZone(drive, GetTimeZoneHours()) < 0 ? kCardNotReachable : 0;
}

int CDiskSystem::SpeedTest(const std::string& drive, FormatProgressCB callback, void* context) {
  // The drive is opened for direct transfers, so that block devices are timed, not the page cache.
  uint64_t sectors = 0;
  int physical = -1;
  if (drive.empty() || !GetCardInfo(drive[0], &physical, nullptr, &sectors, true, nullptr)) return kCardNotReachable;
  const auto card = platform::DriveTable::FindByLetter(drive[0]);
  if (!card || !OpenDevice(physical, platform::RawDevice::Access::ReadWrite, true)) return kCardNotReachable;
  platform::RawDevice volume;
  if (!OpenVolume(*card, volume)) return FinishSettings(volume, kCardNotReachable);
  platform::AlignedBuffer data = platform::AllocateAligned(kSpeedBlock), spare = platform::AllocateAligned(kSpeedBlock),
                          first = platform::AllocateAligned(kSectorSize);
  if (!data || !spare || !first) return FinishSettings(volume, kCardNotReachable);

  // the last 128 MiB of the card
  const uint64_t start = (sectors - kVbrStartSector) * kSectorSize;
  // reads
  uint64_t t0 = platform::SteadyMilliseconds();
  if (!SeekDevice(start, 0)) return FinishSettings(volume, kCardNotReachable);
  for (int i = 0; i < kSpeedReads; ++i)
    if (!ReadDevice(spare.get(), kSpeedBlock)) return FinishSettings(volume, kCardNotReachable);
  uint64_t readMs = platform::SteadyMilliseconds() - t0;
  // writes of what each block already holds, so the card's bytes stay as they were
  t0 = platform::SteadyMilliseconds();
  uint64_t at = start + uint64_t(kSpeedReads) * kSpeedBlock;
  for (int i = 0; i < kSpeedWrites; ++i, at += kSpeedBlock) {
    if (!ReadAt(at, data.get(), kSpeedBlock) || !WriteAt(at, data.get(), kSpeedBlock))
      return FinishSettings(volume, kCardNotReachable);
    if (callback) callback(context, i / 20 + 1);
  }
  if (!ReadAt(0, first.get(), kSectorSize) || !WriteAt(0, first.get(), kSectorSize))
    return FinishSettings(volume, kCardNotReachable);
  uint64_t writeMs = platform::SteadyMilliseconds() - t0;
  const int result = FinishSettings(volume, 0);
  if (result != 0) return result;

  // A run faster than the clock's tick still gives a figure: both times count as at least 1 ms.
  if (readMs < 1) readMs = 1;
  if (writeMs < 1) writeMs = 1;
  m_lastReadSpeed = static_cast<uint32_t>(1000.0 / double(readMs) * 64 * kSpeedReads);
  m_lastWriteSpeed = static_cast<uint32_t>(131072000ull / writeMs);
  // the figures, in the UI language
  char text[512];
  std::snprintf(text, sizeof text, "%s%d kB/sec  %s%d kB/sec", GetLangString(kReadStringId).c_str(),
                static_cast<int>(m_lastReadSpeed), GetLangString(kWriteStringId).c_str(),
                static_cast<int>(m_lastWriteSpeed));
  ShowInformationMessage(text);
  return 0;
}
