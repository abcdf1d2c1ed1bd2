// The picture of a report: one self-contained SVG document with a title, a legend, the log
// panel (temperature over time, thresholds, alarm periods) and the histogram panel.
#pragma once

#include <string>

#include "vanchart/chart_report.h"

std::string BuildSvgChart(const ChartReport& report);
