// The cadence's two measures, and the retry's back-off.
#include "vandesk/command/anchor_cadence.h"

#include "vandesk/base/backoff.h"

namespace {

// Decides when an anchor is due and how long to wait after failures, from the arguments alone and
// with no state kept.
constexpr std::chrono::seconds FIRST_RETRY{30};
constexpr std::chrono::seconds LONGEST_RETRY{15 * 60};

}  // namespace

bool AnchorDue(const AnchorCadence& cadence, const UnanchoredRecords& unanchored, int64_t now) {
  // Must come first: without records `oldestTime` is 0 and would look very old.
  if (unanchored.count <= 0) return false;
  if (cadence.everyRecords > 0 && unanchored.count >= cadence.everyRecords) return true;
  return cadence.afterMinutes > 0 && now - unanchored.oldestTime >= cadence.afterMinutes * 60;
}

std::chrono::seconds AnchorRetryPause(uint32_t failures) {
  // One failure gives 30 s, five give 480 s, and the sixth's 960 s is cut to 900.
  const std::chrono::milliseconds pause =
      Backoff(failures > 0 ? failures - 1 : 0, FIRST_RETRY, LONGEST_RETRY);
  return std::chrono::duration_cast<std::chrono::seconds>(pause);
}
