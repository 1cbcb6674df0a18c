// A file on the card's recording volume: a window of bytes on the raw card (a base address and a
// size), read and written through a handle on the physical drive in whole 512-byte sectors, with a
// cache of one sector. The card file system finds a card file by name and opens it into this object
// (see CardFileSystemHook).
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/RawDevice.h"
#include "storage/card/StoReader.h"
#include "storage/fileio/FileIOInstance.h"

class QDiskFileIO;

// How QDiskFileIO::Open and Close reach the card file system, which knows the directory and keeps the
// list of open card files.
class CardFileSystemHook {
 public:
  // Opens the card file named name into file: opens the file's own handle on the physical drive
  // (file.OpenDevice), sets its window (file.SetRange) and records it with its mode ('r' or 'w') in the
  // list of open card files. 0, or -1 when the name is not on the card or the drive cannot be opened.
  virtual int32_t OpenFile(const std::string& name, QDiskFileIO* file, char mode) = 0;
  // Takes the first entry of file off the list of open card files.
  virtual void CloseFile(QDiskFileIO* file) = 0;

 protected:
  ~CardFileSystemHook() = default;
};

// The card file system registers itself once, when it is made (QDiskSystem::Instance); tests put a
// stand-in in its place for a while. nullptr unregisters. Without a registered card file system no
// card file opens. Returns the one registered before.
CardFileSystemHook* RegisterCardFileSystem(CardFileSystemHook* fileSystem);
CardFileSystemHook* RegisteredCardFileSystem();

class QDiskFileIO : public FileIOInstance {
 public:
  QDiskFileIO();
  virtual ~QDiskFileIO();
  QDiskFileIO(const QDiskFileIO&) = delete;
  QDiskFileIO& operator=(const QDiskFileIO&) = delete;

  // mode "r..." or "w..." (both open the drive for reading and writing; the mode is only recorded).
  intptr_t Open(const std::string& name, const std::string& mode) override;
  uint32_t Read(void* destination, uint32_t count) override;
  // Whole sectors at base + position; -1 when position + count exceeds the size.
  int32_t Write(const void* source, uint32_t count) override;
  int64_t Seek(int64_t offset, int32_t origin) override;
  int64_t Position(int32_t which) override;
  // 0, or -1 when what was written could not be flushed to the card.
  int32_t Close() override;
  bool IsOpen() override;
  int64_t Tell() override { return static_cast<int64_t>(m_position); }
  int32_t Error() override;
  int32_t Eof() override { return 0; }
  // A card file carries no cipher.
  bool SetCrypto(int32_t, const char*) override { return false; }
  CryptoI* GetCrypto() override { return nullptr; }
  int32_t DecryptRange(int64_t, uint32_t, uint32_t) override { return 0; }
  int32_t DecryptRange2(int64_t, uint32_t, uint32_t) override { return 0; }
  int32_t EncryptRange(int64_t, uint32_t, uint32_t) override { return 0; }
  uint8_t* GetDecryptBuffer() override { return nullptr; }
  uint8_t* GetDecryptBuffer2() override { return nullptr; }

  // Sector-level operations (the card file system, the card watch and the group jobs).
  void SetRange(uint64_t base, uint32_t size);
  uint64_t GetDevicePosition() const { return m_base + m_position; }
  uint64_t Base() const { return m_base; }
  uint32_t Size() const { return m_size; }
  // offset counts from base. -1 and nothing moves for an offset outside 0 .. size; 0 and nothing
  // moves when base + offset is not on a sector boundary; else the position becomes offset, the drive
  // stands at base + offset, and the result is offset, or -1 when the drive could not be positioned.
  int64_t SeekSector(int64_t offset, uint32_t origin);
  // Opens physical drive driveNumber (0-9) of the drive table.
  bool OpenDevice(int driveNumber, platform::RawDevice::Access access = platform::RawDevice::Access::ReadWrite);
  // A handle of its own on the drive that device has open (the card file system's).
  bool OpenDeviceLike(const CStoReader& device);
  void CloseDevice();
  bool ReadDevice(void* buffer, uint32_t count);
  bool WriteDevice(const void* buffer, uint32_t count);
  bool SeekDevice(uint64_t address, uint32_t origin, int64_t* newPosition = nullptr);

 // The card file system's, the card watch's and every card file's texts for their drive handles.
  static const SectorDeviceTraces kTraces;

 private:
  bool ReadSpan(uint64_t sector, uint8_t* buffer, uint64_t span);

  // Every operation takes this lock around its use of the handle, so the card file system may close
  // (CloseDevice) the handle of a file that another thread is reading when the card is let go; that
  // thread's next operation then finds no handle and fails.
  mutable std::mutex m_deviceLock;
  CStoReader m_device{kTraces};
  uint64_t m_base = 0;
  uint64_t m_position = 0;  // counted from base
  uint32_t m_size = 0;
  uint8_t m_cache[platform::kSectorSize] = {};
  int64_t m_cachedSector = -1;  // absolute address of the sector the cache holds, -1 for none
};
