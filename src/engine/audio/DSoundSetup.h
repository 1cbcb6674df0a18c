// Opening a sound device and making the looping stream buffer: shared by the process-wide renderer
// and the channels' audio contexts, with the diagnostic lines of each failure.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/Event.h"
#include "platform/dsound/SoundDevice.h"

// One second of sound per block, sixty blocks in the ring.
constexpr uint32_t kSoundBlockCount = 60;

// Makes the device and sets its priority level with window; null (and the line) when either fails.
std::unique_ptr<platform::dsound::SoundDevice> OpenSoundDevice(const platform::dsound::DeviceFactory& factory,
                                                               const platform::VideoView* window);

// The looping PCM buffer of blockCount blocks of blockSize bytes in the given layout, with a position
// notification in the middle of each block signalling event; null (and the line) on failure.
std::unique_ptr<platform::dsound::SoundBuffer> CreateStreamBuffer(platform::dsound::SoundDevice* device,
                                                                  uint16_t channels, uint32_t rate, uint16_t bits,
                                                                  uint32_t blockSize, uint32_t blockCount,
                                                                  platform::Event* event);
