// The recording player's catalogue of the recordings the user can play: one PZFileInfo per recording,
// built from the card's recording directory, the "*.avi" files of a folder, a list of paths or one
// file. Every candidate's recorder header is checked, the owner filter and the event-1 callback decide
// whether it is listed, and the list is sorted by start time with each group brought together; its
// paths become the player's play list. It also serves the list to its readers (a cursor for the main
// window, the paths for the jobs, one entry's recorder data for the side-data code) and keeps the
// header of the recording that is open for playback.
//
// Everything runs on the caller's thread without a lock: the callers keep a load apart in time from
// any other thread's walk of the list, its cursor or a side-data codec.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/ctrl/GpsValEntry.h"
#include "engine/list/PZFileInfo.h"
#include "engine/list/RecordingFilter.h"
#include "engine/player/ListFileInfo.h"
#include "storage/recorder/PZAVICodec.h"
#include "storage/recorder/PZCardAVICodec.h"

class MediaDecoderInstance;
class MediaEncoderInstance;
struct DirFileEntry;

// The longest path the folder scan lists, in characters: the original's search buffer held 260.
constexpr size_t kMaxListPath = 259;

class RecordingList {
 public:
  // What the list needs of the player it belongs to.
  class Player {
   public:
    // Opens one recording for playback in single-file mode.
    virtual int OpenSingleFile(const std::string& path) = 0;
    // Replaces the play list by a non-empty list, at entry 0.
    virtual void ReplacePlayList(const std::vector<ListFileInfo>& list) = 0;
    virtual void EmptyPlayList() = 0;

   protected:
    ~Player() = default;
  };

  explicit RecordingList(Player* player);
  virtual ~RecordingList();
  RecordingList(const RecordingList&) = delete;
  RecordingList& operator=(const RecordingList&) = delete;

  // One recording: 0 or 1 listed. An ordinary file with a usable header is opened for playback
  // whether or not it is listed.
  int LoadFile(const std::string& path);
  // The "*.avi" files of a folder (source type 1), or the card directory (type 2; no folder needed).
  int LoadFileList(const std::optional<std::string>& folder);
  // The given files (type 1 only), in the given order unless sort is set; one path without an
  // extension is taken as a folder.
  int LoadFileList(std::vector<std::string> paths, bool sort);

  const PZFileInfo* GetFirstFileInfo(int* status);
  const PZFileInfo* GetNextFileInfo(const PZFileInfo* previous);
  // The paths in list order; leaves the cursor at the end.
  std::vector<std::string> GetFilePathList();
  std::vector<PZFileInfo>* GetFileInfoList() { return &m_vFileList; }
  int GetSourceType() const { return m_nSourceType.load(); }

  // The side-data codec of the source type opened (parsed) on list entry index; none for an index
  // outside the list or a recording that does not open. Each out pointer given receives one of its
  // interfaces (the card codec has no encoder: null).
  AVIDec* OpenSideDataCodec(int index, MediaDecoderInstance** decoder, MediaEncoderInstance** encoder,
                            PZCodecInstance** recorderData);
  PZCodecInstance* OpenSideData(int index);
  void ReleaseSideDataCodec(PZCodecInstance* recorderData);

  // GPS fixes of list entries first .. first + count - 1, the track form ('A' and 'B' records only).
  std::vector<_GpsValEntry> GetGPSData(int first, int count);
  // The user blocks of list entry index through a codec of its own: ReadUserData's result, or -1.
  // The caller owns what the out parameters receive (free it with std::free).
  int GetUserData(int index, uint8_t** indexBlock, uint32_t* indexSize, uint8_t** data, uint32_t* dataSize);

  // Keeps the 72-byte header of the recording open for playback and its start time: 0, or -1 (none).
  int LoadHeader();
  // Seconds since 1970 of the open recording's start; 0 without a header.
  int64_t GetStartTime() const { return m_nStartTime.load(); }

  // The "*.avi" entries of a folder that are not folders themselves, in the order the folder lists
  // them, appended; the number of entries in files afterwards.
  int ScanFolder(const std::string& folder, std::vector<ListFileInfo>* files);

 protected:
  // A new source: the list is emptied, and every type but 2 is type 1. Returns the type taken.
  int ResetList(int type);
  // The recorder-data interface of the playback codec that plays, which LoadHeader reads.
  void SetRecorderData(PZCodecInstance* recorderData) { m_pRecorderData.store(recorderData); }
  PZCodecInstance* RecorderData() const { return m_pRecorderData.load(); }

 private:
  enum class Candidate { FolderFile, PathListFile, CardEntry, SingleCardFile };

  // The header check of one opened candidate; appends the record when it is listed.
  void CheckCandidate(AVIDec& decoder, PZCodecInstance& data, Candidate kind, const ListFileInfo& file,
                      uint64_t fileSize, uint8_t fileFlags, const DirFileEntry* entry);
  int LoadFolder(const std::string& folder);
  int LoadCardDirectory();
  int LoadOrdinaryFile(const std::string& path);
  int LoadCardFile(const std::string& path);
  void FinishList(bool sortAndGroup);
  void WatchRemovableDrive();
  AVIDec* SideCodecOf(PZCodecInstance* recorderData);

  Player* m_pPlayer;
  std::atomic<int> m_nSourceType{kSourceFiles};
  std::vector<PZFileInfo> m_vFileList;
  size_t m_nCursor = 0;  // index into the list; the end matches no record
  PZAVICodec m_SideFileCodec;
  PZCardAVICodec m_SideCardCodec;
  std::optional<std::array<uint8_t, kPZAviHeaderSize>> m_Header;
  std::atomic<int64_t> m_nStartTime{0};
  std::atomic<PZCodecInstance*> m_pRecorderData{nullptr};
};

// The recording player's trace lines.
#define PlayerTrace(...) KRB_TRACE(__VA_ARGS__)
