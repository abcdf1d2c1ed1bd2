// The readers of the report's blocks. Each starts after its block's title line (which ReadReport
// has read to find the block) and takes the lines up to and including the empty line that ends
// the block. Used by ReadReport, which puts them in order.
#pragma once

#include "vanchart/report/chart_report.h"
#include "vanchart/report/report_lines.h"

// "Mission State" block.
bool ReadMissionState(ReportLines& lines, ChartReport& report, ReadFailure& failure);

// "Temperature Alarms" block.
bool ReadAlarms(ReportLines& lines, ChartReport& report, ReadFailure& failure);

// "Temperature Histogram" block, in the unit the mission state named.
bool ReadHistogram(ReportLines& lines, ChartReport& report, ReadFailure& failure);

// "Log Data" block: as many samples as the mission state's counters say the log holds.
bool ReadLog(ReportLines& lines, ChartReport& report, ReadFailure& failure);

// "Debug Dump" block, after its header line has been read: checked for shape, kept nowhere.
bool ReadDebugDump(ReportLines& lines, const ChartReport& report, ReadFailure& failure);
