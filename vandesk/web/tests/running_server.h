// A web server of the tests' own, on an ephemeral loopback port, run on a thread for the
// length of a test; and a raw HTTP exchange for requests a client library would tidy up.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "vandesk/web/access_token.h"
#include "vandesk/web/server_limits.h"
#include "vandesk/web/web_server.h"
#include "vandesk/web/web_source.h"

class RunningServer {
 public:
  // Serves `source` on `listen` (port 0); guarded by `token` unless it is empty.
  RunningServer(WebSource& source, const std::string& listen = "127.0.0.1:0",
                const std::string& token = "", const ServerLimits& limits = ServerLimits{});
  ~RunningServer();

  bool Ok() const { return port_ != 0; }
  std::uint16_t Port() const { return port_; }
  AccessGate& Gate() { return *gate_; }
  // Lines the server logged, joined.
  std::string Log() const;

 private:
  std::unique_ptr<AccessGate> gate_;
  std::unique_ptr<WebServer> server_;
  std::thread thread_;
  std::uint16_t port_ = 0;
  std::shared_ptr<std::string> log_;
};

// One client connection held open by a test, to send a request slowly or not at all.
class RawConnection {
 public:
  explicit RawConnection(std::uint16_t port);
  ~RawConnection();
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  bool Ok() const { return fd_ >= 0; }
  // False once the server has closed the connection.
  bool Send(const std::string& bytes);
  // True when the server closes the connection within `seconds`; what it sent is kept.
  bool ClosedWithin(int seconds);
  const std::string& Received() const { return received_; }

 private:
  int fd_ = -1;
  std::string received_;
};

// What the server on `port` answered to `request` (sent as is), read until it closed the
// connection or `seconds` passed.
std::string RawExchange(std::uint16_t port, const std::string& request, int seconds = 30);

// The status code of a raw answer ("HTTP/1.1 404 ..."), 0 when there is none.
int RawStatus(const std::string& answer);
