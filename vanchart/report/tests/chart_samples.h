// Missions of every shape the pictures and pages must handle, as report plans whose alarm
// periods and histogram follow from their samples the way the logger would record them.
#pragma once

#include <string>
#include <vector>

#include "vanchart/report/chart_report.h"
#include "vanchart/report/tests/report_text.h"

struct ChartCase {
  std::string name;
  ReportPlan plan;
};

// A demo-like three-day wave, one sample, a flat log on both thresholds, the whole -40 to
// 87.5 C range, a Fahrenheit mission, a full ring at the slowest rate, a rolled-over ring, an
// empty log, thresholds far from the samples, a rolled-over mission whose alarm memory filled
// long before the log's first sample; and the missions an auditor asks about: a logger clock two
// days ahead, a delayed start, samples outside both thresholds with one-sample alarm periods, a
// histogram that counts too many samples, an alarm period that cannot be placed in time, and a
// noon start whose first time tick falls shortly before midnight.
std::vector<ChartCase> ChartCases();

// One of ChartCases() by name.
ReportPlan ChartCasePlan(const std::string& name);

// A daily sine: lowest at 04:00, highest at 16:00 of the samples' clock, each sample one the
// logger can give in the unit.
std::vector<double> DailyWave(int count, double mean, double amplitude, int sampleRate,
                              bool fahrenheit = false);

// Sets the plan's alarm periods (runs of samples beyond a threshold, the first twelve of each
// side, each cut at 255 samples, as the logger keeps them) and histogram.
void RecordAlarmsAndHistogram(ReportPlan& plan);

// A mission of `missionSamples` (more than 2048) 10-minute samples of a daily wave around 5 C
// whose log rolled over: the log holds the last 2048, while the alarm periods and histogram are
// the logger's over the whole mission.
ReportPlan RolledOverPlan(int missionSamples, double low, double high);

// The report text of the plan read back; fails the test when it does not read.
ChartReport ReadPlan(const ReportPlan& plan);
