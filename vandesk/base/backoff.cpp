// Doubling pauses.
#include "vandesk/base/backoff.h"

// Doubling stops once the pause reaches the bound: 200 ms under 5000 ms grows to 6400 and gives
// 5000.
std::chrono::milliseconds Backoff(std::uint32_t attempt, std::chrono::milliseconds first,
                                  std::chrono::milliseconds longest) {
  std::chrono::milliseconds pause = first;
  for (std::uint32_t i = 0; i < attempt && pause < longest; ++i)
    pause *= 2;
  return pause < longest ? pause : longest;
}
