// How much of the machine one client may hold: threads, waiting connections, bytes and time.
// The defaults suit a quality team's browsers; tests shorten the times.
#pragma once

#include <cstddef>
#include <cstdint>

struct ServerLimits {
  std::int32_t threads = 8;              // connections served at once
  std::int32_t waiting = 32;             // with a whole request head, waiting for a thread
  std::int32_t heads = 1024;             // connections whose request head has not come yet
  std::int32_t backlog = 128;            // connections the kernel holds before they are accepted
  std::int32_t headMilliseconds = 2000;  // from accepting a connection to its request's whole head
  std::int32_t idleMilliseconds = 2000;  // a kept-alive connection: from an answer to the next head
  std::int32_t requestMilliseconds = 10000;   // one request, from its whole head to its last byte
  std::int32_t responseMilliseconds = 30000;  // writing one response
  std::int32_t requestsPerConnection = 100;
  std::size_t requestBytes = 16 * 1024;  // request line, headers and body together
};
