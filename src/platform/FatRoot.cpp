/*
 * Edits the files in the root directory of a FAT16 volume through copies of its tables in memory.
 * Load checks the boot sector, reads fat_ and root_ and parses the slots into entries_; file
 * operations are refused until it has succeeded. Write puts the data into free clusters first,
 * then changes the tables and flushes them, and a failure on the way calls Load again to drop the
 * changes in memory. Since entries_ is derived from root_, it must be parsed again after slots
 * change, which also ends the life of pointers that Find returned.
 */
#include "platform/FatRoot.h"
#include "platform/LittleEndian.h"
#include "platform/Utf16.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <fstream>

namespace platform {
namespace {

constexpr uint32_t kDirEntrySize = 32;
constexpr uint8_t kAttrVolume = 0x08, kAttrDirectory = 0x10, kAttrArchive = 0x20;
constexpr uint8_t kAttrLongName = 0x0F;
constexpr uint8_t kDeleted = 0xE5;
constexpr uint8_t kLastLongEntry = 0x40;
constexpr uint32_t kCharsPerLongEntry = 13;
constexpr size_t kMaxLongName = 255;
constexpr uint16_t kEndOfChain = 0xFFFF;
constexpr uint16_t kFirstBadOrEnd = 0xFFF7;  // 0xFFF7 bad cluster, 0xFFF8 and above end of chain
// FAT type follows from the cluster count: a volume with fewer clusters than this is FAT12, with
// entries of another width.
constexpr uint32_t kMinFat16Clusters = 4085;
// Where the 13 characters of a long-name entry lie.
constexpr int kLongCharOffsets[kCharsPerLongEntry] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};


char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Only ASCII letters are folded; other characters must match byte for byte.
bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  return true;
}

// Rotates the sum right by one bit and adds the next byte, in eight bits: a sum of 0x01 followed
// by 'A' (0x41) gives 0x80 + 0x41 = 0xC1. Long-name entries carry this value to tie them to their
// 8.3 entry.
uint8_t ShortNameChecksum(const uint8_t* name11) {
  uint8_t sum = 0;
  for (int i = 0; i < 11; ++i) sum = static_cast<uint8_t>(((sum & 1) << 7) + (sum >> 1) + name11[i]);
  return sum;
}

std::string ShortDisplayName(const uint8_t* raw) {
  std::string base(reinterpret_cast<const char*>(raw), 8), ext(reinterpret_cast<const char*>(raw) + 8, 3);
  // For a field of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
  // field is erased.
  base.erase(base.find_last_not_of(' ') + 1);
  ext.erase(ext.find_last_not_of(' ') + 1);
  // A name that really begins with 0xE5 is stored with 0x05, because 0xE5 in the first byte marks
  // a deleted slot.
  if (!base.empty() && static_cast<uint8_t>(base[0]) == 0x05) base[0] = static_cast<char>(kDeleted);
  return ext.empty() ? base : base + "." + ext;
}

// Characters an 8.3 name may hold besides upper-case letters and digits.
bool ShortNameChar(char16_t c) {
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  // strchr also finds the terminating zero of its string, so the character 0 has to be ruled out
  // separately.
  return c < 0x80 && std::strchr("!#$%&'()-@^_`{}~", static_cast<char>(c)) != nullptr && c != 0;
}

bool LongNameChar(char16_t c) { return c >= 0x20 && !(c < 0x80 && std::strchr("\"*/:<>?\\|", static_cast<char>(c))); }

// DOS date and time of now, local time.
void Stamp(uint16_t& date, uint16_t& time) {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  ::localtime_r(&now, &tm);
  // The year has seven bits counted from 1980, so 2107 is the last that fits.
  const int year = std::clamp(tm.tm_year + 1900, 1980, 2107);
  date = static_cast<uint16_t>((year - 1980) << 9 | (tm.tm_mon + 1) << 5 | tm.tm_mday);
  // Seconds are halved to fit five bits: 13:30:20 is stored as 13, 30 and 10, which packs to
  // 0x6BCA.
  time = static_cast<uint16_t>(tm.tm_hour << 11 | tm.tm_min << 5 | tm.tm_sec / 2);
}

}  // namespace

const char* ToString(FatRoot::Status status) {
  switch (status) {
    case FatRoot::Status::Ok: return "ok";
    case FatRoot::Status::NotFound: return "no such file";
    case FatRoot::Status::NoArea: return "no FAT16 area of this layout";
    case FatRoot::Status::NoRoom: return "no room in the FAT16 area";
    case FatRoot::Status::BadName: return "file name not allowed";
    case FatRoot::Status::IoError: return "card read or write failed";
    case FatRoot::Status::Corrupt: return "FAT16 area damaged";
  }
  return "?";
}

bool FatRoot::ReadSectors(uint64_t sector, void* buffer, uint32_t count) const {
  device_.Seek(sector * kSectorSize);
  const int64_t n = device_.Read(buffer, size_t(count) * kSectorSize);
  // A short transfer counts as a failure, so callers never work on a partly filled buffer.
  return n == int64_t(count) * kSectorSize;
}

bool FatRoot::WriteSectors(uint64_t sector, const void* buffer, uint32_t count) const {
  device_.Seek(sector * kSectorSize);
  const int64_t n = device_.Write(buffer, size_t(count) * kSectorSize);
  return n == int64_t(count) * kSectorSize;
}

FatRoot::Status FatRoot::Load() {
  // Stays false on each early return, so after a failed Load the file operations answer NoArea
  // instead of using half-read tables.
  loaded_ = false;
  uint8_t boot[kSectorSize];
  if (!ReadSectors(0, boot, 1)) return Status::IoError;
  if (boot[510] != 0x55 || boot[511] != 0xAA) return Status::NoArea;
  if (std::memcmp(boot + 54, "FAT16", 5) != 0) return Status::NoArea;
  const uint32_t bytesPerSector = Le16(boot + 11);
  const uint32_t spc = boot[13];
  const uint32_t reserved = Le16(boot + 14);
  const uint32_t fats = boot[16];
  const uint32_t rootEntries = Le16(boot + 17);
  const uint32_t fatSectors = Le16(boot + 22);
  uint64_t total = Le16(boot + 19);
  // The 16-bit total is 0 when the volume has too many sectors for it; the 32-bit field then holds
  // the count.
  if (total == 0) total = Le32(boot + 32);
  // spc & (spc - 1) is 0 only for powers of two: 8 & 7 is 0, 6 & 5 is 4. The root directory must
  // fill whole sectors, so its entries come in multiples of 16.
  if (bytesPerSector != kSectorSize || spc == 0 || (spc & (spc - 1)) != 0 || reserved == 0 || fats < 1 ||
      fats > 2 || rootEntries == 0 || rootEntries % (kSectorSize / kDirEntrySize) != 0 || fatSectors == 0)
    return Status::NoArea;

  // The area ends at the boot sector's total, at 120 MiB, or at the end of the card, whichever is first.
  uint64_t end = std::min<uint64_t>(total, kAreaLimitBytes / kSectorSize);
  if (const auto size = device_.Size()) end = std::min<uint64_t>(end, *size / kSectorSize);
  const uint64_t rootStart = reserved + uint64_t(fats) * fatSectors;
  const uint64_t dataStart = rootStart + rootEntries * kDirEntrySize / kSectorSize;
  if (dataStart + spc > end) return Status::NoArea;
  const uint64_t clusters = (end - dataStart) / spc;
  const uint64_t fatEntries = uint64_t(fatSectors) * kSectorSize / 2;
  // Clusters are numbered from 2, so the highest number is the count plus 1. It is also held below
  // the FAT's length, which is what lets other methods index fat_ with any number up to
  // maxCluster_.
  const uint64_t highest = std::min<uint64_t>(clusters + 1, fatEntries - 1);
  if (highest < kMinFat16Clusters + 1 || highest >= kFirstBadOrEnd) return Status::NoArea;

  sectorsPerCluster_ = spc;
  fatStart_ = reserved;
  fatSectors_ = fatSectors;
  fatCount_ = fats;
  rootStart_ = static_cast<uint32_t>(rootStart);
  rootEntries_ = rootEntries;
  dataStart_ = static_cast<uint32_t>(dataStart);
  maxCluster_ = static_cast<uint16_t>(highest);

  std::vector<uint8_t> fatBytes(size_t(fatSectors) * kSectorSize);
  // Only the first FAT copy is read; FlushTables later writes this content to all copies.
  if (!ReadSectors(fatStart_, fatBytes.data(), fatSectors)) return Status::IoError;
  fat_.resize(fatEntries);
  for (size_t i = 0; i < fat_.size(); ++i) fat_[i] = Le16(&fatBytes[2 * i]);
  root_.resize(size_t(rootEntries) * kDirEntrySize);
  if (!ReadSectors(rootStart_, root_.data(), static_cast<uint32_t>(root_.size() / kSectorSize)))
    return Status::IoError;
  ParseDirectory();
  loaded_ = true;
  return Status::Ok;
}

// A long name lies in front of its 8.3 entry with its last part first. For 30 characters the parts
// arrive as 3, 2, 1, and expected counts down with them, then becomes -1 to say that the name is
// complete.
void FatRoot::ParseDirectory() {
  entries_.clear();
  std::u16string longName;
  int expected = 0;  // the sequence number the next long-name entry must carry, 0 when none runs
  uint8_t checksum = 0;
  uint32_t runStart = 0;
  for (uint32_t slot = 0; slot < rootEntries_; ++slot) {
    const uint8_t* e = &root_[size_t(slot) * kDirEntrySize];
    if (e[0] == 0) break;  // the end of the directory
    if (e[0] == kDeleted) {
      expected = 0;
      continue;
    }
    // Tested before the volume and directory bits, because the long-name attribute 0x0F contains
    // the volume bit and would be skipped there.
    if ((e[11] & 0x3F) == kAttrLongName) {
      const int seq = e[0] & 0x1F;
      if (e[0] & kLastLongEntry) {
        longName.assign(size_t(seq) * kCharsPerLongEntry, u'\0');
        expected = seq;
        checksum = e[13];
        runStart = slot;
      } else if (seq != expected || e[13] != checksum) {
        // A part out of order or with another checksum drops the long name only; the file is still
        // listed under its 8.3 name.
        expected = 0;
        continue;
      }
      // A sequence number of 0 must not get further, as seq - 1 is used as an index below.
      if (expected == 0 || seq == 0) {
        expected = 0;
        continue;
      }
      for (uint32_t k = 0; k < kCharsPerLongEntry; ++k)
        longName[size_t(seq - 1) * kCharsPerLongEntry + k] = static_cast<char16_t>(Le16(e + kLongCharOffsets[k]));
      expected = seq - 1;
      if (expected == 0) expected = -1;  // complete: the 8.3 entry comes next
      continue;
    }
    // The checksum shows whether the long name belongs to this entry. Software that knows only 8.3
    // names can replace the entry and leave the old long parts in front of it.
    const bool haveLong = expected == -1 && ShortNameChecksum(e) == checksum;
    expected = 0;
    if (e[11] & (kAttrVolume | kAttrDirectory)) continue;
    Entry entry{};
    std::memcpy(entry.raw11, e, 11);
    entry.shortName = ShortDisplayName(e);
    entry.shortSlot = slot;
    // The slots from firstSlot to shortSlot belong to one file and are deleted together.
    entry.firstSlot = haveLong ? runStart : slot;
    if (haveLong) {
      // A name that fills its last part exactly has no terminator; find then gives npos and substr
      // takes everything.
      std::u16string n = longName.substr(0, longName.find(u'\0'));
      entry.name = ToUtf8(n);
    } else {
      entry.name = entry.shortName;
    }
    entry.firstCluster = Le16(e + 26);
    entry.size = Le32(e + 28);
    entries_.push_back(entry);
  }
}

std::vector<std::string> FatRoot::List() const {
  std::vector<std::string> names;
  for (const Entry& e : entries_) names.push_back(e.name);
  return names;
}

// Matches the long or the short name. The pointer goes into entries_ and is invalid after the next
// ParseDirectory.
const FatRoot::Entry* FatRoot::Find(const std::string& name) const {
  for (const Entry& e : entries_)
    if (SameName(e.name, name) || SameName(e.shortName, name)) return &e;
  return nullptr;
}

bool FatRoot::Exists(const std::string& name) const { return loaded_ && Find(name) != nullptr; }

uint32_t FatRoot::FreeClusters() const {
  uint32_t n = 0;
  for (uint32_t c = 2; c <= maxCluster_ && c < fat_.size(); ++c) n += fat_[c] == 0;
  return n;
}

FatRoot::Status FatRoot::ChainOf(uint16_t first, uint32_t size, std::vector<uint16_t>& chain) const {
  chain.clear();
  // Rounds up: with clusters of 4096 bytes, 5000 bytes need 2. An empty file needs none, so its
  // first cluster is not looked at.
  const uint64_t needed = (uint64_t(size) + ClusterBytes() - 1) / ClusterBytes();
  uint32_t c = first;
  while (chain.size() < needed) {
    // A chain must stay inside the area and may not run in a loop (it cannot be longer than the area).
    if (c < 2 || c > maxCluster_ || chain.size() > maxCluster_) return Status::Corrupt;
    chain.push_back(static_cast<uint16_t>(c));
    // The size, not the end mark, ends the walk, so the value read after the last needed cluster
    // is not checked.
    c = fat_[c];
  }
  return Status::Ok;
}

FatRoot::Status FatRoot::ReadFile(const std::string& name, std::vector<uint8_t>& data) const {
  if (!loaded_) return Status::NoArea;
  const Entry* e = Find(name);
  if (!e) return Status::NotFound;
  std::vector<uint16_t> chain;
  if (Status s = ChainOf(e->firstCluster, e->size, chain); s != Status::Ok) return s;
  // Whole clusters are read, so the buffer starts at the full chain length and is cut to the file
  // size afterwards.
  data.assign(chain.size() * size_t(ClusterBytes()), 0);
  for (size_t i = 0; i < chain.size(); ++i)
    if (!ReadSectors(ClusterSector(chain[i]), &data[i * ClusterBytes()], sectorsPerCluster_)) return Status::IoError;
  data.resize(e->size);
  return Status::Ok;
}

void FatRoot::FreeChain(uint16_t first) {
  uint32_t c = first, steps = 0;
  // Stops at an end mark, a number outside the area or 0. An empty file has first cluster 0, so
  // nothing is freed. In a looping chain the entries already cleared read as 0 and end the walk.
  while (c >= 2 && c <= maxCluster_ && steps++ <= maxCluster_) {
    const uint16_t next = fat_[c];
    fat_[c] = 0;
    c = next;
  }
}

bool FatRoot::MakeShortName(const std::u16string& longName, uint8_t out[11], bool& needsLongName) const {
  // A name that already is a valid upper-case 8.3 name is stored as it stands.
  const size_t dot = longName.find_last_of(u'.');
  std::u16string base = dot == std::u16string::npos ? longName : longName.substr(0, dot);
  std::u16string ext = dot == std::u16string::npos ? u"" : longName.substr(dot + 1);
  auto allShort = [](const std::u16string& s) { return std::all_of(s.begin(), s.end(), ShortNameChar); };
  // Lower-case letters fail allShort, so a name such as "a.txt" goes on to get a long name that
  // keeps its case.
  if (!base.empty() && base.size() <= 8 && ext.size() <= 3 && allShort(base) && allShort(ext) &&
      longName.find(u'.') == dot) {
    std::memset(out, ' ', 11);
    for (size_t i = 0; i < base.size(); ++i) out[i] = static_cast<uint8_t>(base[i]);
    for (size_t i = 0; i < ext.size(); ++i) out[8 + i] = static_cast<uint8_t>(ext[i]);
    needsLongName = false;
    return Find(ShortDisplayName(out)) == nullptr;
  }
  needsLongName = true;
  // Otherwise a basis name (upper case, no blanks or dots, other characters as '_') with a numeric tail.
  auto basis = [](const std::u16string& s, size_t max) {
    std::string b;
    for (char16_t c : s) {
      if (b.size() == max) break;
      if (c == u' ' || c == u'.') continue;
      const char16_t up = c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
      b += ShortNameChar(up) ? static_cast<char>(up) : '_';
    }
    return b;
  };
  std::string b = basis(base, 8), x = basis(ext, 3);
  if (b.empty()) b = "_";
  for (int n = 1; n < 1000000; ++n) {
    const std::string tail = "~" + std::to_string(n);
    // The stem shrinks as the tail grows, to stay within eight characters. "holiday photo.jpeg"
    // has the basis HOLIDAYP and JPE and becomes HOLIDA~1.JPE; from ~10 on only five letters of
    // the stem remain.
    const std::string stem = b.substr(0, std::min(b.size(), 8 - tail.size())) + tail;
    std::memset(out, ' ', 11);
    std::memcpy(out, stem.data(), stem.size());
    std::memcpy(out + 8, x.data(), x.size());
    bool taken = false;
    for (const Entry& e : entries_) taken = taken || std::memcmp(e.raw11, out, 11) == 0;
    if (!taken) return true;
  }
  return false;
}

// Finds count neighbouring slots, which must be at least 1: with 0, the first slot in use would
// already match the empty run.
bool FatRoot::FindFreeSlots(uint32_t count, uint32_t& first) const {
  uint32_t run = 0;
  for (uint32_t slot = 0; slot < rootEntries_; ++slot) {
    const uint8_t b = root_[size_t(slot) * kDirEntrySize];
    if (b == 0) {
      // From the end marker on every slot is free.
      if (rootEntries_ - slot + run >= count) {
        // Deleted slots just before the end marker join the free ones after it: with 512 slots,
        // the marker at 510 and one deleted slot before it, three entries fit from 509.
        first = slot - run;
        return true;
      }
      return false;
    }
    run = b == kDeleted ? run + 1 : 0;
    if (run == count) {
      first = slot + 1 - run;
      return true;
    }
  }
  return false;
}

// Writes the same FAT to each copy, then the root directory, and parses the slots last so that
// entries_ agrees with the card. After a failure the caller has to Load again.
FatRoot::Status FatRoot::FlushTables() {
  std::vector<uint8_t> fatBytes(size_t(fatSectors_) * kSectorSize);
  for (size_t i = 0; i < fat_.size(); ++i) Put16(&fatBytes[2 * i], fat_[i]);
  for (uint32_t k = 0; k < fatCount_; ++k)
    if (!WriteSectors(fatStart_ + uint64_t(k) * fatSectors_, fatBytes.data(), fatSectors_)) return Status::IoError;
  if (!WriteSectors(rootStart_, root_.data(), static_cast<uint32_t>(root_.size() / kSectorSize)))
    return Status::IoError;
  ParseDirectory();
  return Status::Ok;
}

FatRoot::Status FatRoot::Write(const std::string& name, uint64_t size, const Source& source) {
  if (!loaded_) return Status::NoArea;
  std::u16string wide;
  if (!ToUtf16(name, wide) || wide.empty() || wide.size() > kMaxLongName || wide == u"." || wide == u".." ||
      wide.back() == u'.' || wide.back() == u' ' || !std::all_of(wide.begin(), wide.end(), LongNameChar))
    return Status::BadName;
  // The directory entry holds the size in 32 bits.
  if (size > 0xFFFFFFFFull) return Status::NoRoom;

  // The new file takes only clusters that are free in the tables on the card, so that until the new
  // tables are written the old file's clusters keep their bytes and a failure leaves it whole.
  std::vector<uint16_t> freeOnCard;
  for (uint32_t c = 2; c <= maxCluster_; ++c)
    if (fat_[c] == 0) freeOnCard.push_back(static_cast<uint16_t>(c));
  // Take the old file away in memory; nothing reaches the card until the new one is complete.
  if (const Entry* old = Find(name)) {
    FreeChain(old->firstCluster);
    for (uint32_t s = old->firstSlot; s <= old->shortSlot; ++s) root_[size_t(s) * kDirEntrySize] = kDeleted;
    // Parsing again takes the old name out of entries_, so MakeShortName can give the same 8.3
    // name to the new file. From here on old points to nothing valid.
    ParseDirectory();
  }
  uint8_t shortName[11];
  bool needsLong = false;
  // Load reads both tables from the card again, which undoes the removal of the old file in
  // memory.
  if (!MakeShortName(wide, shortName, needsLong)) return Load() == Status::Ok ? Status::BadName : Status::IoError;
  // 13 characters fit one long entry, 14 need two.
  const uint32_t longEntries = needsLong ? static_cast<uint32_t>((wide.size() + kCharsPerLongEntry - 1) / kCharsPerLongEntry) : 0;
  uint32_t firstSlot = 0;
  const uint64_t clustersNeeded = (size + ClusterBytes() - 1) / ClusterBytes();
  if (clustersNeeded > freeOnCard.size()) {
    Load();  // forget the changes made in memory
    return Status::NoRoom;
  }
  const std::vector<uint16_t> chain(freeOnCard.begin(), freeOnCard.begin() + static_cast<ptrdiff_t>(clustersNeeded));
  // The old file's slots are already marked deleted, so a full directory still has room for a
  // replacement that needs no more of them.
  if (chain.size() < clustersNeeded || !FindFreeSlots(longEntries + 1, firstSlot)) {
    Load();  // forget the changes made in memory
    return Status::NoRoom;
  }

  // the data, cluster by cluster, the last one padded with zeros
  std::vector<uint8_t> cluster(ClusterBytes());
  uint64_t left = size;
  for (uint16_t c : chain) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(left, cluster.size()));
    std::fill(cluster.begin(), cluster.end(), 0);
    // The source must deliver exactly n bytes or return false; the rest of the cluster stays zero.
    if (!source(cluster.data(), n)) {
      Load();
      return Status::IoError;
    }
    if (!WriteSectors(ClusterSector(c), cluster.data(), sectorsPerCluster_)) {
      Load();
      return Status::IoError;
    }
    left -= n;
  }
  // the chain
  for (size_t i = 0; i < chain.size(); ++i) fat_[chain[i]] = i + 1 < chain.size() ? chain[i + 1] : kEndOfChain;
  // the directory entries: long-name entries last part first, then the 8.3 entry
  const uint8_t sum = ShortNameChecksum(shortName);
  for (uint32_t k = 0; k < longEntries; ++k) {
    const uint32_t seq = longEntries - k;  // the slots hold the parts in reverse order
    uint8_t* e = &root_[size_t(firstSlot + k) * kDirEntrySize];
    std::memset(e, 0, kDirEntrySize);
    // The first slot written holds the highest part and the flag: three parts give 0x43, 2, 1, as
    // ParseDirectory expects them.
    e[0] = static_cast<uint8_t>(seq | (k == 0 ? kLastLongEntry : 0));
    e[11] = kAttrLongName;
    e[13] = sum;
    for (uint32_t i = 0; i < kCharsPerLongEntry; ++i) {
      const size_t at = size_t(seq - 1) * kCharsPerLongEntry + i;
      // One zero ends the name and 0xFFFF fills what is left of the part. A name of exactly 13
      // characters gets neither.
      const uint16_t ch = at < wide.size() ? wide[at] : at == wide.size() ? 0x0000 : 0xFFFF;
      Put16(e + kLongCharOffsets[i], ch);
    }
  }
  uint8_t* e = &root_[size_t(firstSlot + longEntries) * kDirEntrySize];
  std::memset(e, 0, kDirEntrySize);
  std::memcpy(e, shortName, 11);
  e[11] = kAttrArchive;
  uint16_t date = 0, time = 0;
  Stamp(date, time);
  // Creation time and date lie at 14 and 16, the access date at 18, and the time and date of the
  // last change at 22 and 24.
  Put16(e + 14, time);
  Put16(e + 16, date);
  Put16(e + 18, date);
  Put16(e + 22, time);
  Put16(e + 24, date);
  // An empty file owns no cluster and stores 0 here.
  Put16(e + 26, chain.empty() ? 0 : chain.front());
  Put32(e + 28, static_cast<uint32_t>(size));
  const Status s = FlushTables();
  if (s != Status::Ok) Load();
  return s;
}

FatRoot::Status FatRoot::WriteFile(const std::string& name, const std::vector<uint8_t>& data) {
  size_t at = 0;
  return Write(name, data.size(), [&](uint8_t* buffer, size_t count) {
    std::memcpy(buffer, data.data() + at, count);
    // Write asks for the bytes in order and for data.size() in total, so a running position is
    // enough.
    at += count;
    return true;
  });
}

FatRoot::Status FatRoot::WriteFileFrom(const std::string& name, const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary | std::ios::ate);
  if (!in) return Status::IoError;
  // The file was opened at its end, so the position is its size. If it gets shorter before it is
  // read, the read below fails and Write returns IoError.
  const std::streamoff size = in.tellg();
  if (size < 0) return Status::IoError;
  in.seekg(0);
  return Write(name, static_cast<uint64_t>(size), [&](uint8_t* buffer, size_t count) {
    return static_cast<bool>(in.read(reinterpret_cast<char*>(buffer), static_cast<std::streamsize>(count)));
  });
}

FatRoot::Status FatRoot::RemoveFile(const std::string& name) {
  if (!loaded_) return Status::NoArea;
  const Entry* e = Find(name);
  if (!e) return Status::NotFound;
  FreeChain(e->firstCluster);
  // The slots are marked before FlushTables parses the directory again, because e points into
  // entries_. The data clusters keep their bytes; only the tables change.
  for (uint32_t s = e->firstSlot; s <= e->shortSlot; ++s) root_[size_t(s) * kDirEntrySize] = kDeleted;
  const Status s = FlushTables();
  if (s != Status::Ok) Load();
  return s;
}

}  // namespace platform
