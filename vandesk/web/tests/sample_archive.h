// A small archive in memory for the web view's tests: two loggers, missions with and without
// excursions, one in Fahrenheit, and archive texts that hold markup, so that any text a page
// fails to escape shows.
#pragma once

#include <cstdint>
#include <string>

#include "vandesk/web/memory_source.h"

inline constexpr const char* CLEAN_SERIAL = "27000000A1B2C301";
inline constexpr const char* DRIFTING_SERIAL = "27000000D4E5F602";
// A file name and a fact that a careless page would turn into a script.
inline constexpr const char* HOSTILE_NAME = "27000000A1B2C301/<script>alert(1)</script>.txt";
inline constexpr const char* HOSTILE_FACT = "<img src=x onerror=alert(2)>";
inline constexpr const char* CHART_MARK = "sample-chart-mark";

// One mission of `serial` with its three files (bytes and matching SHA-256) and a chart.
MemoryMission SampleMission(std::int64_t id, const std::string& serial, const std::string& start,
                            double minimum, double maximum, std::int32_t excursions);

// Six missions: ids 1-6, the drifting logger's rising over four missions, mission 3 with the
// hostile file name, mission 5 in Fahrenheit.
void FillSampleArchive(MemorySource& source);

// `count` missions of several loggers, ids 1..count, for paging.
void FillLargeArchive(MemorySource& source, std::int32_t count);
