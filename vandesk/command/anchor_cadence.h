// When watch anchors: the cadence's measures against what the chain holds after the last
// token, and the pause before trying again after a failed anchor.
#pragma once

#include <chrono>
#include <cstdint>

#include "vandesk/command/anchor_taking.h"

// The records after the last token's position, and when the oldest of them was recorded.
struct UnanchoredRecords {
  int64_t count = 0;
  int64_t oldestTime = 0;  // seconds since 1970 UTC; 0 without any
};

// Whether the cadence wants an anchor now (`now` in seconds since 1970 UTC): `everyRecords` or
// more records under no token, or the oldest of them `afterMinutes` old or older.
bool AnchorDue(const AnchorCadence& cadence, const UnanchoredRecords& unanchored, int64_t now);

// The pause before the attempt after `failures` failed ones in a row (1, 2, ...): half a minute,
// doubled each time, at most a quarter of an hour.
std::chrono::seconds AnchorRetryPause(uint32_t failures);
