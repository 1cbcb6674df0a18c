// What the card query needs to know of a drive without the rights to transfer data: whether it is
// there, and its size. A user without access to the raw disk still learns both, so that the caller can
// tell "no access" apart from "no card".
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// The disk or image exists and has a medium.
bool DiskPresent(const std::string& path);
// Bytes of the whole disk or image; empty when it is not there or tells no size.
std::optional<uint64_t> DiskSizeBytes(const std::string& path);
// Total bytes of the mounted file system that holds path, as the free-space query reports them; empty
// when the query fails.
std::optional<uint64_t> MountedVolumeBytes(const std::string& path);

}  // namespace platform
