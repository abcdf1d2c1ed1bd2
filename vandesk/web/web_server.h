// One WebSource served on one address: the bounded server with the web view's routes, bound and
// run by its owner (serve's entry function, or a test on an ephemeral port).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "vandesk/web/access_token.h"
#include "vandesk/web/bounded_server.h"
#include "vandesk/web/listen_address.h"
#include "vandesk/web/server_limits.h"
#include "vandesk/web/tls_front.h"
#include "vandesk/web/web_routes.h"
#include "vandesk/web/web_source.h"

class WebServer {
 public:
  // `source`, `gate` and `log` must outlive the server; `unit` is the pages' temperature unit.
  // With `desk` (an archive with accounts), the review desk answers as well; it must outlive
  // the server too.
  WebServer(WebSource& source, const ListenAddress& address, AccessGate& gate,
            const ServerLimits& limits, std::function<void(const std::string&)> log = {},
            char unit = 'C', ReviewDesk* desk = nullptr);
  WebServer(const WebServer&) = delete;
  WebServer& operator=(const WebServer&) = delete;

  // Serves over TLS through `front` (loaded, and outliving the server); before Bind().
  void UseTls(TlsFront* front) { tls_ = front; }

  // Binds to the address; `port` is the one bound (the system's choice for port 0). False with
  // a one-line reason.
  bool Bind(std::uint16_t& port, std::string& error);
  // Serves until Stop(); false when the server could not listen.
  bool Run();
  // Ends Run() within the limits' times; safe from any thread, before Run() too.
  void Stop();

 private:
  ListenAddress address_;
  RouteContext context_;
  BoundedServer server_;
  TlsFront* tls_ = nullptr;
  std::atomic<bool> running_{false};
  std::atomic<bool> stopping_{false};
};
