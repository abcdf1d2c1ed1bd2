// The bench that the end-to-end tests download from: the sample mission's pages poked into a
// logger whose clock stands still, so that every download reads the same bytes.
#pragma once

#include <string>

#include "vanfetch/tests/test_bench.h"

inline constexpr const char* SAMPLE_SERIAL = "5E0000000A1B2C21";

// Loads the bench in `bench` (instant timing, clock stopped, port 1 type 1, the sample
// logger's identity and pages); false with the reason in `why` when a command failed.
bool LoadSampleBench(const TestBench& bench, std::string& why);

// The sample mission's "Mission State" block, its "Current PC Time" masked.
std::string SampleStatusText(int fahrenheit);

// The report that vanfetch writes for the sample mission, as the mission formatters give it.
std::string SampleReport(int fahrenheit, int debugDump);
