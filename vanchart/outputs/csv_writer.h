// The three spreadsheets vanchart writes from a report: the log, the alarm periods and the
// histogram, as CSV text with a header row and "\n" line ends. Times are ISO 8601 local time to
// the minute (the report carries neither seconds nor a zone).
#pragma once

#include <string>

#include "vanchart/report/chart_report.h"

// "time,temperature,unit", then one row per sample, oldest first.
std::string FormatLogCsv(const ChartReport& report);

// "alarm,begin,end", then one row per alarm period (LOW or HIGH), in order of their begin.
std::string FormatAlarmsCsv(const ChartReport& report);

// "low,high,count,unit", then one row per histogram bin, coldest first.
std::string FormatHistogramCsv(const ChartReport& report);
