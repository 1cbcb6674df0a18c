#include "toolbox/net/InternetAccess.h"

#include <gtest/gtest.h>

#include "toolbox/support/LocalHttpServer.h"
#include "toolbox/support/ScopedEnv.h"

using namespace toolbox;
using testnet::HttpRequest;
using testnet::HttpResponse;
using testnet::LocalHttpServer;

namespace {

NetTimeouts Short() { return {1000, 2000}; }

}  // namespace

TEST(VersionText, TheMarkerRuleTakesOnlyTheLeadingRunOfMarkerCharacters) {
  struct Case {
    const char* text;
    const char* version;
  } cases[] = {
      {"VER:1.1.0", "1.1.0"},
      {"VER:1.2.0\r\n", "1.2.0\r\n"},  // the line ending is the update check's to remove
      {"no marker here", ""},
      {"", ""},
      {"VER:", ""},
      {"VVER::2.0", "2.0"},
      {"RE:VER:3", "3"},
      {"release VER:1.2.0", "release VER:1.2.0"},  // a text that does not begin with the run stays whole
  };
  for (const Case& c : cases) EXPECT_EQ(TakeVersionText(c.text), c.version) << c.text;
}

TEST(ProxySetting, IsReadFromTheVariableOfTheAddressesScheme) {
  testnet::ScopedEnv env;
  env.ClearProxies();
  EXPECT_FALSE(GetProxySetting("http://a.example/").found);
  EXPECT_FALSE(IsProxyConnection("http://a.example/"));

  env.Set("http_proxy", "http://user:secret@proxy.example:3128/");
  ProxySetting http = GetProxySetting("http://a.example/");
  EXPECT_TRUE(http.found);
  EXPECT_EQ(http.host, "proxy.example");
  EXPECT_EQ(http.port, 3128);
  EXPECT_TRUE(IsProxyConnection("http://a.example/"));
  EXPECT_FALSE(IsProxyConnection("https://a.example/"));  // https has its own variable

  env.Set("HTTPS_PROXY", "tls-proxy:8443");
  EXPECT_EQ(GetProxySetting("https://a.example/").host, "tls-proxy");
  EXPECT_EQ(GetProxySetting("https://a.example/").port, 8443);

  env.Set("http_proxy", "proxy-without-port");
  EXPECT_FALSE(GetProxySetting("http://a.example/").found);
  EXPECT_TRUE(IsProxyConnection("http://a.example/"));  // set, so used: it fails as the Windows form did
  env.Set("http_proxy", "proxy:99999");
  EXPECT_FALSE(GetProxySetting("http://a.example/").found);

  env.Set("http_proxy", "proxy:8080");
  env.Set("no_proxy", "localhost, .internal.example");
  EXPECT_FALSE(IsProxyConnection("http://localhost:8000/x"));
  EXPECT_FALSE(IsProxyConnection("http://tiles.internal.example/"));
  EXPECT_TRUE(IsProxyConnection("http://notinternal.example/"));
}

TEST(ReadUrlText, ReadsTheVersionTextAndCutsEachChunkAtItsFirstZeroByte) {
  testnet::ScopedEnv env;
  env.ClearProxies();
  LocalHttpServer server([](const HttpRequest& request) {
    HttpResponse response;
    if (request.target == "/plain") response.body = "VER:1.2.0";
    else if (request.target == "/zero") response.body = std::string("VER:1.3\0junk", 12) + std::string(8, 'x');
    else if (request.target == "/none") response.body = "1.4.0";
    else response.status = 404, response.body = "VER:9.9.9 not found";
    return response;
  });
  EXPECT_EQ(ReadUrlText(server.Base() + "/plain", 1024, Short()), "1.2.0");
  // chunks of 8 bytes: "VER:1.3\0" gives "VER:1.3", "junkxxxx" and "xxxx" follow whole
  EXPECT_EQ(ReadUrlText(server.Base() + "/zero", 8, Short()), "1.3junkxxxxxxxx");
  EXPECT_EQ(ReadUrlText(server.Base() + "/zero", 1024, Short()), "1.3");
  EXPECT_EQ(ReadUrlText(server.Base() + "/none", 1024, Short()), "");
  EXPECT_EQ(ReadUrlText(server.Base() + "/missing", 1024, Short()), "");  // an error page is no text
  EXPECT_EQ(ReadUrlText(testnet::UnreachableBase() + "/plain", 1024, Short()), "");
  EXPECT_EQ(ReadUrlText("file:///etc/passwd", 1024, Short()), "");

  auto received = server.Received();
  ASSERT_FALSE(received.empty());
  EXPECT_NE(received[0].headers.find("Accept: */*"), std::string::npos);
  EXPECT_NE(received[0].headers.find("User-Agent: KRBViewer/"), std::string::npos);
}

TEST(ReadUrlText, GoesThroughTheProxyWhenOneIsSet) {
  testnet::ScopedEnv env;
  env.ClearProxies();
  LocalHttpServer proxy([](const HttpRequest&) {
    HttpResponse response;
    response.body = "VER:2.0.0";
    return response;
  });
  env.Set("http_proxy", "127.0.0.1:" + std::to_string(proxy.Port()));
  EXPECT_EQ(ReadUrlText("http://updates.invalid/version.txt", 1024, Short()), "2.0.0");
  auto received = proxy.Received();
  ASSERT_EQ(received.size(), 2u);  // the connection test, then the text
  EXPECT_EQ(received[1].target, "http://updates.invalid/version.txt");
}

TEST(CheckConnection, TellsAListeningServerFromAPortNobodyListensOn) {
  testnet::ScopedEnv env;
  env.ClearProxies();
  LocalHttpServer server([](const HttpRequest&) { return HttpResponse{}; });
  EXPECT_TRUE(CheckConnection(server.Base() + "/", Short()));
  EXPECT_FALSE(CheckConnection(testnet::UnreachableBase() + "/", Short()));
  EXPECT_FALSE(CheckConnection(server.Base() + "/", Short(), [] { return true; }));  // stopped before it began
  // an https address is only connected to: the plain server speaks no TLS, and the test passes
  EXPECT_TRUE(CheckConnection("https://127.0.0.1:" + std::to_string(server.Port()) + "/", Short()));
  EXPECT_TRUE(server.Received().empty());  // no request was sent
}
