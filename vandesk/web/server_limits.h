// How much of the machine one client may hold: threads, waiting connections, bytes and time.
// The defaults suit a quality team's browsers; tests shorten the times.
#pragma once

#include <cstddef>
#include <cstdint>

struct ServerLimits {
  std::int32_t threads = 8;   // connections served at once
  std::int32_t waiting = 32;  // accepted and waiting for a thread; more wait in the kernel
  std::int32_t idleMilliseconds = 2000;       // a kept-alive connection between two requests
  std::int32_t requestMilliseconds = 10000;   // one request, from its first byte to its last
  std::int32_t responseMilliseconds = 30000;  // writing one response
  std::int32_t requestsPerConnection = 100;
  std::size_t requestBytes = 16 * 1024;  // request line, headers and body together
};
