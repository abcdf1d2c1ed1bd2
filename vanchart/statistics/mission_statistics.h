// The statistics of a mission, worked out once from a report and used by every output: over the
// samples of the log, against the thresholds, from the logger's own alarm periods, and over the
// whole mission from the histogram. Temperatures are in the report's unit.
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
  int64_t samples;  // 63 counters of 16 bits add up to well under 2^32
  int lowestBin;    // index into ChartReport::histogram; -1 when every bin is empty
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

// `activationEnergy` in kJ/mol, from ACTIVATION_ENERGY_LOWEST to ACTIVATION_ENERGY_HIGHEST (a
// value outside is taken at the nearer end). Every figure is finite, and the mean and the mean
// kinetic temperature lie between the minimum and the maximum, for any record the report reader
// gives.
MissionStatistics ComputeStatistics(const ChartReport& report, double activationEnergy);

// The minutes an alarm period lasts: from its first sample to the end of its last one.
int64_t AlarmPeriodMinutes(const AlarmPeriod& period, int sampleRate);
