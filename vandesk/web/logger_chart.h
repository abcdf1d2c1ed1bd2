// The logger page's small chart laid out as numbers: one place per mission, oldest on the left,
// its date under it; for a mission with samples a band from its low to its high threshold, a
// bar from its minimum to its maximum and a dot at its MKT, on round ticks; a mission without
// samples has its place and date and nothing plotted. The template
// (templates/logger_chart.mustache) turns it into SVG; this file holds no markup.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vandesk/web/web_source.h"

struct ChartTick {
  double y = 0;
  std::string label;
};

struct ChartColumn {
  std::int64_t id = 0;
  double x = 0;
  double yMinimum = 0;
  double yMaximum = 0;
  double yKineticMean = 0;
  double yLowThreshold = 0;  // the band between the thresholds, as wide as the mission's place
  double yHighThreshold = 0;
  double bandLeft = 0;
  double bandRight = 0;
  bool excursions = false;
  std::string tip;  // what a pointer resting on the column shows
};

// A date along the time axis, under its mission's place.
struct ChartDate {
  double x = 0;
  std::string label;  // the mission's start day, "2024-03-04", or "na"
};

struct LoggerChart {
  double width = 900;
  double height = 270;
  double plotLeft = 56;
  double plotTop = 12;
  double plotWidth = 0;
  double plotHeight = 0;
  double barWidth = 0;
  char unit = 'C';
  std::vector<ChartTick> ticks;
  std::vector<ChartColumn> columns;  // the missions with samples
  std::vector<ChartDate> dates;      // as many as fit without overlapping, the last always
};

// The chart of `rows` (oldest first) in `unit` ('C' or 'F'), each value converted to it.
LoggerChart LayOutLoggerChart(const std::vector<MissionRow>& rows, char unit);

// The step between round ticks (1, 2 or 5 times a power of ten) for about five ticks on `span`.
double RoundTickStep(double span);
