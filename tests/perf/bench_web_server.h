// The web view's server for a benchmark: one source served on an ephemeral loopback port, open
// to every request and within the default limits, on a thread of its own from Start() until the
// object ends.
#pragma once

#include <cstdint>
#include <string>
#include <thread>

#include "vandesk/web/access_token.h"
#include "vandesk/web/listen_address.h"
#include "vandesk/web/server_limits.h"
#include "vandesk/web/web_server.h"
#include "vandesk/web/web_source.h"

class BenchWebServer {
 public:
  // `source` must outlive the server.
  explicit BenchWebServer(WebSource& source) : server_(source, Loopback(), gate_, ServerLimits{}) {}
  ~BenchWebServer() {
    if (!serving_.joinable()) return;
    server_.Stop();
    serving_.join();
  }
  BenchWebServer(const BenchWebServer&) = delete;
  BenchWebServer& operator=(const BenchWebServer&) = delete;

  // Binds and starts serving; `port` is the one bound. False with a one-line reason.
  bool Start(std::uint16_t& port, std::string& error) {
    if (!server_.Bind(port, error)) return false;
    serving_ = std::thread([this] { server_.Run(); });
    return true;
  }

 private:
  static ListenAddress Loopback() {
    ListenAddress address;
    std::string error;
    ParseListenAddress("127.0.0.1:0", address, error);
    return address;
  }

  AccessGate gate_;
  WebServer server_;
  std::thread serving_;
};
