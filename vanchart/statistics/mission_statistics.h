// The statistics of a mission, worked out once from a report and used by every output: over the
// samples of the log, against the thresholds, from the logger's own alarm periods, and over the
// whole mission from the histogram. Temperatures are in the report's unit.
#pragma once

#include <cstdint>

#include "vanchart/report/chart_report.h"

// The activation energy of the mean kinetic temperature unless the user gives another, in kJ/mol.
inline constexpr double DEFAULT_ACTIVATION_ENERGY = 83.144;

// The molar gas constant R in J/(mol K).
inline constexpr double GAS_CONSTANT = 8.314462618;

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

// The alarm periods of one side, as the logger recorded them.
struct AlarmSideSummary {
  int count;
  int64_t totalMinutes;  // a period of n samples lasts n sample intervals
  int64_t longestMinutes;
  LocalMinute firstBegin;  // only when count > 0
};

// What the histogram says of the whole mission: it counts every sample, not just the log's.
struct HistogramRange {
  long samples;
  int lowestBin;  // index into ChartReport::histogram; -1 when every bin is empty
  int highestBin;
};

struct MissionStatistics {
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

// `activationEnergy` in kJ/mol, above 0.
MissionStatistics ComputeStatistics(const ChartReport& report, double activationEnergy);

// The minutes an alarm period lasts: from its first sample to the end of its last one.
int64_t AlarmPeriodMinutes(const AlarmPeriod& period, int sampleRate);
