// vanchart's command line: the report to read and the files to write.
#pragma once

#include <string>

struct ChartOptions {
  std::string input = "-";  // "-" for standard input, as when no report is named
  std::string svg;          // each output: empty when not asked for, "-" for standard output
  std::string csv;
  std::string alarms;
  std::string histogram;
  bool help;
};

// The help text that --help prints.
extern const char* const CHART_USAGE;

// True with `options` filled; false with a one-line reason in `error`.
bool ParseChartOptions(int argc, const char* const* argv, ChartOptions& options,
                       std::string& error);
