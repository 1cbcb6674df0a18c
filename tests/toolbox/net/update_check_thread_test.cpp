/*
 * Runs the update check against a local HTTP server that serves a version text, and records the
 * questions it would put to the user. Most tests start CUpdateCheck, join its thread and then look
 * at the recorded offers; others call CheckUpdate directly, without that thread. The replies cover
 * newer, equal, malformed, failed and late versions, as well as stopping before an answer is used.
 */
#include "toolbox/net/UpdateCheck.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "storage/cardwriter/UiServices.h"
#include "toolbox/support/LocalHttpServer.h"
#include "toolbox/support/ScopedEnv.h"

using namespace toolbox;
using testnet::HttpRequest;
using testnet::HttpResponse;
using testnet::LocalHttpServer;

namespace {

struct Offer {
  std::string text, caption, page;
};

// Records each question offered to the user.
class Offers {
 public:
  // The returned function captures this, so the recorder must outlive the check that calls it. The
  // tests declare it before the check, which is therefore destroyed first. The mutex is needed
  // because the call can come from the check's thread.
  UpdateOffer Function() {
    return [this](const std::string& text, const std::string& caption, const std::string& page, const NetStop&) {
      std::lock_guard<std::mutex> hold(lock_);
      offers_.push_back({text, caption, page});
    };
  }
  // Returns a copy taken under the lock, so the caller can read it while further offers arrive.
  std::vector<Offer> All() {
    std::lock_guard<std::mutex> hold(lock_);
    return offers_;
  }

 private:
  std::mutex lock_;
  std::vector<Offer> offers_;
};

HttpResponse Text(const std::string& body) {
  HttpResponse response;
  response.body = body;
  return response;
}

NetSettings ServerAt(const std::string& base) {
  NetSettings settings;
  settings.updateServer = base;
  return settings;
}

class UpdateCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    // Proxy settings from the environment could send requests for the local server elsewhere.
    env_.ClearProxies();
    SetLangStringProvider([](uint32_t id) -> std::string {
      static const std::map<uint32_t, std::string> texts = {
          {254, "Update file is available. Be sure to move to the update web site?"},
          {256, "Current version : "},
          {257, "Update version : "},
          {434, "FW Upload"}};
      // An id outside the table gives an empty string, so a text missing here shows up as a gap in
      // the question.
      auto it = texts.find(id);
      return it == texts.end() ? std::string() : it->second;
    });
  }
  // The provider is set outside the fixture object, so it is reset here to keep these texts out of
  // later tests.
  void TearDown() override { SetLangStringProvider({}); }
  testnet::ScopedEnv env_;
};

}  // namespace

TEST_F(UpdateCheck, ANewerVersionIsOfferedOnceWithBothVersionsAndTheUpdatePage) {
  // Any other path is answered with 404, so an offer also shows that the check asked for
  // kVersionTextPath.
  LocalHttpServer server([](const HttpRequest& request) {
    HttpResponse missing;
    missing.status = 404;
    return request.target == kVersionTextPath ? Text("VER:1.2.0\r\n") : missing;
  });
  Offers offers;
  CUpdateCheck check;
  ASSERT_TRUE(check.Start(ServerAt(server.Base()), offers.Function()));
  EXPECT_FALSE(check.Start(ServerAt(server.Base()), offers.Function()));  // one check a run
  check.Join();
  ASSERT_EQ(offers.All().size(), 1u);
  // All() returns a temporary vector, so the element is copied out before the vector goes away.
  const Offer offer = offers.All()[0];
  const std::string page = server.Base() + "/zuraz/dr_doruri/krb-407m/krb-407m.html";
  EXPECT_EQ(offer.text,
            "Update file is available. Be sure to move to the update web site?\n\nCurrent version : 1.1.0   \u2192   "
            "Update version : 1.2.0\n\n\n\n\nURL : \n" + page);
  EXPECT_EQ(offer.caption, "FW Upload");
  EXPECT_EQ(offer.page, page);
  EXPECT_TRUE(check.Offered());
}

TEST_F(UpdateCheck, NothingIsOfferedForTheSameVersionAnUnreachableOrSlowServerOrATextWithoutMarker) {
  struct Case {
    const char* name;
    HttpResponse response;
  } cases[] = {
      {"same version with CR LF", Text("VER:1.1.0\r\n")},
      {"same version", Text("VER:1.1.0")},
      {"no marker", Text("1.2.0")},
      {"error page", HttpResponse{500, "text/plain", "VER:1.2.0"}},
      {"slow beyond the time-out", HttpResponse{200, "text/plain", "VER:1.2.0", true}},
  };
  for (const Case& c : cases) {
    LocalHttpServer server([&](const HttpRequest&) { return c.response; });
    Offers offers;
    CUpdateCheck check;
    // The short time-outs let the slow case give up early. Its body holds a newer version, so
    // waiting for it would produce an offer.
    ASSERT_TRUE(check.Start(ServerAt(server.Base()), offers.Function(), NetTimeouts{500, 500}));
    check.Join();
    // A failed or fruitless check still counts as finished; Finished() does not mean that
    // something was offered.
    EXPECT_TRUE(check.Finished()) << c.name;
    EXPECT_TRUE(offers.All().empty()) << c.name;
  }
  Offers offers;
  CUpdateCheck check;
  ASSERT_TRUE(check.Start(ServerAt(testnet::UnreachableBase()), offers.Function()));
  check.Join();
  EXPECT_TRUE(offers.All().empty());
}

TEST_F(UpdateCheck, ATextThatOnlyContainsTheMarkerFurtherOnIsOfferedWhole) {
  LocalHttpServer server([](const HttpRequest&) { return Text("release VER:1.2.0"); });
  Offers offers;
  CUpdateCheck check;
  check.Start(ServerAt(server.Base()), offers.Function());
  check.Join();
  ASSERT_EQ(offers.All().size(), 1u);
  // The marker is cut off where the text begins with it. Here it stands after "release ", so the
  // whole text is shown as the version.
  EXPECT_NE(offers.All()[0].text.find("Update version : release VER:1.2.0\n"), std::string::npos);
}

TEST_F(UpdateCheck, WithoutAnUpdateServerNoThreadStarts) {
  Offers offers;
  CUpdateCheck check;
  // Default settings name no update server. Start returns false, and Finished() stays false
  // because no check ran.
  EXPECT_FALSE(check.Start(NetSettings{}, offers.Function()));
  EXPECT_FALSE(check.Finished());
}

TEST_F(UpdateCheck, DestroyingTheCheckWhileTheServerIsSlowEndsTheThreadWithoutAQuestion) {
  LocalHttpServer server([](const HttpRequest&) { return HttpResponse{200, "text/plain", "VER:1.2.0", true}; });
  Offers offers;
  {
    CUpdateCheck check;
    // With time-outs this long, the request cannot end by itself soon; the destructor has to
    // interrupt it.
    check.Start(ServerAt(server.Base()), offers.Function(), NetTimeouts{60000, 60000});
    // Waits up to about 10 seconds (1000 times 10 ms) for the request to arrive, so that the
    // destructor meets a check in mid-request and not one that has yet to connect.
    for (int i = 0; i < 1000 && server.Requests() < 1; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }  // the destructor stops and joins
  EXPECT_TRUE(offers.All().empty());
}

TEST_F(UpdateCheck, AWithdrawnQuestionIsNotOffered) {
  // the stop test is true when the version arrives: the program is ending
  LocalHttpServer server([](const HttpRequest&) { return Text("VER:1.2.0"); });
  Offers offers;
  EXPECT_FALSE(CheckUpdate(ServerAt(server.Base()), offers.Function(), NetTimeouts{}, [] { return true; }));
  EXPECT_TRUE(offers.All().empty());
}

// The server's text reaches the question without its control characters and bidirectional marks
// and overrides, which would rearrange or break what the user reads; the question's own line breaks
// stay, and the comparison is made with the text as the server sent it.
TEST_F(UpdateCheck, TheQuestionShowsTheServersVersionWithoutControlOrDirectionCharacters) {
  // Each pair holds the body as sent and the version as shown. In the second, the line breaks go
  // and "1.2" runs into "URL : ", so the server cannot add lines of its own to the question. The
  // last keeps its accented letters and loses U+0085, 0x7f and 0x01.
  struct Case {
    std::string published, shown;
  } cases[] = {
      {"VER:1.2.0\x1b[2J\r\n", "1.2.0[2J"},
      {"VER:1.2\r\n\r\nURL : \nhttp://elsewhere.example/\r\n", "1.2URL : http://elsewhere.example/"},
      {"VER:\u202Egpj.exe\u202C 1.2.0\u2066x\u2069\u200F", "gpj.exe 1.2.0x"},
      {"VER:1.1.0\u200E", "1.1.0"},  // not our version as received: offered
      {"VER:\u00e9\u0085t\u00e9 2\x7f\x01", "\u00e9t\u00e9 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    LocalHttpServer server([&](const HttpRequest&) { return Text(c.published); });
    Offers offers;
    // An empty stop function is accepted and means the check is not withdrawn.
    EXPECT_TRUE(CheckUpdate(ServerAt(server.Base()), offers.Function(), {}, {}));
    ASSERT_EQ(offers.All().size(), 1u);
    const std::string page = server.Base() + "/zuraz/dr_doruri/krb-407m/krb-407m.html";
    EXPECT_EQ(offers.All()[0].text,
              "Update file is available. Be sure to move to the update web site?\n\nCurrent version : 1.1.0   \u2192   "
              "Update version : " + c.shown + "\n\n\n\n\nURL : \n" + page);
  }
}
