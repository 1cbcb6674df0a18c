/*
 * Binds a listening socket to loopback and runs an accept loop on one thread, which starts a
 * further thread per connection. Each of those reads up to the end of the headers, records the
 * request, asks the handler, waits if the reply is held, writes it and closes the connection.
 * lock_ guards received_ and release_, while stop_ and requests_ are atomics. Shutdown depends on
 * its order: stop flag, wake byte, release of held replies, joins, and then the descriptors.
 */
#include "toolbox/support/LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstring>

namespace testnet {

namespace {

int ListenOnLoopback(uint16_t* port) {
  int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return -1;
  int yes = 1;
  setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free port; getsockname below reads back which one it was.
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(s, 16) != 0 ||
      getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    close(s);
    return -1;
  }
  *port = ntohs(address.sin_port);
  return s;
}

const char* Reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 404: return "Not Found";
    default: return "Status";
  }
}

void WriteAll(int s, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a client that has
    // gone away into an error return instead of a SIGPIPE that would kill the test program.
    ssize_t n = send(s, data.data() + done, data.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

}  // namespace

LocalHttpServer::LocalHttpServer(Handler handler) : handler_(std::move(handler)) {
  listener_ = ListenOnLoopback(&port_);
  int pipes[2];
  if (pipe2(pipes, O_CLOEXEC) == 0) {
    wakeRead_ = pipes[0];
    wakeWrite_ = pipes[1];
  }
  // Started last, because Run reads the listener and the wake pipe at once.
  thread_ = std::thread([this] { Run(); });
}

LocalHttpServer::~LocalHttpServer() {
  stop_ = true;
  if (wakeWrite_ >= 0) {
    char c = 1;
    (void)!write(wakeWrite_, &c, 1);
  }
  Release();
  // The accept thread is joined first: it alone appends to connections_, so the loop below walks a
  // vector that no longer changes.
  thread_.join();
  for (auto& t : connections_) t.join();
  if (listener_ >= 0) close(listener_);
  if (wakeRead_ >= 0) close(wakeRead_);
  if (wakeWrite_ >= 0) close(wakeWrite_);
}

std::string LocalHttpServer::Base() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::vector<HttpRequest> LocalHttpServer::Received() const {
  std::lock_guard<std::mutex> hold(lock_);
  return received_;
}

void LocalHttpServer::Release() {
  {
    // Changed under the lock so that a waiter cannot miss the notification between testing
    // release_ and going to sleep. The flag stays set, so later held replies go out at once.
    std::lock_guard<std::mutex> hold(lock_);
    release_ = true;
  }
  released_.notify_all();
}

void LocalHttpServer::Run() {
  while (!stop_ && listener_ >= 0) {
    pollfd fds[2] = {{listener_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
    if (poll(fds, 2, -1) <= 0) continue;
    if (fds[1].revents) break;
    int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    connections_.emplace_back([this, connection] { Serve(connection); });
  }
}

void LocalHttpServer::Serve(int connection) {
  std::string data;
  char buffer[4096];
  while (data.find("\r\n\r\n") == std::string::npos) {
    pollfd fd{connection, POLLIN, 0};
    // The 100 ms timeout lets a connection that sends nothing notice stop_; otherwise the
    // destructor's join would wait for the client.
    if (poll(&fd, 1, 100) == 0) {
      if (stop_) break;
      continue;
    }
    ssize_t n = recv(connection, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    data.append(buffer, static_cast<size_t>(n));
  }
  size_t lineEnd = data.find("\r\n");
  if (lineEnd != std::string::npos) {
    HttpRequest request;
    std::string line = data.substr(0, lineEnd);
    size_t space = line.find(' ');
    size_t space2 = line.find(' ', space + 1);
    request.method = line.substr(0, space);
    // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so the target is 6 - 3 - 1 = 2 characters,
    // "/a".
    request.target = line.substr(space + 1, space2 == std::string::npos ? std::string::npos : space2 - space - 1);
    request.headers = data.substr(lineEnd + 2);
    {
      std::lock_guard<std::mutex> hold(lock_);
      // Recorded before the handler runs, so a test can see a request that is still being held.
      received_.push_back(request);
    }
    ++requests_;
    HttpResponse response = handler_(request);
    if (response.hold) {
      std::unique_lock<std::mutex> hold(lock_);
      released_.wait(hold, [this] { return release_ || stop_.load(); });
    }
    std::string reply = "HTTP/1.1 " + std::to_string(response.status) + " " + Reason(response.status) +
                        "\r\nContent-Type: " + response.contentType +
                        "\r\nContent-Length: " + std::to_string(response.body.size()) +
                        "\r\nConnection: close\r\n\r\n" + response.body;
    WriteAll(connection, reply);
  }
  shutdown(connection, SHUT_RDWR);
  close(connection);
}

std::string UnreachableBase() {
  uint16_t port = 0;
  int s = ListenOnLoopback(&port);
  if (s >= 0) close(s);  // nobody listens there now
  return "http://127.0.0.1:" + std::to_string(port);
}

}  // namespace testnet
