// An epoll loop over the listening socket, an eventfd that wakes it, and every connection that
// has not yet sent a whole head; each wait is at most a tick, so deadlines are seen in time.
#include "vandesk/web/accept_front.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <utility>

#include "vandesk/web/request_head.h"

namespace {

using Clock = std::chrono::steady_clock;

// The longest wait of the loop: the lateness, at most, with which a head time is enforced.
constexpr int TICK_MILLISECONDS = 100;
// How long a refused client is given to take its answer and close.
constexpr auto DRAIN_TIME = std::chrono::seconds(2);

void CloseConnection(int fd) {
  shutdown(fd, SHUT_RDWR);
  close(fd);
}

}  // namespace

AcceptFront::AcceptFront(int listening, const ServerLimits& limits,
                         std::function<void(WaitingConnection&&)> hand)
    : listening_(listening), limits_(limits), hand_(std::move(hand)) {
  epoll_ = epoll_create1(EPOLL_CLOEXEC);
  wake_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (!Ok()) return;
  const int flags = fcntl(listening_, F_GETFL);
  fcntl(listening_, F_SETFL, flags | O_NONBLOCK);
  epoll_event event{};
  event.events = EPOLLIN;
  event.data.fd = listening_;
  epoll_ctl(epoll_, EPOLL_CTL_ADD, listening_, &event);
  event.data.fd = wake_;
  epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &event);
}

AcceptFront::~AcceptFront() {
  for (auto& [fd, connection] : waiting_)
    CloseConnection(fd);
  if (epoll_ >= 0) close(epoll_);
  if (wake_ >= 0) close(wake_);
}

void AcceptFront::Run() {
  std::array<epoll_event, 64> events{};
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(returnedMutex_);
      if (stopped_) break;
    }
    const int ready =
        epoll_wait(epoll_, events.data(), static_cast<int>(events.size()), TICK_MILLISECONDS);
    if (ready < 0 && errno != EINTR) break;
    for (int each = 0; each < ready; ++each) {
      const int fd = events[static_cast<std::size_t>(each)].data.fd;
      if (fd == listening_) {
        Accept();
      } else if (fd == wake_) {
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t got = read(wake_, &count, sizeof count);
      } else {
        ReadFrom(fd);
      }
    }
    TakeReturned();
    DropExpired();
  }
  for (auto& [fd, connection] : waiting_)
    CloseConnection(fd);
  waiting_.clear();
}

void AcceptFront::Stop() {
  {
    std::lock_guard<std::mutex> lock(returnedMutex_);
    stopped_ = true;
  }
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t put = write(wake_, &one, sizeof one);
}

void AcceptFront::Return(WaitingConnection&& connection) {
  {
    std::lock_guard<std::mutex> lock(returnedMutex_);
    if (!stopped_) {
      connection.deadline = Clock::now() + std::chrono::milliseconds(limits_.idleMilliseconds);
      returned_.push_back(std::move(connection));
      connection.fd = -1;
    }
  }
  if (connection.fd >= 0) {
    CloseConnection(connection.fd);
    return;
  }
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t put = write(wake_, &one, sizeof one);
}

void AcceptFront::Accept() {
  for (;;) {
    const int fd = accept4(listening_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0 && (errno == EMFILE || errno == ENFILE) && !waiting_.empty()) {
      DropOldest();  // out of descriptors: the most spent head time makes room
      continue;
    }
    if (fd < 0) return;  // none left (EAGAIN), or the client gave up before its turn
    // A page is written as headers, then body: without this, the body waits for the client's
    // delayed acknowledgement of the headers. Not a TCP socket: nothing to set.
    const int yes = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    // At the limit, the connection whose head time is the most spent makes room.
    if (waiting_.size() >= static_cast<std::size_t>(limits_.heads)) DropOldest();
    WaitingConnection connection;
    connection.fd = fd;
    connection.deadline = Clock::now() + std::chrono::milliseconds(limits_.headMilliseconds);
    Watch(std::move(connection));
  }
}

void AcceptFront::Watch(WaitingConnection&& connection) {
  const int fd = connection.fd;
  epoll_event event{};
  event.events = EPOLLIN;
  event.data.fd = fd;
  if (epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &event) != 0) {
    CloseConnection(fd);
    return;
  }
  waiting_[fd] = std::move(connection);
  // A kept-alive client may have sent its next request with the last one.
  if (!waiting_[fd].bytes.empty()) Look(fd);
}

void AcceptFront::ReadFrom(int fd) {
  auto found = waiting_.find(fd);
  if (found == waiting_.end()) return;
  WaitingConnection& connection = found->second;
  std::array<char, 4096> chunk{};
  for (;;) {
    const ssize_t got = recv(fd, chunk.data(), chunk.size(), 0);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (got <= 0) {
      // The client closed, or the connection failed; a client that closed its side after a
      // whole request is still answered.
      if (got == 0 && !connection.draining &&
          HeadOf(connection.bytes, limits_.requestBytes) == HEAD_WHOLE) {
        break;
      }
      Drop(fd);
      return;
    }
    if (!connection.draining) connection.bytes.append(chunk.data(), static_cast<std::size_t>(got));
    if (connection.bytes.size() > limits_.requestBytes) break;
  }
  if (!connection.draining) Look(fd);
}

void AcceptFront::Look(int fd) {
  WaitingConnection& connection = waiting_[fd];
  switch (HeadOf(connection.bytes, limits_.requestBytes)) {
    case HEAD_PARTIAL:
      return;
    case HEAD_LINE_TOO_LONG:
      Refuse(connection, 414, "URI Too Long", "The address is longer than this server takes.");
      return;
    case HEAD_TOO_LARGE:
      Refuse(connection, 431, "Request Header Fields Too Large",
             "The request's headers are larger than this server takes.");
      return;
    case HEAD_WHOLE:
      break;
  }
  epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr);
  WaitingConnection whole = std::move(connection);
  waiting_.erase(fd);
  hand_(std::move(whole));
}

// The answer is a few hundred bytes, which an empty socket takes whole. The rest of what the
// client sends is read and dropped, so that closing does not reset the connection before the
// client has read the answer.
void AcceptFront::Refuse(WaitingConnection& connection, int status, const char* reason,
                         const char* text) {
  const std::string body = std::string(text) + "\n";
  const std::string answer = "HTTP/1.1 " + std::to_string(status) + " " + reason +
                             "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
                             std::to_string(body.size()) +
                             "\r\nX-Content-Type-Options: nosniff\r\nCache-Control: "
                             "no-store\r\nConnection: close\r\n\r\n" +
                             body;
  [[maybe_unused]] const ssize_t sent =
      send(connection.fd, answer.data(), answer.size(), MSG_NOSIGNAL);
  shutdown(connection.fd, SHUT_WR);
  connection.bytes.clear();
  connection.draining = true;
  connection.deadline = Clock::now() + DRAIN_TIME;
}

void AcceptFront::Drop(int fd) {
  epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr);
  waiting_.erase(fd);
  CloseConnection(fd);
}

void AcceptFront::DropOldest() {
  const auto oldest = std::min_element(
      waiting_.begin(), waiting_.end(),
      [](const auto& a, const auto& b) { return a.second.deadline < b.second.deadline; });
  if (oldest != waiting_.end()) Drop(oldest->first);
}

void AcceptFront::TakeReturned() {
  std::vector<WaitingConnection> taken;
  {
    std::lock_guard<std::mutex> lock(returnedMutex_);
    taken.swap(returned_);
  }
  for (WaitingConnection& connection : taken)
    Watch(std::move(connection));
}

void AcceptFront::DropExpired() {
  const Clock::time_point now = Clock::now();
  std::vector<int> expired;
  for (const auto& [fd, connection] : waiting_) {
    if (connection.deadline <= now) expired.push_back(fd);
  }
  for (const int fd : expired)
    Drop(fd);
}
