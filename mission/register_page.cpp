// Decoding the register page (page 16) into the mission record.
#include <cstdint>

#include "mission/date_time.h"
#include "mission/device_id.h"
#include "mission/mission_status.h"

namespace {

// Offsets must match the ones EncodeMissionStart writes. Offset 0x03, where it puts the weekday,
// is not decoded.
constexpr int REG_CLOCK_SECONDS = 0x00;
constexpr int REG_CLOCK_MINUTES = 0x01;
constexpr int REG_CLOCK_HOURS = 0x02;
constexpr int REG_CLOCK_DATE = 0x04;
constexpr int REG_CLOCK_MONTH = 0x05;
constexpr int REG_CLOCK_YEAR = 0x06;
constexpr int REG_LOW_THRESHOLD = 0x0B;
constexpr int REG_HIGH_THRESHOLD = 0x0C;
constexpr int REG_START_DELAY = 0x12;
constexpr int REG_STAMP_MINUTES = 0x15;
constexpr int REG_STAMP_HOURS = 0x16;
constexpr int REG_STAMP_DATE = 0x17;
constexpr int REG_STAMP_MONTH = 0x18;
constexpr int REG_STAMP_YEAR = 0x19;
constexpr int REG_MISSION_SAMPLES = 0x1A;
constexpr int REG_DEVICE_SAMPLES = 0x1D;

constexpr uint8_t HOURS_12_HOUR_FORM = 0x40;
constexpr uint8_t HOURS_PM = 0x20;
constexpr uint8_t MONTH_CENTURY = 0x80;
// Must equal LOG_SAMPLES: once rollOverOccurred is set, DecodeLog subtracts its ring size from
// missionSamples, and a smaller value here would let that subtraction wrap.
constexpr uint32_t LOG_RING_SAMPLES = 2048;

// Hours of a clock or stamp byte, in 12-hour form (bit 6 set, bit 5 = PM) or 24-hour form.
uint16_t DecodeHours(uint8_t byte) {
  // In 24-hour form bits 4 and 5 are both tens digits, so 0x18 gives 18. In 12-hour form bit 5 is
  // the PM flag and must be masked out of the digits.
  if ((byte & HOURS_12_HOUR_FORM) == 0) return FromBcd(byte & 0x3F);
  const uint16_t hours = FromBcd(byte & 0x1F);
  return static_cast<uint16_t>((byte & HOURS_PM) != 0 ? hours + 12 : hours);
}

// Least significant byte first. The sample page's C4 09 00 gives 0x0009C4, or 2500.
uint32_t Counter24(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
         (static_cast<uint32_t>(bytes[2]) << 16);
}

// The masks strip flag bits before the BCD conversion, but the digits are not checked. In the
// sample page, month byte 0x83 gives month 3 with the century bit set, and year byte 0x01 then
// gives 2001.
uint32_t DecodeDeviceClock(const uint8_t* page) {
  DateTime clock{};
  clock.seconds = FromBcd(page[REG_CLOCK_SECONDS] & 0x7F);
  clock.minutes = FromBcd(page[REG_CLOCK_MINUTES] & 0x7F);
  clock.hours = DecodeHours(page[REG_CLOCK_HOURS]);
  clock.day = FromBcd(page[REG_CLOCK_DATE] & 0x3F);
  clock.month = FromBcd(page[REG_CLOCK_MONTH] & 0x1F);
  const uint16_t century = (page[REG_CLOCK_MONTH] & MONTH_CENTURY) != 0 ? 2000 : 1900;
  clock.year = static_cast<uint16_t>(FromBcd(page[REG_CLOCK_YEAR]) + century);
  return DateToSeconds(clock);
}

// The stamp's year: the century bit when set; while the mission runs, the year of the moment the
// counted samples reach back to from the logger clock; else the two digits, 00-70 as 2000-2070.
uint16_t StampYear(const MissionStatus& status) {
  const uint8_t* page = status.registerPage;
  const uint16_t yy = FromBcd(page[REG_STAMP_YEAR]);
  if ((page[REG_STAMP_MONTH] & MONTH_CENTURY) != 0) return static_cast<uint16_t>(2000 + yy);
  if (status.missionInProgress != 0) {
    // In the sample mission 2500 samples * 10 minutes * 60 is 1,500,000 seconds, or 17 days 8:40.
    // Taken from 03/31/2001 18:06:12 that lands on 03/14/2001, and only its year is used; the
    // other fields come from the stamp bytes.
    const uint32_t elapsed = status.missionSamples * status.sampleRate * 60u;
    DateTime start{};
    SecondsToDate(start, status.deviceClock - elapsed);
    return start.year;
  }
  return static_cast<uint16_t>(yy <= 70 ? 2000 + yy : 1900 + yy);
}

uint32_t DecodeMissionStart(const MissionStatus& status) {
  const uint8_t* page = status.registerPage;
  DateTime stamp{};
  stamp.minutes = FromBcd(page[REG_STAMP_MINUTES] & 0x7F);
  stamp.hours = DecodeHours(page[REG_STAMP_HOURS]);
  stamp.day = FromBcd(page[REG_STAMP_DATE] & 0x3F);
  stamp.month = FromBcd(page[REG_STAMP_MONTH] & 0x1F);
  // AppendStartTime prints this zero as "not started yet". The stamp has no seconds register, so a
  // decoded start falls on a whole minute.
  if (stamp.month == 0 || stamp.day == 0) return 0;  // no stamp recorded yet
  stamp.year = StampYear(status);
  return DateToSeconds(stamp);
}

}  // namespace

// The caller must have filled registerPage and CurrentDeviceId beforehand; the other fields are
// overwritten from them.
void DecodeStatus(MissionStatus& status) {
  const uint8_t* page = status.registerPage;
  for (int i = 0; i < DEVICE_ID_LENGTH; ++i)
    status.id[i] = CurrentDeviceId[i];
  status.missionInProgress = (page[REG_STATUS] & STATUS_MISSION_IN_PROGRESS) != 0 ? 1 : 0;
  status.sampleRate = page[REG_SAMPLE_RATE];
  status.rollOverEnabled = (page[REG_CONTROL] & CONTROL_ROLL_OVER) != 0 ? 1 : 0;
  // Low byte first, as EncodeMissionStart stores it: a delay of 300 minutes is 0x2C, 0x01.
  status.startDelay =
      static_cast<uint16_t>(page[REG_START_DELAY] | (page[REG_START_DELAY + 1] << 8));
  // Needed before the roll-over test below, which derives the flag from this count and
  // rollOverEnabled rather than from a status bit.
  status.missionSamples = Counter24(page + REG_MISSION_SAMPLES);
  status.deviceSamples = Counter24(page + REG_DEVICE_SAMPLES);
  status.highThreshold = page[REG_HIGH_THRESHOLD];
  status.lowThreshold = page[REG_LOW_THRESHOLD];
  // Exactly 2048 samples fill the ring without wrapping it.
  status.rollOverOccurred =
      (status.missionSamples > LOG_RING_SAMPLES && status.rollOverEnabled == 1) ? 1 : 0;
  status.deviceClock = DecodeDeviceClock(page);
  // Must come last: StampYear reads missionInProgress, sampleRate, missionSamples and deviceClock
  // from the record.
  status.missionStartTime = DecodeMissionStart(status);
}
