// MD5 over explicit bytes. The card keeps its password as an MD5 digest; callers decide which bytes a
// text becomes before it is hashed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace platform {

using Md5Digest = std::array<uint8_t, 16>;

// Empty when the digest could not be computed.
std::optional<Md5Digest> Md5(const void* data, size_t size);

// Overwrites memory that held a secret, in a way the compiler does not drop.
void WipeSecret(void* data, size_t size);

}  // namespace platform
