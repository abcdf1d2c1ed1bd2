// Running a built program as a user would, for the benchmark: arguments, the bench named in the
// environment, standard output to a file, and what the operating system measured of the run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RunResult {
  int exitCode;        // -1 when the program did not exit normally
  double wallSeconds;  // from start to reaped
  double cpuSeconds;   // user + system, from the operating system's accounting
  long peakKilobytes;  // peak resident memory
  std::string output;  // standard output (and standard error), when captured
};

// Runs `argv` with STRAND_BENCH=`bench` (when not empty), in the working directory `directory`
// (when not empty), standard input from /dev/null, and standard output and error captured (when
// `capture`) or discarded.
RunResult RunProgram(const std::vector<std::string>& argv, const std::string& bench, bool capture,
                     const std::string& directory = "");
