// Where the head of an HTTP request (its request line and headers) ends in the bytes a client
// has sent so far, and whether it has outgrown what the server takes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum HeadState : std::int16_t {
  HEAD_PARTIAL = 0,    // more bytes are needed
  HEAD_WHOLE,          // the blank line that ends the head has come
  HEAD_LINE_TOO_LONG,  // the request line alone is longer than the limit
  HEAD_TOO_LARGE       // the head is longer than the limit
};

// The state of the head at the start of `bytes`, the head at most `limit` bytes long.
HeadState HeadOf(const std::string& bytes, std::size_t limit);
