// The statistics of a mission, worked out once from a report and used by every output: the
// download's own facts, over the samples of the log, against the thresholds, from the logger's
// own alarm periods (and what its alarm memory could not hold), and over the whole mission from
// the histogram. Temperatures are in the report's unit. Data that are each possible but do not
// agree (a histogram that counts more samples than the mission took, an alarm period off the
// mission's sample times) are marked here as inconsistent, never smoothed over.
#pragma once

#include <cstdint>

#include "vanchart/report/chart_report.h"

// The activation energy of the mean kinetic temperature unless the user gives another, in kJ/mol.
inline constexpr double DEFAULT_ACTIVATION_ENERGY = 83.144;

// The activation energies the mean kinetic temperature is worked out for, in kJ/mol. Below 1 the
// weighting of warm samples fades and the figure is the rounding noise of a vanishing energy
// (at 1e-300 it becomes the warmest sample, at 4.9e-324 minus infinity); above 1000, far beyond
// any degradation process, it is the warmest sample whatever the others.
inline constexpr double ACTIVATION_ENERGY_LOWEST = 1;
inline constexpr double ACTIVATION_ENERGY_HIGHEST = 1000;

// The molar gas constant R in J/(mol K).
inline constexpr double GAS_CONSTANT = 8.314462618;

// The logger keeps at most this many alarm periods on each side, and counts at most this many
// samples in one period.
inline constexpr int ALARM_PERIODS_PER_SIDE = 12;
inline constexpr long ALARM_PERIOD_SAMPLES_MAX = 255;

// The logger's clock may differ this much from the PC's at download before the outputs flag it.
inline constexpr int64_t CLOCK_OFFSET_TOLERANCE_SECONDS = 60;

// What the download itself says: how the logger's clock stood against the PC's, and when the
// mission's samples were taken, worked out from the log's times and the sample counters (so
// known also where the report shows the start as "na").
struct DownloadTiming {
  int64_t loggerClockOffsetSeconds;  // the logger's clock minus the PC's time; above 0: ahead
  bool loggerClockOff;               // by more than CLOCK_OFFSET_TOLERANCE_SECONDS either way
  bool samplesTimed;                 // the log holds a sample, so the two times below are known
  LocalMinute missionFirstSample;    // the mission's first sample (before the log's, once rolled)
  LocalMinute missionLastSample;
};

struct TemperatureAt {
  double value;
  LocalMinute time;  // the first sample that shows the value
};

// Samples strictly beyond one threshold.
struct ThresholdExposure {
  long samples;
  int64_t minutes;  // samples x sample interval
  double share;     // of the log's samples, 0 to 1
};

// How one side's alarm total compares with the log's time beyond the same threshold.
enum class LogAgreement {
  kAgrees,
  kExplained,   // they differ, for a reason the logger gives (see AlarmSideSummary)
  kDisagrees,   // they differ for no reason: inconsistent data
  kNotCompared  // an empty log, or a period that cannot be placed in time
};

// The alarm periods of one side, as the logger recorded them, and what its memory could not hold.
struct AlarmSideSummary {
  int count;
  int64_t totalMinutes;  // a period of n samples lasts n sample intervals
  int64_t longestMinutes;
  LocalMinute firstBegin;  // only when count > 0
  long samples;            // of every period together
  int unplaced;            // periods off the mission's sample times: inconsistent data
  bool memoryFull;         // every entry used: later excursions are not in the logger's list
  bool periodAtLimit;      // a period reached ALARM_PERIOD_SAMPLES_MAX and may have gone on
  LogAgreement againstLog;
};

// What the histogram says of the whole mission: it counts every sample, not just the log's.
struct HistogramRange {
  int64_t samples;  // 63 counters of 16 bits add up to well under 2^32
  int lowestBin;    // index into ChartReport::histogram; -1 when every bin is empty
  int highestBin;
  bool exceedsMission;  // it counts more samples than the mission took: inconsistent data
};

struct MissionStatistics {
  DownloadTiming download;
  long count;        // samples in the log
  long firstSample;  // their numbers in the mission, from 1; both 0 with an empty log
  long lastSample;
  bool wholeMission;  // the log holds every sample of the mission
  // The rest of the log's figures mean something only when count > 0.
  LocalMinute firstTime;
  LocalMinute lastTime;
  TemperatureAt minimum;
  TemperatureAt maximum;
  double mean;
  double standardDeviation;  // of the samples themselves: divided by count, not count - 1
  double meanKinetic;
  double activationEnergy;  // kJ/mol, as used for meanKinetic
  ThresholdExposure belowLow;
  ThresholdExposure aboveHigh;
  AlarmSideSummary lowAlarms;
  AlarmSideSummary highAlarms;
  HistogramRange histogram;
};

// `activationEnergy` in kJ/mol, from ACTIVATION_ENERGY_LOWEST to ACTIVATION_ENERGY_HIGHEST (a
// value outside is taken at the nearer end). Every figure is finite, and the mean and the mean
// kinetic temperature lie between the minimum and the maximum, for any record the report reader
// gives.
MissionStatistics ComputeStatistics(const ChartReport& report, double activationEnergy);

// The minutes an alarm period lasts: from its first sample to the end of its last one.
int64_t AlarmPeriodMinutes(const AlarmPeriod& period, int sampleRate);

// The download's facts alone, for a drawing that needs to know when the samples were taken.
DownloadTiming WorkOutDownloadTiming(const ChartReport& report);

// The histogram's view of the whole mission alone.
HistogramRange WorkOutHistogramRange(const ChartReport& report);

// True when the period lies on the mission's sample times: begin and end on samples of the
// mission, in order, at most ALARM_PERIOD_SAMPLES_MAX samples apart.
bool AlarmPeriodPlaced(const AlarmPeriod& period, const DownloadTiming& download, int sampleRate);

// The samples a placed period holds: 1 for a period whose begin is its end.
long AlarmPeriodSamples(const AlarmPeriod& period, int sampleRate);
