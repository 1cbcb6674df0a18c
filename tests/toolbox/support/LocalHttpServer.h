// A small HTTP server on 127.0.0.1 for the tests of the network checks and of the map's tiles: it
// answers every request from a handler on a thread of its own, can hold a request unanswered until
// the test lets it go (a slow server), and counts what it was asked.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testnet {

struct HttpRequest {
  std::string method;
  std::string target;  // as in the request line: a path, or a whole address for a proxy
  std::string headers;  // the header lines as received
};

struct HttpResponse {
  int status = 200;
  std::string contentType = "text/plain";
  std::string body;
  bool hold = false;  // answer only once Release() is called (or the server stops)
};

class LocalHttpServer {
 public:
  using Handler = std::function<HttpResponse(const HttpRequest&)>;

  explicit LocalHttpServer(Handler handler);
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  uint16_t Port() const { return port_; }
  // "http://127.0.0.1:<port>"
  std::string Base() const;
  unsigned Requests() const { return requests_.load(); }
  std::vector<HttpRequest> Received() const;
  // Lets held requests go (they are answered then).
  void Release();

 private:
  void Run();
  void Serve(int connection);

  Handler handler_;
  int listener_ = -1;
  uint16_t port_ = 0;
  int wakeRead_ = -1, wakeWrite_ = -1;
  std::atomic<bool> stop_{false};
  std::atomic<unsigned> requests_{0};
  mutable std::mutex lock_;
  std::condition_variable released_;
  bool release_ = false;
  std::vector<HttpRequest> received_;
  std::vector<std::thread> connections_;
  std::thread thread_;
};

// A server whose port is free and refuses connections: its address for "unreachable".
std::string UnreachableBase();

}  // namespace testnet
