// Opens and reads the report vanchart is given, with a bound: the longest report vanfetch writes
// (every block at its longest, the debug dump included) is under 64 KiB, 66 KiB with DOS line
// ends; a console capture adds the banner and progress lines. Input longer than
// REPORT_INPUT_MAX is no report, and reading stops there.
#pragma once

#include <cstddef>
#include <string>

inline constexpr std::size_t REPORT_INPUT_MAX = 1024 * 1024;

// The descriptor of `path` ("-" is standard input), opened for reading and not read yet.
bool OpenReport(const std::string& path, int& descriptor, std::string& error);

// The whole input, at most REPORT_INPUT_MAX bytes; `name` names it in the error. Closes
// `descriptor` unless it is standard input.
bool ReadReportInput(int descriptor, const std::string& name, std::string& text,
                     std::string& error);
