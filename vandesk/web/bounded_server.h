// httplib's server with every connection bounded: a front thread that accepts connections and
// reads each request head without a worker, a fixed pool of threads with a bounded line in
// front of it for requests whose head is whole, and each request read and answered through a
// stream with deadlines and a byte limit, so a slow or endless client is cut off instead of
// holding a thread.
#pragma once

#include <httplib.h>

#include <atomic>
#include <mutex>

#include "vandesk/web/accept_front.h"
#include "vandesk/web/server_limits.h"

class BoundedPool;

class BoundedServer : public httplib::Server {
 public:
  explicit BoundedServer(const ServerLimits& limits);

  // Serves the bound socket until Shutdown(); false when it could not be served.
  bool Listen();
  // Serves `listening` (a socket already listening, such as the TLS front's Unix socket) in
  // place of one bound by the library.
  void AdoptListener(int listening) { svr_sock_ = listening; }
  // Ends Listen() and every connection at its next request; safe from any thread, before the
  // server listens too (it then returns at once from listening).
  void Shutdown();

 private:
  // Answers the one request whose head `connection` holds; gives the connection back to the
  // front to wait for the next, or closes it.
  void Serve(WaitingConnection& connection);

  ServerLimits limits_;
  std::atomic<bool> stopping_{false};
  std::mutex frontMutex_;
  AcceptFront* front_ = nullptr;  // under frontMutex_, while Listen() runs
  BoundedPool* pool_ = nullptr;   // while Listen() runs
};
