// A thread pool whose queue has a limit that the producer waits at.
#include "vandesk/web/bounded_pool.h"

#include <utility>

BoundedPool::BoundedPool(std::size_t threads, std::size_t waiting) : waiting_(waiting) {
  for (std::size_t each = 0; each < threads; ++each)
    threads_.emplace_back([this] { Work(); });
}

BoundedPool::~BoundedPool() {
  shutdown();
}

void BoundedPool::enqueue(std::function<void()> task) {
  std::unique_lock<std::mutex> lock(mutex_);
  // With waiting_ at 2 and two tasks queued, the caller sleeps here until Work() takes one. After
  // Release() or shutdown() the limit no longer holds it back.
  changed_.wait(lock, [this] { return tasks_.size() < waiting_ || released_ || stopping_; });
  tasks_.push_back(std::move(task));
  // Workers and producers sleep on the same condition variable, so notify_one could wake the wrong
  // kind of thread.
  changed_.notify_all();
}

void BoundedPool::Release() {
  std::lock_guard<std::mutex> lock(mutex_);
  released_ = true;
  changed_.notify_all();
}

void BoundedPool::shutdown() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    changed_.notify_all();
  }
  for (std::thread& thread : threads_) {
    if (thread.joinable()) thread.join();
  }
}

void BoundedPool::Work() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [this] { return !tasks_.empty() || stopping_; });
      // The queue is empty here only when stopping, so queued tasks run before a thread ends.
      if (tasks_.empty()) return;
      task = std::move(tasks_.front());
      tasks_.pop_front();
      changed_.notify_all();
    }
    task();
  }
}
