/*
 * Holds one process-wide set of path rules and answers RawDevice's question whether an operation
 * should fail. The setters raise g_anyRule and add a rule under the lock; the queries return at
 * once while that flag is down. CountTransfer turns a used-up VanishAfter rule into a vanished
 * one, which MediumFault reports, and OpenFault and WriteFault ask MediumFault before their own
 * rules. Recording of writes has a flag of its own, and Reset drops rules and recordings together.
 */
#include "platform/RawDeviceFaults.h"

#include <atomic>
#include <cerrno>
#include <mutex>
#include <vector>

namespace platform::faults {
namespace {

struct WriteRule {
  std::string fragment;
  // Writes still allowed; counts down to 0 and stays there, so the rule then holds until Reset.
  int okWrites;
  bool shortWrite;
};

struct VanishRule {
  std::string fragment;
  int okTransfers;
};

struct Rules {
  std::mutex lock;
  std::vector<std::string> denied;
  std::vector<std::string> vanished;
  std::vector<VanishRule> vanishing;
  std::vector<WriteRule> writes;
  // Fragments whose opens are to be noted; the notes themselves go to opens. recordedWrites and
  // writeRecords pair up the same way.
  std::vector<std::string> recorded;
  std::vector<OpenRecord> opens;
  std::vector<std::string> recordedWrites;
  std::vector<WriteRecord> writeRecords;
};

Rules& TheRules() {
  static Rules rules;
  return rules;
}

// Every transfer asks for its faults; while no rule is set (outside tests, always) that costs no lock.
std::atomic<bool> g_anyRule{false};

// A plain substring test: the fragment sdb matches /dev/sdb and /dev/sdb1 alike.
bool Matches(const std::string& path, const std::string& fragment) {
  return path.find(fragment) != std::string::npos;
}

}  // namespace

void DenyOpen(const std::string& pathFragment) {
  g_anyRule = true;
  std::lock_guard<std::mutex> guard(TheRules().lock);
  TheRules().denied.push_back(pathFragment);
}

void FailWrites(const std::string& pathFragment, int okWrites, bool shortWrite) {
  g_anyRule = true;
  std::lock_guard<std::mutex> guard(TheRules().lock);
  TheRules().writes.push_back({pathFragment, okWrites, shortWrite});
}

void Vanish(const std::string& pathFragment) {
  g_anyRule = true;
  std::lock_guard<std::mutex> guard(TheRules().lock);
  TheRules().vanished.push_back(pathFragment);
}

void VanishAfter(const std::string& pathFragment, int okTransfers) {
  g_anyRule = true;
  std::lock_guard<std::mutex> guard(TheRules().lock);
  TheRules().vanishing.push_back({pathFragment, okTransfers});
}

void CountTransfer(const std::string& path) {
  if (!g_anyRule) return;
  Rules& r = TheRules();
  std::lock_guard<std::mutex> guard(r.lock);
  for (auto it = r.vanishing.begin(); it != r.vanishing.end();) {
    // The path is tested first, so transfers of other devices do not use up the count. With
    // okTransfers 2, two transfers pass (2 to 1, 1 to 0); the third finds 0 and moves the rule to
    // vanished, and the MediumFault query that follows already fails that same transfer.
    if (!Matches(path, it->fragment) || it->okTransfers-- > 0) {
      ++it;
      continue;
    }
    r.vanished.push_back(it->fragment);
    it = r.vanishing.erase(it);
  }
}

void RecordOpens(const std::string& pathFragment) {
  g_anyRule = true;
  std::lock_guard<std::mutex> guard(TheRules().lock);
  TheRules().recorded.push_back(pathFragment);
}

std::vector<OpenRecord> RecordedOpens() {
  std::lock_guard<std::mutex> guard(TheRules().lock);
  return TheRules().opens;
}

namespace {
// Writes are many; while nothing records them, noting one costs no lock.
std::atomic<bool> g_recordingWrites{false};
}  // namespace

// Leaves g_anyRule alone, so recording by itself does not make the fault queries take the lock.
void RecordWrites(const std::string& pathFragment) {
  std::lock_guard<std::mutex> guard(TheRules().lock);
  TheRules().recordedWrites.push_back(pathFragment);
  g_recordingWrites = true;
}

std::vector<WriteRecord> RecordedWrites() {
  std::lock_guard<std::mutex> guard(TheRules().lock);
  return TheRules().writeRecords;
}

void Reset() {
  Rules& r = TheRules();
  std::lock_guard<std::mutex> guard(r.lock);
  g_anyRule = false;
  r.recorded.clear();
  r.opens.clear();
  r.recordedWrites.clear();
  r.writeRecords.clear();
  g_recordingWrites = false;
  r.denied.clear();
  r.vanished.clear();
  r.vanishing.clear();
  r.writes.clear();
}

int MediumFault(const std::string& path) {
  if (!g_anyRule) return 0;
  Rules& r = TheRules();
  std::lock_guard<std::mutex> guard(r.lock);
  for (const std::string& f : r.vanished)
    if (Matches(path, f)) return ENOMEDIUM;
  return 0;
}

int OpenFault(const std::string& path, bool exclusive) {
  if (!g_anyRule) return 0;
  Rules& r = TheRules();
  {
    // The open is noted before any fault is decided, so refused opens are recorded too, and once
    // even if several fragments match. The block ends before MediumFault is called because that
    // takes the same non-recursive mutex.
    std::lock_guard<std::mutex> guard(r.lock);
    for (const std::string& f : r.recorded)
      if (Matches(path, f)) {
        r.opens.push_back({path, exclusive});
        break;
      }
  }
  // A vanished medium outranks a denied one: ENOMEDIUM is returned, not EACCES.
  if (int e = MediumFault(path)) return e;
  std::lock_guard<std::mutex> guard(r.lock);
  for (const std::string& f : r.denied)
    if (Matches(path, f)) return EACCES;
  return 0;
}

int WriteFault(const std::string& path) {
  if (!g_anyRule) return 0;
  if (int e = MediumFault(path)) return e;
  Rules& r = TheRules();
  std::lock_guard<std::mutex> guard(r.lock);
  for (WriteRule& w : r.writes) {
    if (!Matches(path, w.fragment)) continue;
    // Each matching rule with writes left is charged for this write, until a used-up one decides
    // the result; rules behind that one are not charged. With okWrites 1 the first write passes
    // and the second fails.
    if (w.okWrites > 0) {
      --w.okWrites;
      continue;
    }
    return w.shortWrite ? -1 : EIO;
  }
  return 0;
}

namespace {

void NoteTransfer(const std::string& path, uint64_t offset, uint64_t length, bool sync) {
  if (!g_recordingWrites) return;
  Rules& r = TheRules();
  std::lock_guard<std::mutex> guard(r.lock);
  // Stops at the first match, so overlapping fragments do not record one transfer twice.
  for (const std::string& f : r.recordedWrites)
    if (Matches(path, f)) {
      r.writeRecords.push_back({path, offset, length, sync});
      return;
    }
}

}  // namespace

void NoteWrite(const std::string& path, uint64_t offset, uint64_t length) { NoteTransfer(path, offset, length, false); }
void NoteSync(const std::string& path) { NoteTransfer(path, 0, 0, true); }

}  // namespace platform::faults
