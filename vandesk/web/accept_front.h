// The front of the server: one thread that accepts connections and reads each request's head
// without a worker, so a client that connects and sends nothing, or sends its head slowly,
// holds a socket and a few bytes but never one of the threads that answer. A connection is
// handed on once its whole head has come, and dropped when its head time runs out first.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "vandesk/web/server_limits.h"

// A client's connection between two requests: its socket, what it has sent of its next
// request, how many requests it has been answered, and when its next head must be whole.
struct WaitingConnection {
  int fd = -1;
  std::string bytes;
  std::int32_t served = 0;
  std::chrono::steady_clock::time_point deadline{};
  bool draining = false;  // refused: read and thrown away until the client closes
};

class AcceptFront {
 public:
  // `hand` takes a connection whose head is whole; it may wait (for a free place in line).
  AcceptFront(int listening, const ServerLimits& limits,
              std::function<void(WaitingConnection&&)> hand);
  ~AcceptFront();
  AcceptFront(const AcceptFront&) = delete;
  AcceptFront& operator=(const AcceptFront&) = delete;

  // False with the system's reason when the loop cannot be set up.
  bool Ok() const { return epoll_ >= 0 && wake_ >= 0; }
  // Accepts and reads heads until Stop(); closes every connection still waiting.
  void Run();
  // Ends Run(); safe from any thread.
  void Stop();
  // Takes back a kept-alive connection after its answer, to wait for its next head; closes it
  // once the front has stopped.
  void Return(WaitingConnection&& connection);

 private:
  void Accept();
  void Watch(WaitingConnection&& connection);
  void ReadFrom(int fd);
  // Hands on, refuses or keeps waiting for `fd` after new bytes came.
  void Look(int fd);
  void Refuse(WaitingConnection& connection, int status, const char* reason, const char* text);
  void Drop(int fd);
  void DropOldest();
  void TakeReturned();
  void DropExpired();

  int listening_;
  ServerLimits limits_;
  std::function<void(WaitingConnection&&)> hand_;
  int epoll_ = -1;
  int wake_ = -1;
  std::unordered_map<int, WaitingConnection> waiting_;
  std::mutex returnedMutex_;
  std::vector<WaitingConnection> returned_;
  bool stopped_ = false;  // under returnedMutex_
};
