// The connection loop httplib would run, with its waits and reads bounded by ServerLimits.
#include "vandesk/web/bounded_server.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "vandesk/web/bounded_pool.h"
#include "vandesk/web/deadline_stream.h"

namespace {

// How often a connection waiting for its next request looks whether the server stops.
constexpr int STOP_CHECK_MILLISECONDS = 100;

}  // namespace

BoundedServer::BoundedServer(const ServerLimits& limits) : limits_(limits) {
  new_task_queue = [this]() -> httplib::TaskQueue* {
    auto* pool = new BoundedPool(static_cast<std::size_t>(limits_.threads),
                                 static_cast<std::size_t>(limits_.waiting));
    pool_.store(pool);
    if (stopping_.load()) pool->Release();
    return pool;
  };
  set_payload_max_length(limits_.requestBytes);
}

void BoundedServer::Shutdown() {
  stopping_.store(true);
  BoundedPool* pool = pool_.load();
  if (pool != nullptr) pool->Release();
  stop();
}

// True when a request's first byte has come before the idle time ran out, the client went
// away (the next read then says so) or the server stops.
bool BoundedServer::WaitForRequest(socket_t sock) const {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(limits_.idleMilliseconds);
  while (!stopping_.load() && svr_sock_ != INVALID_SOCKET) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) return false;
    pollfd watched{sock, POLLIN, 0};
    const int ready =
        poll(&watched, 1, static_cast<int>(std::min<long long>(left, STOP_CHECK_MILLISECONDS)));
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return false;
  }
  return false;
}

bool BoundedServer::process_and_close_socket(socket_t sock) {
  DeadlineStream stream(sock, limits_);
  bool served = true;
  for (std::int32_t count = 0; count < limits_.requestsPerConnection; ++count) {
    if (!stream.HasBuffered() && !WaitForRequest(sock)) break;
    stream.BeginRequest();
    const bool last = count + 1 == limits_.requestsPerConnection || stopping_.load();
    bool closed = false;
    served = process_request(stream, last, closed, nullptr);
    if (!served || closed || last) break;
  }
  shutdown(sock, SHUT_RDWR);
  close(sock);
  return served;
}
