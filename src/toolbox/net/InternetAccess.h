// Our stand-in for the system's internet functions, on libcurl: the proxy the user set (http_proxy /
// https_proxy, as every Linux program reads it), a reachability test that only makes a connection,
// a test that fetches a page through the proxy, and the reading of a short text over HTTP. Every
// transfer has short explicit time-outs and ends early when the caller's stop test becomes true, so no
// thread ever hangs on a slow network. No request is answered from a cache.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace toolbox {

using NetStop = std::function<bool()>;

struct NetTimeouts {
  long connectMs = 5000;   // to make the connection
  long transferMs = 10000;  // for the whole request
};

// The program's own HTTP User-Agent, for every request it makes and for the map page's profile.
std::string ProgramUserAgent();

struct ProxySetting {
  std::string host;
  uint16_t port = 0;
  bool found = false;  // a host and a non-zero port were read
};

// The proxy for url's scheme from the environment ("https_proxy" for https addresses, "http_proxy"
// otherwise; the lower-case name first, then the upper-case one), read as host ':' port after any
// "scheme://" and before any '/'. Empty when no variable is set.
ProxySetting GetProxySetting(const std::string& url);
// Whether requests to url go through a proxy: a proxy variable for its scheme is set and does not
// exempt url's host ("no_proxy").
bool IsProxyConnection(const std::string& url);

// Whether a connection to url's server can be made (no request is sent).
bool CheckConnection(const std::string& url, const NetTimeouts& timeouts, const NetStop& stop = {});
// Whether url opens through the proxy setting "host:port" (":0" when none was read): a plain GET.
bool TestUrlThroughProxy(const std::string& url, const NetTimeouts& timeouts, const NetStop& stop = {});

// The body of url read in chunks of chunkSize bytes, each cut at its first zero byte; at most
// kReadUrlTextMax bytes. The marker rule: empty when the text holds no "VER:"; otherwise the run of
// 'V', 'E', 'R' and ':' characters at its very start is removed. Empty when the address does not
// open, the server answers with an error status, or the transfer fails or is stopped.
constexpr size_t kReadUrlTextMax = 64 * 1024;
std::string ReadUrlText(const std::string& url, int chunkSize, const NetTimeouts& timeouts,
                        const NetStop& stop = {});

// The marker rule of ReadUrlText on a text already read.
std::string TakeVersionText(const std::string& text);

}  // namespace toolbox
