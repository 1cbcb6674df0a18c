// The sound output leaves the process's signals alone: a test run or the program told to end by
// SIGTERM (ctest's time-out, a service manager) ends, with or without a sound device open.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include "platform/dsound/SoundDevice.h"

using namespace platform::dsound;

namespace {

[[noreturn]] void OpenTheOutputAndGetTerminated(bool keepOpen) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  {
    std::unique_ptr<SoundDevice> device;
    if (DirectSoundCreate8(&device) != DS_OK) _exit(3);
    if (keepOpen) {
      raise(SIGTERM);
      _exit(0);  // reached only when SIGTERM was caught and swallowed
    }
  }
  raise(SIGTERM);
  _exit(0);
}

TEST(SdlSoundSignalsTest, SigtermEndsTheProcessWhileTheOutputIsOpenAndAfterItClosed) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(OpenTheOutputAndGetTerminated(true), ::testing::KilledBySignal(SIGTERM), "");
  EXPECT_EXIT(OpenTheOutputAndGetTerminated(false), ::testing::KilledBySignal(SIGTERM), "");
}

}  // namespace
