// Reads the text of a report that vanfetch wrote (either unit, with or without the debug dump,
// also as captured from the console) into a ChartReport. Anything else fails at its line.
#pragma once

#include <string_view>

#include "vanchart/report/chart_report.h"
#include "vanchart/report/report_lines.h"

// True with `report` filled; false with `failure` naming the line where reading stopped.
bool ReadReport(std::string_view text, ChartReport& report, ReadFailure& failure);
