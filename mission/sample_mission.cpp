// The sample mission's raw pages, built from one temperature trace so that the register page,
// alarm pages, histogram pages and log pages agree with each other.
#include "mission/sample_mission.h"

#include <cstring>

namespace {

// Register page: clock 03/31/2001 18:06:12 (a Saturday), thresholds 2.5 and 30.0 degrees, a
// sample every 10 minutes, roll-over on, mission in progress since 03/14/2001 09:30 (the stamp
// keeps no century bit, so its year follows from the running clock), 2500 mission samples of
// 7342 in all.
constexpr uint8_t SAMPLE_REGISTER_PAGE[PAGE_SIZE] = {
    0x12, 0x06, 0x18, 0x06, 0x31, 0x83, 0x01, 0x00, 0x00, 0x00, 0x00, 0x55, 0x8C, 0x0A, 0x48, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x20, 0x30, 0x09, 0x14, 0x03, 0x01, 0xC4, 0x09, 0x00, 0xAE, 0x1C, 0x00};

// Excursions of the trace: first sample (from 0), length, raw temperature byte.
struct Excursion {
  uint32_t first;
  uint32_t length;
  uint8_t raw;
};

constexpr Excursion LOW_EXCURSIONS[] = {{200, 3, 82}, {600, 4, 80}, {2400, 2, 70}};
constexpr Excursion HIGH_EXCURSIONS[] = {{1000, 6, 150}, {2300, 3, 146}};

// A daily swing of 3.0 to 9.0 degrees, one raw step an hour, in 144 samples of 10 minutes.
uint8_t DailySwing(uint32_t k) {
  const uint32_t phase = k % 144;
  const uint32_t step = phase < 72 ? phase / 6 : 12 - (phase - 72) / 6;
  return static_cast<uint8_t>(86 + step);
}

const Excursion* FindExcursion(const Excursion* list, int count, uint32_t k) {
  for (int i = 0; i < count; ++i) {
    if (k >= list[i].first && k < list[i].first + list[i].length) return &list[i];
  }
  return nullptr;
}

// Writes the excursions as alarm entries: 1-based sample number of the first, then its length.
void WriteAlarmEntries(uint8_t* half, const Excursion* list, int count) {
  for (int i = 0; i < count; ++i) {
    const uint32_t stamp = list[i].first + 1;
    half[4 * i + 0] = static_cast<uint8_t>(stamp & 0xFF);
    half[4 * i + 1] = static_cast<uint8_t>((stamp >> 8) & 0xFF);
    half[4 * i + 2] = static_cast<uint8_t>((stamp >> 16) & 0xFF);
    half[4 * i + 3] = static_cast<uint8_t>(list[i].length);
  }
}

constexpr int LOW_COUNT = static_cast<int>(sizeof LOW_EXCURSIONS / sizeof LOW_EXCURSIONS[0]);
constexpr int HIGH_COUNT = static_cast<int>(sizeof HIGH_EXCURSIONS / sizeof HIGH_EXCURSIONS[0]);

}  // namespace

uint8_t SampleMissionRaw(uint32_t k) {
  const Excursion* low = FindExcursion(LOW_EXCURSIONS, LOW_COUNT, k);
  if (low != nullptr) return low->raw;
  const Excursion* high = FindExcursion(HIGH_EXCURSIONS, HIGH_COUNT, k);
  if (high != nullptr) return high->raw;
  return DailySwing(k);
}

void BuildSampleMission(MissionStatus& status, AlarmLog& alarms, Histogram& histogram,
                        TemperatureLog& log) {
  std::memset(&status, 0, sizeof status);
  std::memset(&alarms, 0, sizeof alarms);
  std::memset(&histogram, 0, sizeof histogram);
  std::memset(&log, 0, sizeof log);

  for (int i = 0; i < DEVICE_ID_LENGTH; ++i)
    status.id[i] = SAMPLE_DEVICE_ID[i];
  std::memcpy(status.registerPage, SAMPLE_REGISTER_PAGE, PAGE_SIZE);

  WriteAlarmEntries(alarms.alarmPages, LOW_EXCURSIONS, LOW_COUNT);
  WriteAlarmEntries(alarms.alarmPages + ALARM_PAGES_SIZE / 2, HIGH_EXCURSIONS, HIGH_COUNT);

  // The logger counts every sample in the histogram and keeps the latest 2048 in its ring.
  uint16_t counts[HISTOGRAM_BINS] = {};
  for (uint32_t k = 0; k < SAMPLE_MISSION_SAMPLES; ++k) {
    const uint8_t raw = SampleMissionRaw(k);
    log.logPages[k % LOG_SAMPLES] = raw;
    ++counts[raw / 4];
  }
  for (int b = 0; b < HISTOGRAM_BINS; ++b) {
    histogram.histogramPages[2 * b] = static_cast<uint8_t>(counts[b] & 0xFF);
    histogram.histogramPages[2 * b + 1] = static_cast<uint8_t>(counts[b] >> 8);
  }
}
