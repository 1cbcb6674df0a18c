// The key list is shared by every thread that opens an enciphered recording: the list builder, the
// player's reader and prefetch threads, the group-job thread.
#include "storage/cipher/PasswordList.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

TEST(PasswordList, ThreadsOpeningRecordingsShareTheListSafely) {
  constexpr int kThreads = 4, kRounds = 300;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t] {
      const std::string own = "/rec/thread" + std::to_string(t) + ".avi";
      for (int i = 0; i < kRounds; ++i) {
        // a key long enough to live outside the string, so that a reader holding a stale pointer
        // into a replaced key reads freed memory
        const std::string key = "key of round " + std::to_string(i) + " of thread " + std::to_string(t);
        SetPassword(own, key.c_str());
        SetPassword("/rec/shared.avi", key.c_str());
        EXPECT_EQ(FindPassword(own), key);
        const auto shared = FindPassword("/rec/shared.avi");
        ASSERT_TRUE(shared);
        EXPECT_EQ(shared->rfind("key of round ", 0), 0u);
        for (const PWDInfo& e : PasswordEntries()) EXPECT_FALSE(e.key.empty());
      }
    });
  for (auto& t : threads) t.join();
  for (int t = 0; t < kThreads; ++t)
    EXPECT_EQ(FindPassword("/rec/thread" + std::to_string(t) + ".avi"),
              "key of round " + std::to_string(kRounds - 1) + " of thread " + std::to_string(t));
}
