// The pause before trying again to reach something that did not answer: doubling from the
// first, up to a bound, so that what is back soon is found soon and what stays away is not
// asked many times a second.
#pragma once

#include <chrono>
#include <cstdint>

// The pause before attempt `attempt` (0, 1, ...): `first`, doubled each attempt, at most
// `longest`.
std::chrono::milliseconds Backoff(std::uint32_t attempt, std::chrono::milliseconds first,
                                  std::chrono::milliseconds longest);
