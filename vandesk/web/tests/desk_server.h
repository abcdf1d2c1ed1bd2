// The review desk served for a test: an archive in memory (missions and people side), the desk
// on a clock the test moves, and the server on 127.0.0.1 port 0, run on a thread of its own.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "vandesk/web/access_token.h"
#include "vandesk/web/review_desk.h"
#include "vandesk/web/tls_front.h"
#include "vandesk/web/web_server.h"
#include "vandesk/web/web_source.h"

class DeskServer {
 public:
  // Guarded by the read-only `token` too unless it is empty.
  // Over TLS when `tlsCertificate` and `tlsKey` name PEM files.
  DeskServer(WebSource& web, ReviewSource& review, ReviewDeskOptions options = ReviewDeskOptions{},
             const std::string& token = "", const std::string& listen = "127.0.0.1:0",
             const std::string& tlsCertificate = "", const std::string& tlsKey = "");
  ~DeskServer();
  DeskServer(const DeskServer&) = delete;
  DeskServer& operator=(const DeskServer&) = delete;

  bool Ok() const { return port_ != 0; }
  std::uint16_t Port() const { return port_; }
  std::string Origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::string Url(const std::string& path) const { return Origin() + path; }
  ReviewDesk& Desk() { return *desk_; }
  AccessGate& Gate() { return *gate_; }
  // Moves the sessions' clock on.
  void Advance(int64_t seconds) { steady_->fetch_add(seconds); }
  std::string Log() const;

 private:
  std::shared_ptr<std::atomic<int64_t>> steady_;
  std::unique_ptr<AccessGate> gate_;
  std::unique_ptr<ReviewDesk> desk_;
  std::unique_ptr<TlsFront> tls_;
  std::unique_ptr<WebServer> server_;
  std::thread thread_;
  std::uint16_t port_ = 0;
  std::shared_ptr<std::string> log_;
};
