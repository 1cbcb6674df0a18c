#include "toolbox/net/CInetConnectionAsync.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "toolbox/support/LocalHttpServer.h"
#include "toolbox/support/ScopedEnv.h"

using namespace toolbox;
using testnet::HttpRequest;
using testnet::HttpResponse;
using testnet::LocalHttpServer;

namespace {

constexpr unsigned kFastIntervalMs = 5;

// Waits (a few seconds at most, which only a broken checker reaches) until the checker has made
// count tests.
bool WaitForTests(const CInetConnectionAsync& checker, unsigned count) {
  for (int i = 0; i < 1000 && checker.Tests() < count; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return checker.Tests() >= count;
}

class Connectivity : public ::testing::Test {
 protected:
  void SetUp() override { env_.ClearProxies(); }
  testnet::ScopedEnv env_;
};

}  // namespace

TEST_F(Connectivity, OnlineIsZeroBeforeTheFirstTest) {
  LocalHttpServer server([](const HttpRequest&) { return HttpResponse{}; });
  CInetConnectionAsync checker(server.Base() + "/", 1000 * 60);  // a long pause: the first test comes after it
  EXPECT_FALSE(checker.IsOnline());
  EXPECT_EQ(checker.Tests(), 0u);
}

TEST_F(Connectivity, AReachableServerIsOnlineAndAnUnreachableOneIsNot) {
  LocalHttpServer server([](const HttpRequest&) { return HttpResponse{}; });
  {
    CInetConnectionAsync checker(server.Base() + "/", kFastIntervalMs);
    ASSERT_TRUE(WaitForTests(checker, 2));
    EXPECT_TRUE(checker.IsOnline());
  }
  {
    CInetConnectionAsync checker(testnet::UnreachableBase() + "/", kFastIntervalMs);
    ASSERT_TRUE(WaitForTests(checker, 2));
    EXPECT_FALSE(checker.IsOnline());
  }
  {
    CInetConnectionAsync checker("", kFastIntervalMs);  // no address set
    ASSERT_TRUE(WaitForTests(checker, 1));
    EXPECT_FALSE(checker.IsOnline());
  }
}

TEST_F(Connectivity, ThroughAProxyTheTestFetchesThePageAndASlowProxyIsOffline) {
  LocalHttpServer proxy([](const HttpRequest&) { return HttpResponse{}; });
  env_.Set("https_proxy", "127.0.0.1:" + std::to_string(proxy.Port()));
  {
    // the map service is named; the proxy answers for it
    CInetConnectionAsync checker("http://tiles.invalid/", kFastIntervalMs);
    ASSERT_TRUE(WaitForTests(checker, 1));
    EXPECT_FALSE(checker.IsOnline());  // an http address does not use the https proxy, and the name is unknown
  }
  env_.Set("http_proxy", "127.0.0.1:" + std::to_string(proxy.Port()));
  {
    CInetConnectionAsync checker("http://tiles.invalid/", kFastIntervalMs);
    ASSERT_TRUE(WaitForTests(checker, 1));
    EXPECT_TRUE(checker.IsOnline());
  }
  ASSERT_FALSE(proxy.Received().empty());
  EXPECT_EQ(proxy.Received().front().target, "http://tiles.invalid/");
  EXPECT_EQ(proxy.Received().front().method, "GET");

  LocalHttpServer slow([](const HttpRequest&) {
    HttpResponse response;
    response.hold = true;
    return response;
  });
  env_.Set("http_proxy", "127.0.0.1:" + std::to_string(slow.Port()));
  CInetConnectionAsync checker("http://tiles.invalid/", kFastIntervalMs, NetTimeouts{200, 300});
  ASSERT_TRUE(WaitForTests(checker, 1));
  EXPECT_FALSE(checker.IsOnline());
}

TEST_F(Connectivity, DestroyingTheCheckerDuringASlowTestAbandonsItAndJoinsTheThread) {
  LocalHttpServer slow([](const HttpRequest&) {
    HttpResponse response;
    response.hold = true;  // held until the server goes, far beyond the checker's life
    return response;
  });
  env_.Set("http_proxy", "127.0.0.1:" + std::to_string(slow.Port()));
  auto checker = std::make_unique<CInetConnectionAsync>("http://tiles.invalid/", kFastIntervalMs,
                                                        NetTimeouts{60000, 60000});
  for (int i = 0; i < 1000 && slow.Requests() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(slow.Requests(), 1u);  // the test is in progress
  checker.reset();                 // returns: the transfer was abandoned, the thread joined
  EXPECT_EQ(slow.Requests(), 1u);
}
