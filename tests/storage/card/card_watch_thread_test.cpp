// The card watch: a pulled card (its image deleted or cut short) is reported once, on the watch's
// own thread; the card stays selected until Uninit. The watch's tick is shortened so that the test
// waits for events, never for the real 1.6 s.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "fixtures/CardImageBuilder.h"
#include "fixtures/SparseImage.h"
#include "fixtures/TempDir.h"
#include "storage/CardFileSystemSession.h"
#include "storage/card/QDiskSystem.h"

namespace {

// Polls cond until it holds or a generous limit passes (the limit only stops a broken test).
template <class Cond>
bool Eventually(Cond cond) {
  for (int i = 0; i < 20000; ++i) {
    if (cond()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return cond();
}

class CardWatchTest : public ::testing::Test {
 protected:
  CardWatchTest() : image(dir.File("card.img")) {
    fixtures::CardImageSpec spec;
    spec.recordings.resize(1);
    fixtures::BuildCardImage(image, spec);
    QDiskSystem::SetWatchTick(std::chrono::milliseconds(1));
  }
  ~CardWatchTest() override { QDiskSystem::SetWatchTick(std::chrono::milliseconds(100)); }

  fixtures::TempDir dir;
  std::string image;
};

}  // namespace

TEST_F(CardWatchTest, PulledCardIsReportedOnce) {
  struct Case {
    const char* what;
    void (*pull)(const std::string& path);
  };
  const Case cases[] = {
      {"image deleted", [](const std::string& path) { std::filesystem::remove(path); }},
      {"image truncated", [](const std::string& path) { std::filesystem::resize_file(path, 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fixtures::CardImageSpec spec;
    spec.recordings.resize(1);
    fixtures::BuildCardImage(image, spec);
    fixtures::ScopedCardImages cards({image});
    std::atomic<int> reports{0};
    std::atomic<int32_t> value{0};
    std::atomic<std::thread::id> reporter{};
    CardFileSystemSession session;
    QDiskSystem& fs = session.fs;
    fs.SetCardRemovedCallback([&](int32_t v) {
      value = v;
      reporter = std::this_thread::get_id();
      ++reports;
    });
    const uint64_t probes = fs.GetProbeCount();
    ASSERT_EQ(fs.Init('D', 1), 0);
    // the card is there: probes go by without a report
    ASSERT_TRUE(Eventually([&] { return fs.GetProbeCount() >= probes + 3; }));
    EXPECT_EQ(reports.load(), 0);

    c.pull(image);
    ASSERT_TRUE(Eventually([&] { return reports.load() > 0; }));
    ASSERT_TRUE(Eventually([&] { return !fs.IsAlive(); }));  // the watch ends after its report
    EXPECT_EQ(reports.load(), 1);
    EXPECT_EQ(value.load(), 1);
    EXPECT_NE(reporter.load(), std::this_thread::get_id());
    EXPECT_TRUE(fs.IsInitialized());
    fs.Uninit();
    EXPECT_FALSE(fs.IsInitialized());
    EXPECT_EQ(reports.load(), 1);
  }
}

TEST_F(CardWatchTest, ModeZeroIsWatchedToo) {
  fixtures::ScopedCardImages cards({image});
  std::atomic<int> reports{0};
  CardFileSystemSession session;
  QDiskSystem& fs = session.fs;
  fs.SetCardRemovedCallback([&](int32_t) { ++reports; });
  ASSERT_EQ(fs.Init('D', 0), 0);
  std::filesystem::remove(image);
  ASSERT_TRUE(Eventually([&] { return reports.load() > 0; }));
  ASSERT_TRUE(Eventually([&] { return !fs.IsAlive(); }));
  EXPECT_EQ(reports.load(), 1);
}

TEST_F(CardWatchTest, UninitStopsTheWatchAndReinitStartsAnother) {
  fixtures::ScopedCardImages cards({image});
  std::atomic<int> reports{0};
  CardFileSystemSession session;
  QDiskSystem& fs = session.fs;
  fs.SetCardRemovedCallback([&](int32_t) { ++reports; });
  // a long tick: Uninit must cut the watch's sleep short rather than wait it out
  QDiskSystem::SetWatchTick(std::chrono::hours(1));
  ASSERT_EQ(fs.Init('D', 1), 0);
  EXPECT_TRUE(fs.IsAlive());
  fs.Uninit();
  EXPECT_FALSE(fs.IsAlive());
  QDiskSystem::SetWatchTick(std::chrono::milliseconds(1));
  const uint64_t probes = fs.GetProbeCount();
  ASSERT_EQ(fs.Init('D', 1), 0);
  EXPECT_TRUE(fs.IsAlive());
  ASSERT_TRUE(Eventually([&] { return fs.GetProbeCount() >= probes + 2; }));
  EXPECT_EQ(reports.load(), 0);
  fs.Uninit();
}

TEST_F(CardWatchTest, UninitWhileAnotherThreadReadsACardFile) {
  fixtures::ScopedCardImages cards({image});
  CardFileSystemSession session;
  QDiskSystem& fs = session.fs;
  ASSERT_EQ(fs.Init('D', 1), 0);
  QDiskFileIO file;
  ASSERT_NE(file.Open("PICT0001", "rb"), 0);
  std::atomic<bool> started{false};
  std::atomic<uint64_t> goodReads{0}, failedReads{0};
  std::thread reader([&] {
    uint8_t buffer[4096];
    while (failedReads.load() < 50) {
      file.Seek(static_cast<int64_t>(goodReads.load() % 64) * 100, 0);
      if (file.Read(buffer, sizeof buffer) == sizeof buffer) {
        ++goodReads;
      } else {
        ++failedReads;
      }
      started = true;
    }
  });
  ASSERT_TRUE(Eventually([&] { return started.load() && goodReads.load() > 10; }));
  fs.Uninit();
  reader.join();
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(fs.OpenFileCount(), 0u);
  file.Close();
}
