/*
 * Builds the list of recordings from a folder, a list of paths, the card directory or a single
 * file, and later opens its entries again for their side data. ResetList chooses the source first.
 * A load then opens each candidate, makes a record from its recorder header and asks the filter
 * whether to keep it; the loads of several files end in FinishList, which hands the result to the
 * player. The two side codecs are shared by the side-data calls, so opening an entry closes the
 * one opened before it from the same source. Record pointers given out hold only until the list
 * changes.
 */
#include "engine/list/RecordingList.h"

#include <algorithm>
#include <cstring>

#include "engine/list/ListOrder.h"
#include "engine/sidedata/GpsFix.h"
#include "platform/DriveType.h"
#include "platform/FindFile.h"
#include "platform/Trace.h"
#include "storage/card/QDiskSystem.h"

namespace {

constexpr uint8_t kResolutionNotListed = 5;  // ordinary files of this resolution code are never listed
constexpr size_t kHeaderResolutionAt = 15;
constexpr size_t kHeaderIndexAt = 16;
constexpr size_t kHeaderEventAt = 26;
constexpr size_t kHeaderDateAt = 18;
constexpr uint32_t kMiB = 1048576;
constexpr int kMiBShift = 20;

using HeaderView = std::array<uint8_t, kPZAviHeaderSize>;

// The filter's view: the header's first 72 bytes (zeros behind a shorter one) with bytes 4 to 35
// replaced by the record's, which carry what the list wrote.
HeaderView MakeView(const uint8_t* header, uint32_t length, const PZFileInfo& record) {
  HeaderView view{};
  // Only the header's own length is copied, as an old header is shorter than the view; a longer
  // one is cut at 72 bytes.
  std::memcpy(view.data(), header, std::min<size_t>(length, view.size()));
  const auto bytes = record.HeaderBytes();
  std::copy(bytes.begin(), bytes.end(), view.begin() + kFileInfoHeaderFirst);
  return view;
}

bool IsOldForm(const uint8_t* header, uint32_t length) {
  return length == kPZAviHeaderOldSize && std::memcmp(header, "0400", 4) == 0;
}

uint8_t FlagsOf(uint32_t attributes) {
  uint8_t flags = 0;
  if (attributes & platform::FILE_ATTRIBUTE_READONLY) flags |= kListFileReadOnly;
  if (attributes & platform::FILE_ATTRIBUTE_SYSTEM) flags |= kListFileSystem;
  return flags;
}

// Characters of a UTF-8 path (continuation bytes do not count).
size_t CharacterCount(const std::string& s) {
  // The two-byte letter C3 A9 counts once: C3 & C0 is C0, but A9 & C0 is 80.
  return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  return !folder.empty() && folder.back() == '/' ? folder + name : folder + "/" + name;
}

// A header buffer of a codec, freed with the codec's own release.
struct CodecHeader {
  CodecHeader(PZCodecInstance& codec) : data(codec) { bytes = codec.ReadHeaderData(&length); }
  ~CodecHeader() { data.FreeData(bytes); }
  // A copy would free the same buffer twice.
  CodecHeader(const CodecHeader&) = delete;
  CodecHeader& operator=(const CodecHeader&) = delete;
  bool Missing() const { return !bytes || length == 0; }
  PZCodecInstance& data;
  uint8_t* bytes = nullptr;
  uint32_t length = 0;
};

}  // namespace

RecordingList::RecordingList(Player* player) : m_pPlayer(player) {}

RecordingList::~RecordingList() = default;

int RecordingList::ResetList(int type) {
  m_vFileList.clear();
  m_nCursor = 0;
  // Whatever is not the card counts as files; the type taken is returned so that the caller sees
  // which one holds.
  const int taken = type == kSourceCard ? kSourceCard : kSourceFiles;
  m_nSourceType.store(taken);
  return taken;
}

// Makes a record of the candidate open in the codec and appends it when its header form and the
// filter allow. The caller opens and closes the codec. entry is read for CardEntry only, so the
// other kinds may pass null.
void RecordingList::CheckCandidate(AVIDec& decoder, PZCodecInstance& data, Candidate kind, const ListFileInfo& file,
                                   uint64_t fileSize, uint8_t fileFlags, const DirFileEntry* entry) {
  const AVIReadCtx* ctx = decoder.GetReadCtx();
  const uint32_t magic = ctx ? ctx->magic : 0;
  const int type = m_nSourceType.load();
  CodecHeader h(data);
  const char* path = file.path.c_str();
  bool oldForm = false;

  if (kind == Candidate::CardEntry || kind == Candidate::SingleCardFile) {
    // A card recording needs a header of exactly the current size, while an ordinary file may have
    // a longer one or the old 0400 form.
    if (h.Missing() || h.length != kPZAviHeaderSize) {
      if (kind == Candidate::CardEntry)
        PlayerTrace("MediaPlayCtrl::LoadFileList - %s is not PZ AVI format \n", path);
      else if (!h.Missing())
        PlayerTrace("%s is not PZ AVI format \n", path);
      return;
    }
    if (kind == Candidate::CardEntry) {
      // The directory's slot and lock flags go into the header buffer before the record is read
      // from it, so that both the record and the filter's view carry them.
      h.bytes[kHeaderIndexAt] = entry->index;
      h.bytes[kHeaderEventAt] = entry->lockHigh;
    }
  } else {
    if (h.Missing()) {
      PlayerTrace("MediaPlayCtrl::LoadFileList - %s doesn't have PZ AVI header \n", path);
      return;
    }
    if (h.length >= kPZAviHeaderSize) {
      if (h.bytes[kHeaderResolutionAt] == kResolutionNotListed) return;
    } else {
      if (kind == Candidate::FolderFile)
        PlayerTrace("MediaPlayCtrl::LoadFileList - %s is Old PZ AVI Header Format \n", path);
      if (!IsOldForm(h.bytes, h.length)) return;
      oldForm = true;
    }
  }

  PZFileInfo record = PZFileInfo::FromHeaderBytes(h.bytes + kFileInfoHeaderFirst);
  record.file = file;
  if (kind == Candidate::FolderFile || kind == Candidate::PathListFile) {
    // Whole MiB, rounded down: 5767168 bytes (5.5 MiB) give 5, and a file below 1 MiB gives 0.
    record.sizeMiB = static_cast<uint16_t>(fileSize / kMiB);
    // One common group for ordinary files, so grouping leaves their order by time as it is.
    record.group = 0;
    record.eventFlags = fileFlags;
  }
  // The view is made once the record's fields are final, because the filter must judge the values
  // the list wrote, not those of the header.
  const HeaderView view = MakeView(h.bytes, h.length, record);
  if (FilterRecording(view.data(), magic, type)) m_vFileList.push_back(std::move(record));
  if (oldForm) PlayerTrace("MediaPlayCtrl::LoadFileList - %s is Old PZ AVI Header Format Version 0400 \n", path);
}

int RecordingList::ScanFolder(const std::string& folder, std::vector<ListFileInfo>* files) {
  for (const platform::FoundFile& f : platform::FindFiles(folder, ".avi")) {
    // A folder's name may end in .avi too.
    if (f.attributes & platform::FILE_ATTRIBUTE_DIRECTORY) continue;
    std::string path = JoinPath(folder, f.name);
    // The original cut its search pattern at 259 characters and then opened the uncut path; a path
    // longer than that is passed over, so that every listed entry is the file that opens.
    if (CharacterCount(path) > kMaxListPath) {
      PlayerTrace("MediaPlayCtrl::ScanFolder - %s is too long to be listed \n", path.c_str());
      continue;
    }
    files->push_back(ListFileInfo{std::move(path), static_cast<uint32_t>(f.size), static_cast<uint32_t>(f.size >> 32),
                                  FlagsOf(f.attributes)});
  }
  // Counts what the vector already held as well, so callers pass an empty one.
  return static_cast<int>(files->size());
}

int RecordingList::LoadFolder(const std::string& folder) {
  std::vector<ListFileInfo> files;
  if (ScanFolder(folder, &files) == 0) return 0;
  PZAVICodec codec;
  for (const ListFileInfo& f : files) {
    // A file that does not open is passed over and the others are still listed.
    if (codec.Open(f.path, false) != 0) continue;
    // Joins the size ScanFolder split: high 1 and low 1073741824 make 5 GiB. The high half is
    // widened first, since a 32-bit value cannot be shifted by 32.
    const uint64_t size = static_cast<uint64_t>(f.sizeHigh) << 32 | f.sizeLow;
    CheckCandidate(codec, codec, Candidate::FolderFile, f, size, f.flags, nullptr);
    codec.Close();
  }
  FinishList(true);
  return static_cast<int>(m_vFileList.size());
}

int RecordingList::LoadCardDirectory() {
  PZCardAVICodec codec;
  for (const DirFileEntry& e : QDiskSystem::Instance().GetFileEntries()) {
    const std::string name = e.OpenName();
    if (codec.Open(name, false) != 0) continue;
    // The entry's size goes into the play-list entry only; the record keeps the MiB figure and
    // group of its header.
    CheckCandidate(codec, codec, Candidate::CardEntry, ListFileInfo{name, e.size, 0, 0}, e.size, 0, &e);
    codec.Close();
  }
  FinishList(true);
  return static_cast<int>(m_vFileList.size());
}

int RecordingList::LoadFileList(const std::optional<std::string>& folder) {
  m_vFileList.clear();
  switch (m_nSourceType.load()) {
    case kSourceFiles:
      return folder ? LoadFolder(*folder) : 0;
    case kSourceCard:
      return LoadCardDirectory();
    default:
      FinishList(true);
      return 0;
  }
}

int RecordingList::LoadFileList(std::vector<std::string> paths, bool sort) {
  m_vFileList.clear();
  if (m_nSourceType.load() != kSourceFiles) return 0;
  // A single path whose last element has no dot is taken for a folder: "/media/clips" is scanned,
  // "/media/clips/a.avi" is opened as a file. The folder form sorts and groups whatever sort says.
  if (paths.size() == 1 && HasNoExtension(paths[0])) return LoadFileList(std::optional<std::string>(paths[0]));
  struct Collected {
    std::string path;
    uint32_t sizeLow;
    uint8_t flags;
  };
  std::vector<Collected> files;
  for (std::string& p : paths) {
    const std::optional<platform::FoundFile> f = platform::FindFile(p);
    // Paths that are not found and files without the archive attribute are left out.
    if (!f || (f->attributes & platform::FILE_ATTRIBUTE_ARCHIVE) == 0) continue;
    files.push_back({std::move(p), static_cast<uint32_t>(f->size), FlagsOf(f->attributes)});
  }
  for (const Collected& f : files) {
    PZAVICodec codec;
    if (codec.Open(f.path, false) != 0) continue;
    CheckCandidate(codec, codec, Candidate::PathListFile, ListFileInfo{f.path, f.sizeLow, 0, 0}, f.sizeLow, f.flags,
                   nullptr);
    codec.Close();
  }
  FinishList(sort);
  // WatchRemovableDrive reads the first record, so the list must not be empty here.
  if (!m_vFileList.empty()) WatchRemovableDrive();
  return static_cast<int>(m_vFileList.size());
}

// Files from a card reader's drive: the card file system watches that drive and reports its removal.
void RecordingList::WatchRemovableDrive() {
  const std::string& first = m_vFileList.front().file.path;
  const uint32_t type = platform::GetDriveType(first);
  if (type != platform::DRIVE_REMOVABLE && type != platform::DRIVE_RAMDISK) return;
  // A path without a drive letter starts no watch.
  if (const std::optional<char> letter = platform::DriveLetterOf(first)) QDiskSystem::Instance().Init(*letter, 0);
}

void RecordingList::FinishList(bool sortAndGroup) {
  if (m_vFileList.empty()) {
    m_pPlayer->EmptyPlayList();
    return;
  }
  if (sortAndGroup) {
    // Grouping keeps the order it finds within each group and takes the groups by their first
    // recording, so the sort has to come first.
    SortFileList(m_vFileList);
    GroupFileList(m_vFileList);
  }
  std::vector<ListFileInfo> playList;
  playList.reserve(m_vFileList.size());
  // Built after the sorting, so that entry i of the play list is the file of record i.
  for (const PZFileInfo& r : m_vFileList) playList.push_back(r.file);
  m_pPlayer->ReplacePlayList(playList);
}

// Loads one file in place of the whole list. Neither branch calls FinishList, as a single record
// needs no order.
int RecordingList::LoadFile(const std::string& path) {
  m_vFileList.clear();
  return m_nSourceType.load() == kSourceCard ? LoadCardFile(path) : LoadOrdinaryFile(path);
}

int RecordingList::LoadOrdinaryFile(const std::string& path) {
  PZAVICodec codec;
  if (codec.Open(path, true) != 0) return 0;
  const AVIReadCtx* ctx = codec.GetReadCtx();
  const uint32_t magic = ctx ? ctx->magic : 0;
  {
    // The block around h ends before Close, so the header buffer is released while the codec is
    // still open.
    CodecHeader h(codec);
    if (h.Missing()) return 0;
    if (h.length >= kPZAviHeaderSize && h.bytes[kHeaderResolutionAt] == kResolutionNotListed) return 0;
    const bool oldForm = h.length < kPZAviHeaderSize;
    if (oldForm) {
      PlayerTrace("MediaPlayCtrl::LoadFile - %s is Old PZ AVI Header Format \n", path.c_str());
      if (!IsOldForm(h.bytes, h.length)) return 0;
    }
    const std::optional<platform::FoundFile> found = platform::FindFile(path);
    // A file the search does not find is listed with size 0 rather than refused.
    const uint32_t sizeLow = found ? static_cast<uint32_t>(found->size) : 0;
    PZFileInfo record = PZFileInfo::FromHeaderBytes(h.bytes + kFileInfoHeaderFirst);
    record.sizeMiB = static_cast<uint16_t>(sizeLow >> kMiBShift);
    record.eventFlags = 0;
    // the size of the play-list entry is given in MiB here, as the recorder's player kept it
    record.file = ListFileInfo{path, sizeLow >> kMiBShift, 0, 0};
    const HeaderView view = MakeView(h.bytes, h.length, record);
    if (FilterRecording(view.data(), magic, kSourceFiles)) m_vFileList.push_back(std::move(record));
    // The player opens the file whatever the filter decided; the return value tells only whether
    // it was listed.
    m_pPlayer->OpenSingleFile(path);
    if (oldForm) PlayerTrace("MediaPlayCtrl::LoadFile - %s is Old PZ AVI Header Format Version 0400 \n", path.c_str());
  }
  codec.Close();
  return static_cast<int>(m_vFileList.size());
}

int RecordingList::LoadCardFile(const std::string& path) {
  PZCardAVICodec codec;
  if (codec.Open(path, true) != 0) return 0;
  // Without a directory entry, the record's slot, event flags and size stay as the header gives
  // them.
  CheckCandidate(codec, codec, Candidate::SingleCardFile, ListFileInfo{path, 0, 0, 0}, 0, 0, nullptr);
  codec.Close();
  return static_cast<int>(m_vFileList.size());
}

// Begins the walk that GetNextFileInfo continues. status is written only when there is a record to
// return.
const PZFileInfo* RecordingList::GetFirstFileInfo(int* status) {
  if (m_vFileList.empty()) return nullptr;
  m_nCursor = 0;
  if (status) *status = 0;
  return &m_vFileList.front();
}

// Returns the record behind previous, or null at the end. previous is recognised by its address,
// so it must be a pointer this list gave out, not one to a copy.
const PZFileInfo* RecordingList::GetNextFileInfo(const PZFileInfo* previous) {
  if (m_vFileList.empty()) return nullptr;
  // In a plain walk the cursor still stands on previous and one step is enough; otherwise the list
  // is searched for it.
  if (m_nCursor < m_vFileList.size() && &m_vFileList[m_nCursor] == previous) {
    ++m_nCursor;
  } else {
    // Stays at the end unless the search finds previous, so an unknown pointer ends the walk.
    m_nCursor = m_vFileList.size();
    for (size_t i = 0; i < m_vFileList.size(); ++i) {
      if (&m_vFileList[i] == previous) {
        m_nCursor = i + 1;
        break;
      }
    }
  }
  return m_nCursor < m_vFileList.size() ? &m_vFileList[m_nCursor] : nullptr;
}

std::vector<std::string> RecordingList::GetFilePathList() {
  std::vector<std::string> paths;
  paths.reserve(m_vFileList.size());
  // This moves the shared cursor to the end. A walk under way still goes on correctly, as
  // GetNextFileInfo then finds its place by address.
  for (m_nCursor = 0; m_nCursor < m_vFileList.size(); ++m_nCursor) paths.push_back(m_vFileList[m_nCursor].file.path);
  return paths;
}

// Opens entry index in the current source's side codec and gives that one object out under each
// interface asked for; null output pointers are skipped, and outputs are written only on success.
// The codec remains a member of the list and stays open until it is released or the next request
// takes it.
AVIDec* RecordingList::OpenSideDataCodec(int index, MediaDecoderInstance** decoder, MediaEncoderInstance** encoder,
                                         PZCodecInstance** recorderData) {
  if (index < 0 || static_cast<size_t>(index) >= m_vFileList.size()) return nullptr;
  AVIDec* codec = nullptr;
  PZCodecInstance* data = nullptr;
  // Stays null for the card, so a caller asking for an encoder gets one for ordinary files only.
  MediaEncoderInstance* writer = nullptr;
  switch (m_nSourceType.load()) {
    case kSourceFiles:
      codec = &m_SideFileCodec;
      data = &m_SideFileCodec;
      writer = &m_SideFileCodec;
      break;
    case kSourceCard:
      codec = &m_SideCardCodec;
      data = &m_SideCardCodec;
      break;
    default:
      return nullptr;
  }
  codec->Close();  // it may still hold an earlier request
  if (codec->Open(m_vFileList[static_cast<size_t>(index)].file.path, true) != 0) return nullptr;
  if (decoder) *decoder = codec;
  if (encoder) *encoder = writer;
  if (recorderData) *recorderData = data;
  return codec;
}

PZCodecInstance* RecordingList::OpenSideData(int index) {
  PZCodecInstance* data = nullptr;
  return OpenSideDataCodec(index, nullptr, nullptr, &data) ? data : nullptr;
}

AVIDec* RecordingList::SideCodecOf(PZCodecInstance* recorderData) {
  // An object may have a different address under each of its bases, so the codecs are compared as
  // PZCodecInstance before their AVIDec side is returned.
  if (recorderData == static_cast<PZCodecInstance*>(&m_SideFileCodec)) return &m_SideFileCodec;
  if (recorderData == static_cast<PZCodecInstance*>(&m_SideCardCodec)) return &m_SideCardCodec;
  return nullptr;
}

void RecordingList::ReleaseSideDataCodec(PZCodecInstance* recorderData) {
  // A pointer that belongs to neither side codec, null included, closes nothing.
  if (AVIDec* codec = SideCodecOf(recorderData)) codec->Close();
}

std::vector<_GpsValEntry> RecordingList::GetGPSData(int first, int count) {
  std::vector<_GpsValEntry> fixes;
  PZCodecInstance* last = nullptr;
  for (int i = 0; i < count; ++i) {
    // Opening the next recording closes the one before, so only the last needs a release after the
    // loop.
    last = OpenSideData(first + i);
    if (!last) {
      PlayerTrace("MediaPlayCtrl::GetGPSData - codec==NULL , index = %d \n", i);
      continue;
    }
    AppendGpsFixes(*last, GpsUse::Track, &fixes);
  }
  if (last) ReleaseSideDataCodec(last);
  return fixes;
}

// Reads through a codec of its own, which leaves a side codec that another caller has open
// undisturbed.
int RecordingList::GetUserData(int index, uint8_t** indexBlock, uint32_t* indexSize, uint8_t** data,
                               uint32_t* dataSize) {
  if (index < 0 || static_cast<size_t>(index) >= m_vFileList.size()) return -1;
  const std::string& path = m_vFileList[static_cast<size_t>(index)].file.path;
  switch (m_nSourceType.load()) {
    case kSourceFiles: {
      PZAVICodec codec;
      if (codec.Open(path, true) != 0) return -1;
      // The result is kept so that the codec can be closed before returning.
      const int r = codec.ReadUserData(indexBlock, indexSize, data, dataSize);
      codec.Close();
      return r;
    }
    case kSourceCard: {
      PZCardAVICodec codec;
      if (codec.Open(path, true) != 0) return -1;
      const int r = codec.ReadUserData(indexBlock, indexSize, data, dataSize);
      codec.Close();
      return r;
    }
    default:
      return -1;
  }
}

// Takes over the header of the recording behind m_pRecorderData. On failure m_Header is left empty
// and the start time is 0, so nothing of the previous recording remains.
int RecordingList::LoadHeader() {
  m_Header.reset();
  PZCodecInstance* data = m_pRecorderData.load();
  if (!data) {
    m_nStartTime.store(0);
    return -1;
  }
  CodecHeader h(*data);
  // Only the exact current size is accepted, which also guarantees the copy below its full length.
  if (h.Missing() || h.length != kPZAviHeaderSize) {
    m_nStartTime.store(0);
    return -1;
  }
  HeaderView header{};
  std::memcpy(header.data(), h.bytes, header.size());
  m_Header = header;
  // A date that cannot be represented stores -1 here, while a missing header stores 0.
  m_nStartTime.store(HeaderDateToTime(header.data() + kHeaderDateAt));
  return 0;
}
