// Test hook of RawDevice: failures a real card can show, injected by path. A rule applies to every
// device whose path contains its fragment (an empty fragment matches every device).
#pragma once

#include <string>

namespace platform::faults {

void DenyOpen(const std::string& pathFragment);  // opening fails with EACCES
// After okWrites more writes succeed, every later write fails with EIO, or, with shortWrite,
// transfers only half of its bytes.
void FailWrites(const std::string& pathFragment, int okWrites, bool shortWrite = false);
void Vanish(const std::string& pathFragment);  // open, size, read and write fail with ENOMEDIUM
void Reset();

// Used by RawDevice: 0 when the operation may go ahead, else the errno to fail with.
int OpenFault(const std::string& path);
int MediumFault(const std::string& path);
// Write rule: 0 to go ahead; otherwise an errno, or -1 for a short write.
int WriteFault(const std::string& path);

}  // namespace platform::faults
