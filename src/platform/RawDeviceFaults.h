// Test hook of RawDevice: failures a real card can show, injected by path. A rule applies to every
// device whose path contains its fragment (an empty fragment matches every device).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::faults {

void DenyOpen(const std::string& pathFragment);  // opening fails with EACCES
// After okWrites more writes succeed, every later write fails with EIO, or, with shortWrite,
// transfers only half of its bytes.
void FailWrites(const std::string& pathFragment, int okWrites, bool shortWrite = false);
void Vanish(const std::string& pathFragment);  // open, size, read and write fail with ENOMEDIUM
// The card pulled at a given moment: after okTransfers more reads or writes (of every device whose path
// contains the fragment, counted together) the medium vanishes as with Vanish.
void VanishAfter(const std::string& pathFragment, int okTransfers);
// From now on every open of a device whose path contains the fragment is noted, with whether it asked
// for exclusive access (what keeps a card from being mounted again while it is rewritten).
void RecordOpens(const std::string& pathFragment);
struct OpenRecord {
  std::string path;
  bool exclusive;
};
std::vector<OpenRecord> RecordedOpens();
// From now on every write and every sync of a device whose path contains the fragment is noted in
// order: where the write went (bytes from the start of the file, the base included) and how long it
// was; a sync has length 0. What a bench's plain writer replays to do exactly a format's writes.
void RecordWrites(const std::string& pathFragment);
struct WriteRecord {
  std::string path;
  uint64_t offset;
  uint64_t length;
  bool sync;
};
std::vector<WriteRecord> RecordedWrites();
void Reset();  // also ends and clears the recording

// Used by RawDevice: 0 when the operation may go ahead, else the errno to fail with.
int OpenFault(const std::string& path, bool exclusive);
int MediumFault(const std::string& path);
// Called by every read and write before its faults are asked: counts the transfer for VanishAfter.
void CountTransfer(const std::string& path);
// Write rule: 0 to go ahead; otherwise an errno, or -1 for a short write.
int WriteFault(const std::string& path);
void NoteWrite(const std::string& path, uint64_t offset, uint64_t length);
void NoteSync(const std::string& path);

}  // namespace platform::faults
