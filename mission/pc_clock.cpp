// The PC clock seam: the system clock, or a test's source of the moment.
#include "mission/pc_clock.h"

namespace {

PcClockSource clockSource = nullptr;

}  // namespace

std::time_t PcClockNow() {
  return clockSource != nullptr ? clockSource() : std::time(nullptr);
}

std::tm PcLocalTime(std::time_t when) {
  std::tm local{};
  if (localtime_r(&when, &local) == nullptr) local = std::tm{};
  return local;
}

void SetPcClockSource(PcClockSource source) {
  clockSource = source;
}
