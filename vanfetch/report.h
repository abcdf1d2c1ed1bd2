// The download report: the decoded mission status, alarms, histogram and log, optionally the
// raw page dump, written section by section through one heap buffer.
#pragma once

#include <cstdint>
#include <cstdio>

inline constexpr std::size_t REPORT_BUFFER_SIZE = 57000;

// Decodes the process-wide records and writes the report to `out` (standard output when null).
// 1 when every section reached `out`; 0 after one line on standard output saying why not (no
// buffer to be had, or a write that failed).
int16_t WriteReport(std::FILE* out, int16_t fahrenheit, int16_t debugDump);

// Test seam: the source of the report buffer (std::malloc); nullptr puts it back.
using ReportAllocator = void* (*)(std::size_t size);
void SetReportAllocator(ReportAllocator allocator);
