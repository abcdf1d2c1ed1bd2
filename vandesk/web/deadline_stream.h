// One connection's socket as httplib reads and writes it, with a deadline for reading each
// request, one for writing each response, and a limit on the bytes of each request.
#pragma once

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <utility>

#include "vandesk/web/server_limits.h"

class DeadlineStream : public httplib::Stream {
 public:
  // `bytes`: what the client has sent already, read before the socket is.
  DeadlineStream(socket_t sock, const ServerLimits& limits, std::string bytes = "")
      : sock_(sock), limits_(limits), buffer_(std::move(bytes)) {}

  // Starts the clocks and the byte count of the next request.
  void BeginRequest();
  // True when bytes of a next request are already read into the buffer.
  bool HasBuffered() const { return begin_ < buffer_.size(); }
  // The bytes read and not yet taken by httplib (the start of a next request), taken out.
  std::string TakeBuffered();

  bool is_readable() const override;
  bool is_writable() const override;
  ssize_t read(char* ptr, size_t size) override;
  ssize_t write(const char* ptr, size_t size) override;
  void get_remote_ip_and_port(std::string& ip, int& port) const override;
  void get_local_ip_and_port(std::string& ip, int& port) const override;
  socket_t socket() const override { return sock_; }

 private:
  using Clock = std::chrono::steady_clock;

  // Waits until the socket is ready for `events` or `deadline` passes.
  bool WaitFor(short events, Clock::time_point deadline) const;

  socket_t sock_;
  ServerLimits limits_;
  Clock::time_point readDeadline_{};
  Clock::time_point writeDeadline_{};
  bool writing_ = false;
  std::size_t requestBytes_ = 0;
  std::string buffer_;
  std::size_t begin_ = 0;
};
