// The two panels of the chart and what they share: the plot area a panel draws into and the
// unit text of the report's temperatures. Used by BuildSvgChart.
#pragma once

#include <string>

#include "vanchart/chart_report.h"

struct PlotArea {
  double left;
  double top;
  double right;
  double bottom;
};

// "°C" or "°F".
inline const char* UnitSymbol(const ChartReport& report) {
  return report.fahrenheit ? "\xC2\xB0"
                             "F"
                           : "\xC2\xB0"
                             "C";
}

// A tick value with as few decimals as its step needs ("20", "2.5", "-37.5").
std::string TickLabel(double value, double step);

// "MM/DD/YYYY  HH:MM", the report's own way of writing a time.
std::string ReportMinute(const LocalMinute& when);

// Temperature over time, the thresholds and the alarm periods, with both axes.
void AppendLogPanel(std::string& svg, const ChartReport& report, const PlotArea& area);

// The histogram's bins as bars, with the thresholds marked on its temperature axis.
void AppendHistogramPanel(std::string& svg, const ChartReport& report, const PlotArea& area);
