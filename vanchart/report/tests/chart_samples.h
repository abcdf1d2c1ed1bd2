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
// empty log and thresholds far from the samples.
std::vector<ChartCase> ChartCases();

// One of ChartCases() by name.
ReportPlan ChartCasePlan(const std::string& name);

// A daily sine: lowest at 04:00, highest at 16:00 of the samples' clock, each sample one the
// logger can give in the unit.
std::vector<double> DailyWave(int count, double mean, double amplitude, int sampleRate,
                              bool fahrenheit = false);

// Sets the plan's alarm periods (runs of samples beyond a threshold, the first twelve of each
// side, as the logger keeps them) and histogram.
void RecordAlarmsAndHistogram(ReportPlan& plan);

// The report text of the plan read back; fails the test when it does not read.
ChartReport ReadPlan(const ReportPlan& plan);
