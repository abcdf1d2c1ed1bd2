// Building a new mission's register page image from the mission settings and the PC clock.
#include <cstdint>
#include <cstring>
#include <ctime>

#include "mission/date_time.h"
#include "mission/mission_status.h"
#include "mission/pc_clock.h"

namespace {

constexpr uint8_t MONTH_CENTURY = 0x80;

uint8_t Bcd(int value) {
  return ToBcd(static_cast<int16_t>(value));
}

}  // namespace

void EncodeMissionStart(MissionStatus& status) {
  uint8_t* page = status.registerPage;
  std::memset(page, 0, PAGE_SIZE);

  // One second ahead: the moment the clock bytes reach the logger.
  const std::tm now = PcLocalTime(PcClockNow() + 1);
  const int year = now.tm_year + 1900;
  page[0x00] = Bcd(now.tm_sec);
  page[0x01] = Bcd(now.tm_min);
  page[0x02] = Bcd(now.tm_hour);
  page[0x03] = Bcd(now.tm_wday);
  page[0x04] = Bcd(now.tm_mday);
  page[0x05] = Bcd(now.tm_mon + 1);
  if (year >= 2000) page[0x05] = static_cast<uint8_t>(page[0x05] | MONTH_CENTURY);
  page[0x06] = Bcd(year % 100);

  page[0x0B] = status.lowThreshold;
  page[0x0C] = status.highThreshold;
  page[REG_SAMPLE_RATE] = status.sampleRate;
  page[REG_CONTROL] = static_cast<uint8_t>(CONTROL_CLEAR_ENABLE |
                                           (status.rollOverEnabled != 0 ? CONTROL_ROLL_OVER : 0));
  page[0x12] = static_cast<uint8_t>(status.startDelay & 0xFF);
  page[0x13] = static_cast<uint8_t>(status.startDelay / 256);
}
