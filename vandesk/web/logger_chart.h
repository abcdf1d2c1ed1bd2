// The logger page's small chart laid out as numbers: one column per mission, oldest on the left,
// a bar from its minimum to its maximum and a dot at its MKT, on round ticks. The template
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
  bool excursions = false;
  std::string tip;  // what a pointer resting on the column shows
};

struct LoggerChart {
  double width = 900;
  double height = 260;
  double plotLeft = 56;
  double plotTop = 12;
  double plotWidth = 0;
  double plotHeight = 0;
  double barWidth = 0;
  char unit = 'C';  // Celsius unless every mission is in Fahrenheit
  std::vector<ChartTick> ticks;
  std::vector<ChartColumn> columns;
};

// The chart of `rows` (oldest first, at least one).
LoggerChart LayOutLoggerChart(const std::vector<MissionRow>& rows);

// The step between round ticks (1, 2 or 5 times a power of ten) for about five ticks on `span`.
double RoundTickStep(double span);
