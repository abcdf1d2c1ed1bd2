// httplib's server with every connection bounded: a fixed pool of threads with a bounded queue
// in front of it, and each connection read and written through a stream with deadlines and a
// byte limit, so a slow or endless client is cut off instead of holding a thread.
#pragma once

#include <httplib.h>

#include <atomic>

#include "vandesk/web/server_limits.h"

class BoundedPool;

class BoundedServer : public httplib::Server {
 public:
  explicit BoundedServer(const ServerLimits& limits);

  // Ends listen_after_bind() and every connection at its next request; safe from any thread,
  // before the server listens too (it then returns at once from listening).
  void Shutdown();

 private:
  // Serves one accepted connection: requests one after the other while the client keeps the
  // connection, each within the limits; closes the socket.
  bool process_and_close_socket(socket_t sock) override;
  bool WaitForRequest(socket_t sock) const;

  ServerLimits limits_;
  std::atomic<bool> stopping_{false};
  std::atomic<BoundedPool*> pool_{nullptr};
};
