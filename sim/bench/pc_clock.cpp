// The PC's clock as the bench reads it: plain seconds since the epoch, and their local
// broken-down form counted as seconds since 1970 with no zone correction.
#include "sim/bench/pc_clock.h"

#include <ctime>

#include "sim/bench/state.h"
#include "sim/logger/civil_time.h"

namespace sim {

int64_t PcLocalSeconds(int64_t epochSeconds) {
  const time_t now = static_cast<time_t>(epochSeconds);
  struct tm local {};
  localtime_r(&now, &local);
  CivilTime time{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                 local.tm_hour,        local.tm_min,     local.tm_sec};
  return CivilToSeconds(time);
}

int64_t PcNow() {
  const int64_t now = static_cast<int64_t>(time(nullptr));
  return now < 0 ? 0 : (now > ANCHOR_MAX ? ANCHOR_MAX : now);
}

}  // namespace sim
