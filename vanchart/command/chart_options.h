// vanchart's command line: the report to read, the files to write and the settings of the
// statistics.
#pragma once

#include <string>

#include "vanchart/statistics/mission_statistics.h"

struct ChartOptions {
  std::string input = "-";  // "-" for standard input, as when no report is named
  std::string svg;          // each output: empty when not asked for, "-" for standard output
  std::string png;
  std::string pdf;
  std::string json;
  std::string summary;
  std::string csv;
  std::string alarms;
  std::string histogram;
  double activationEnergy = DEFAULT_ACTIVATION_ENERGY;  // kJ/mol
  bool signOff = true;  // the printed report ends with the block where a reviewer signs
  bool help = false;
  bool version = false;
};

// The help text that --help prints.
extern const char* const CHART_USAGE;

// The line that --version prints.
extern const char* const CHART_VERSION_LINE;

// True with `options` filled; false with a one-line reason in `error`.
bool ParseChartOptions(int argc, const char* const* argv, ChartOptions& options,
                       std::string& error);
