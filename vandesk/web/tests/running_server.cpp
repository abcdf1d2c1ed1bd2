// Starting and stopping the tests' server, and a plain socket client.
#include "vandesk/web/tests/running_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <mutex>

namespace {

std::mutex logLock;

}  // namespace

RunningServer::RunningServer(WebSource& source, const std::string& listen, const std::string& token,
                             const ServerLimits& limits)
    : gate_(token.empty() ? std::make_unique<AccessGate>() : std::make_unique<AccessGate>(token)),
      log_(std::make_shared<std::string>()) {
  ListenAddress address;
  std::string error;
  if (!ParseListenAddress(listen, address, error)) return;
  auto log = log_;
  server_ =
      std::make_unique<WebServer>(source, address, *gate_, limits, [log](const std::string& line) {
        std::lock_guard<std::mutex> lock(logLock);
        *log += line + "\n";
      });
  std::uint16_t port = 0;
  if (!server_->Bind(port, error)) return;
  thread_ = std::thread([this] { server_->Run(); });
  port_ = port;
}

RunningServer::~RunningServer() {
  if (server_) server_->Stop();
  if (thread_.joinable()) thread_.join();
}

std::string RunningServer::Log() const {
  std::lock_guard<std::mutex> lock(logLock);
  return *log_;
}

RawConnection::RawConnection(std::uint16_t port) {
  fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) return;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd_);
    fd_ = -1;
  }
}

RawConnection::~RawConnection() {
  if (fd_ >= 0) close(fd_);
}

bool RawConnection::Send(const std::string& bytes) {
  return fd_ >= 0 &&
         send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

bool RawConnection::ClosedWithin(int seconds) {
  if (fd_ < 0) return true;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  char buffer[4096];
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd watched{fd_, POLLIN, 0};
    if (poll(&watched, 1, 100) <= 0) continue;
    const ssize_t got = recv(fd_, buffer, sizeof buffer, 0);
    if (got <= 0) return true;
    received_.append(buffer, static_cast<std::size_t>(got));
  }
  return false;
}

std::string RawExchange(std::uint16_t port, const std::string& request, int seconds) {
  RawConnection connection(port);
  if (!connection.Send(request)) return "";
  connection.ClosedWithin(seconds);
  return connection.Received();
}

int RawStatus(const std::string& answer) {
  if (answer.compare(0, 9, "HTTP/1.1 ") != 0 || answer.size() < 12) return 0;
  return std::stoi(answer.substr(9, 3));
}
