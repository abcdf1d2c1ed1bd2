// The server's task queue: a fixed number of threads and a bounded line of connections waiting
// for one. When the line is full the accepting thread waits, so further clients wait in the
// kernel's listen backlog and no more sockets are held open than the limits allow.
#pragma once

#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class BoundedPool : public httplib::TaskQueue {
 public:
  BoundedPool(std::size_t threads, std::size_t waiting);
  ~BoundedPool() override;

  void enqueue(std::function<void()> task) override;
  // Runs what is queued, then joins the threads.
  void shutdown() override;
  // Lets a waiting enqueue() go through at once: the server is stopping.
  void Release();

 private:
  void Work();

  std::size_t waiting_;
  std::vector<std::thread> threads_;
  std::deque<std::function<void()>> tasks_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool stopping_ = false;
  bool released_ = false;
};
