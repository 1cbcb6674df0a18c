#include "toolbox/net/InternetAccess.h"

#include <curl/curl.h>

#include <strings.h>

#include <cstdlib>
#include <memory>
#include <mutex>

#include "platform/Trace.h"
#include "platform/VersionInfo.h"

namespace toolbox {

namespace {

constexpr const char* kAcceptHeader = "Accept: */*";
constexpr long kMaxRedirects = 5;

void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct ListDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
using Curl = std::unique_ptr<CURL, CurlDeleter>;
using HeaderList = std::unique_ptr<curl_slist, ListDeleter>;

// What a transfer's callbacks see.
struct Transfer {
  const NetStop* stop = nullptr;
  std::string body;
  size_t keep = 0;  // bytes of the body to keep; the transfer ends once that many arrived
};

int OnProgress(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* transfer = static_cast<Transfer*>(context);
  return (*transfer->stop && (*transfer->stop)()) ? 1 : 0;  // non-zero aborts the transfer
}

size_t OnBody(char* data, size_t size, size_t count, void* context) {
  auto* transfer = static_cast<Transfer*>(context);
  const size_t bytes = size * count;
  const size_t room = transfer->keep - transfer->body.size();
  transfer->body.append(data, bytes < room ? bytes : room);
  // a short count ends the transfer: nothing more is wanted
  return transfer->body.size() >= transfer->keep ? 0 : bytes;
}

std::string EnvValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

bool IsHttps(const std::string& url) { return url.size() >= 8 && strncasecmp(url.c_str(), "https://", 8) == 0; }

std::string ProxyVariable(const std::string& url) {
  const char* lower = IsHttps(url) ? "https_proxy" : "http_proxy";
  const char* upper = IsHttps(url) ? "HTTPS_PROXY" : "HTTP_PROXY";
  std::string value = EnvValue(lower);
  return value.empty() ? EnvValue(upper) : value;
}

std::string HostOf(const std::string& url) {
  size_t start = url.find("://");
  start = start == std::string::npos ? 0 : start + 3;
  size_t end = url.find_first_of(":/?#", start);
  return url.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Whether host is exempt from the proxy by a "no_proxy" list (names, suffixes, "*").
bool ExemptFromProxy(const std::string& host) {
  std::string list = EnvValue("no_proxy");
  if (list.empty()) list = EnvValue("NO_PROXY");
  size_t pos = 0;
  while (pos <= list.size()) {
    size_t comma = list.find(',', pos);
    std::string item = list.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
    while (!item.empty() && item.front() == ' ') item.erase(item.begin());
    while (!item.empty() && item.back() == ' ') item.pop_back();
    if (item == "*") return true;
    if (!item.empty() && item.front() == '.') item.erase(item.begin());
    if (!item.empty() && (host == item || (host.size() > item.size() &&
                                          host.compare(host.size() - item.size(), item.size(), item) == 0 &&
                                          host[host.size() - item.size() - 1] == '.')))
      return true;
    if (comma == std::string::npos) break;
    pos = comma + 1;
  }
  return false;
}

// A handle set up for url with the time-outs, our agent, the header block and the stop test;
// proxy "" makes the connection directly.
Curl MakeRequest(const std::string& url, const std::string& proxy, const NetTimeouts& timeouts,
                 Transfer& transfer, curl_slist* headers) {
  InitCurlOnce();
  Curl curl(curl_easy_init());
  if (!curl) return curl;
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  // what was asked for over https never arrives over plain http through a redirect
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, IsHttps(url) ? "https" : "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, timeouts.connectMs);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, timeouts.transferMs);
  curl_easy_setopt(c, CURLOPT_USERAGENT, ProgramUserAgent().c_str());
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(c, CURLOPT_PROXY, proxy.c_str());
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
  return curl;
}

// The server of url as a plain address of its port: a connection test makes the connection and nothing
// more, not even an encrypted session.
std::string PlainConnectAddress(const std::string& url) {
  if (!IsHttps(url)) return url;
  const size_t hostStart = 8;
  const size_t hostEnd = url.find_first_of("/?#", hostStart);
  std::string server = url.substr(hostStart, hostEnd == std::string::npos ? std::string::npos : hostEnd - hostStart);
  const size_t at = server.rfind('@');
  if (at != std::string::npos) server.erase(0, at + 1);
  const bool hasPort = server.find(':', server.rfind(']') == std::string::npos ? 0 : server.rfind(']')) != std::string::npos;
  return "http://" + server + (hasPort ? "" : ":443") + "/";
}

std::string ProxyText(const std::string& url) {
  ProxySetting setting = GetProxySetting(url);
  return setting.host + ":" + std::to_string(setting.port);
}

// A GET of url; true when the server answered (any status), as an address that "opened". The body
// is read up to keep bytes.
bool Get(const std::string& url, const std::string& proxy, const NetTimeouts& timeouts, const NetStop& stop,
         size_t keep, bool failOnError, std::string* body) {
  if (stop && stop()) return false;
  Transfer transfer;
  transfer.stop = &stop;
  transfer.keep = keep;
  HeaderList headers(curl_slist_append(nullptr, kAcceptHeader));
  Curl curl = MakeRequest(url, proxy, timeouts, transfer, headers.get());
  if (!curl) return false;
  if (failOnError) curl_easy_setopt(curl.get(), CURLOPT_FAILONERROR, 1L);
  CURLcode result = curl_easy_perform(curl.get());
  long status = 0;
  curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
  // a body cut short on purpose ends the transfer with a write error: the address did open
  bool cutShort = result == CURLE_WRITE_ERROR && transfer.body.size() >= keep;
  bool opened = (result == CURLE_OK || cutShort) && status > 0;
  if (!opened) KRB_TRACE("request of %s failed: %s (status %ld)\n", url.c_str(), curl_easy_strerror(result), status);
  if (body) *body = std::move(transfer.body);
  return opened;
}

}  // namespace

std::string ProgramUserAgent() { return std::string("KRBViewer/") + platform::kProductVersion + " (Linux)"; }

ProxySetting GetProxySetting(const std::string& url) {
  ProxySetting setting;
  std::string value = ProxyVariable(url);
  size_t scheme = value.find("://");
  if (scheme != std::string::npos) value.erase(0, scheme + 3);
  size_t slash = value.find('/');
  if (slash != std::string::npos) value.erase(slash);
  size_t at = value.rfind('@');  // credentials stay with the variable, never in our text
  if (at != std::string::npos) value.erase(0, at + 1);
  size_t colon = value.find(':');
  if (colon == std::string::npos) return setting;
  setting.host = value.substr(0, colon);
  unsigned long port = std::strtoul(value.c_str() + colon + 1, nullptr, 10);
  setting.port = port <= 0xFFFF ? static_cast<uint16_t>(port) : 0;
  setting.found = setting.port != 0 && !setting.host.empty();
  return setting;
}

bool IsProxyConnection(const std::string& url) {
  return !ProxyVariable(url).empty() && !ExemptFromProxy(HostOf(url));
}

bool CheckConnection(const std::string& url, const NetTimeouts& timeouts, const NetStop& stop) {
  if (stop && stop()) return false;
  Transfer transfer;
  transfer.stop = &stop;
  Curl curl = MakeRequest(PlainConnectAddress(url), "", timeouts, transfer, nullptr);
  if (!curl) return false;
  curl_easy_setopt(curl.get(), CURLOPT_CONNECT_ONLY, 1L);
  CURLcode result = curl_easy_perform(curl.get());
  if (result != CURLE_OK) KRB_TRACE("no connection to %s: %s\n", url.c_str(), curl_easy_strerror(result));
  return result == CURLE_OK;
}

bool TestUrlThroughProxy(const std::string& url, const NetTimeouts& timeouts, const NetStop& stop) {
  return Get(url, ProxyText(url), timeouts, stop, 1, false, nullptr);
}

std::string TakeVersionText(const std::string& text) {
  if (text.find("VER:") == std::string::npos) return {};
  size_t start = text.find_first_not_of("VER:");
  return start == std::string::npos ? std::string() : text.substr(start);
}

std::string ReadUrlText(const std::string& url, int chunkSize, const NetTimeouts& timeouts, const NetStop& stop) {
  if (chunkSize <= 0) return {};
  // the connection is tested first, directly or through the proxy, as the request will go
  const bool proxied = IsProxyConnection(url);
  if (proxied ? !TestUrlThroughProxy(url, timeouts, stop) : !CheckConnection(url, timeouts, stop)) return {};
  std::string body;
  if (!Get(url, proxied ? ProxyText(url) : "", timeouts, stop, kReadUrlTextMax, true, &body)) return {};
  // each chunk counts up to its first zero byte, as a text read chunk by chunk does
  std::string text;
  const size_t chunk = static_cast<size_t>(chunkSize);
  for (size_t at = 0; at < body.size(); at += chunk) {
    size_t length = std::min(chunk, body.size() - at);
    size_t zero = body.find('\0', at);
    if (zero != std::string::npos && zero < at + length) length = zero - at;
    text.append(body, at, length);
  }
  return TakeVersionText(text);
}

}  // namespace toolbox
