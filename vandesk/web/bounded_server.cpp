// The front hands whole heads to the pool; each request is answered by httplib's own request
// processing, over a stream that starts with the bytes the front has read.
#include "vandesk/web/bounded_server.h"

#include <sys/socket.h>
#include <unistd.h>

#include <utility>

#include "vandesk/web/bounded_pool.h"
#include "vandesk/web/byte_range.h"
#include "vandesk/web/deadline_stream.h"

BoundedServer::BoundedServer(const ServerLimits& limits) : limits_(limits) {
  set_payload_max_length(limits_.requestBytes);
}

bool BoundedServer::Listen() {
  const int listening = svr_sock_;
  if (listening == INVALID_SOCKET) return false;
  // The library listens with a backlog of 5, too few for a page's burst of chart requests;
  // listening again on the socket sets the kernel's line to ours.
  if (::listen(listening, limits_.backlog) != 0) return false;
  BoundedPool pool(static_cast<std::size_t>(limits_.threads),
                   static_cast<std::size_t>(limits_.waiting));
  pool_ = &pool;
  AcceptFront front(listening, limits_, [this](WaitingConnection&& connection) {
    pool_->enqueue([this, connection = std::move(connection)]() mutable { Serve(connection); });
  });
  if (!front.Ok()) return false;
  {
    std::lock_guard<std::mutex> lock(frontMutex_);
    front_ = &front;
  }
  if (!stopping_.load()) front.Run();
  {
    std::lock_guard<std::mutex> lock(frontMutex_);
    front_ = nullptr;
  }
  // Requests already in line are answered (as the last of their connections), then the
  // threads end; a connection given back meanwhile is closed by the stopped front.
  pool.shutdown();
  svr_sock_ = INVALID_SOCKET;
  close(listening);
  return true;
}

void BoundedServer::Shutdown() {
  stopping_.store(true);
  std::lock_guard<std::mutex> lock(frontMutex_);
  if (front_ == nullptr) return;
  front_->Stop();
  pool_->Release();
}

void BoundedServer::Serve(WaitingConnection& connection) {
  // The library would answer a Range on any page with a cut body and 200, or refuse one it
  // cannot read with 416: it never sees the header, which the handlers that serve ranges read
  // under its own name.
  const std::string range = TakeRangeHeader(connection.bytes);
  DeadlineStream stream(connection.fd, limits_, std::move(connection.bytes));
  stream.BeginRequest();
  const bool last = connection.served + 1 >= limits_.requestsPerConnection || stopping_.load();
  bool closed = false;
  const bool served = process_request(stream, last, closed, [&range](httplib::Request& request) {
    if (!range.empty()) request.headers.emplace(RANGE_KEPT_HEADER, range);
  });
  if (served && !closed && !last) {
    connection.bytes = stream.TakeBuffered();
    connection.served += 1;
    AcceptFront* front = nullptr;
    {
      std::lock_guard<std::mutex> lock(frontMutex_);
      front = front_;
    }
    if (front != nullptr) {
      front->Return(std::move(connection));
      return;
    }
  }
  shutdown(connection.fd, SHUT_RDWR);
  close(connection.fd);
}
