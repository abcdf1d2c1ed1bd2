// Reports as vanfetch writes them, of missions that the simulated logger ran: the seeds of the
// report reader's fuzz target. Each is formatted block by block by the mission library, in the
// order and with the line breaks of vanfetch's report writer.
#pragma once

#include <string>
#include <vector>

struct BenchReport {
  std::string name;
  std::string text;
};

// Both units, with and without the debug dump, a rolled-over log, an empty one, a logger with no
// mission, twelve alarm periods a side, and a console capture with vanfetch's banner and
// progress lines around the report.
std::vector<BenchReport> MakeBenchReports();
