// Reads through a small buffer (httplib reads a request line byte by byte), each wait bounded by
// what is left of the request's or the response's time.
#include "vandesk/web/deadline_stream.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// On failure `ip` and `port` keep what the caller had in them. The numeric flags spare a name
// lookup and give the port as digits for atoi.
void AddressOf(const sockaddr_storage& address, socklen_t length, std::string& ip, int& port) {
  char host[NI_MAXHOST];
  char service[NI_MAXSERV];
  if (getnameinfo(reinterpret_cast<const sockaddr*>(&address), length, host, sizeof host, service,
                  sizeof service, NI_NUMERICHOST | NI_NUMERICSERV) != 0) {
    return;
  }
  ip = host;
  port = std::atoi(service);
}

}  // namespace

// Bytes already in the buffer stay, as they may be the start of this request. Clearing writing_
// lets the next response set a deadline of its own.
void DeadlineStream::BeginRequest() {
  readDeadline_ = Clock::now() + std::chrono::milliseconds(limits_.requestMilliseconds);
  writing_ = false;
  requestBytes_ = 0;
}

bool DeadlineStream::WaitFor(short events, Clock::time_point deadline) const {
  for (;;) {
    // Worked out anew on each pass, so signals that interrupt poll() cannot stretch the wait. Less
    // than a whole millisecond left becomes 0 and counts as passed.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd watched{sock_, events, 0};
    const int ready = poll(&watched, 1, static_cast<int>(left));
    if (ready > 0) return true;
    if (ready == 0 || errno != EINTR) return false;
  }
}

bool DeadlineStream::is_readable() const {
  return HasBuffered() || WaitFor(POLLIN, readDeadline_);
}

bool DeadlineStream::is_writable() const {
  const Clock::time_point deadline =
      writing_ ? writeDeadline_
               : Clock::now() + std::chrono::milliseconds(limits_.responseMilliseconds);
  return WaitFor(POLLOUT, deadline);
}

std::string DeadlineStream::TakeBuffered() {
  std::string rest = buffer_.substr(begin_);
  buffer_.clear();
  begin_ = 0;
  return rest;
}

ssize_t DeadlineStream::read(char* ptr, size_t size) {
  if (requestBytes_ >= limits_.requestBytes) return -1;
  while (!HasBuffered()) {
    if (!WaitFor(POLLIN, readDeadline_)) return -1;
    char chunk[4096];
    const ssize_t got = recv(sock_, chunk, sizeof chunk, 0);
    // The socket does not block: a wake-up without bytes is waited out again.
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
    // Here 0 is the client's close and a negative value a real error; both go to the caller
    // unchanged.
    if (got <= 0) return got;
    buffer_.assign(chunk, static_cast<std::size_t>(got));
    begin_ = 0;
  }
  // If the caller asks for 2048 bytes with 3000 buffered and 500 left of the request's limit, it
  // gets 500, and the next call returns -1 at the top.
  const std::size_t taken =
      std::min({size, buffer_.size() - begin_, limits_.requestBytes - requestBytes_});
  std::memcpy(ptr, buffer_.data() + begin_, taken);
  begin_ += taken;
  requestBytes_ += taken;
  return static_cast<ssize_t>(taken);
}

ssize_t DeadlineStream::write(const char* ptr, size_t size) {
  // The clock starts at the first write, so time spent preparing the response before it does not
  // count, and later writes share the one deadline.
  if (!writing_) {
    writing_ = true;
    writeDeadline_ = Clock::now() + std::chrono::milliseconds(limits_.responseMilliseconds);
  }
  for (;;) {
    if (!WaitFor(POLLOUT, writeDeadline_)) return -1;
    // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE, which
    // by default ends the process.
    const ssize_t sent = send(sock_, ptr, size, MSG_NOSIGNAL);
    if (sent >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) return sent;
  }
}

void DeadlineStream::get_remote_ip_and_port(std::string& ip, int& port) const {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (getpeername(sock_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    AddressOf(address, length, ip, port);
  }
}

void DeadlineStream::get_local_ip_and_port(std::string& ip, int& port) const {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (getsockname(sock_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    AddressOf(address, length, ip, port);
  }
}
