// Reads a whole report: finds the "Mission State" title (after the banner and progress lines
// when the report was captured from the console), reads the blocks in their order and checks
// that nothing but vanfetch's closing line follows them.
#include "vanchart/report/report_reader.h"

#include <string>

#include "vanchart/report/section_readers.h"

namespace {

constexpr std::string_view kMissionStateTitle = "Mission State";
constexpr std::string_view kConsoleBanner = "vanfetch Version ";
constexpr std::string_view kClosingLine = "End program normally";

void SkipEmptyLines(ReportLines& lines) {
  while (!AtEnd(lines) && lines.lines[lines.next].empty())
    ++lines.next;
}

// Leaves the cursor after the "Mission State" title line.
bool FindMissionState(ReportLines& lines, ReadFailure& failure) {
  SkipEmptyLines(lines);
  if (!AtEnd(lines) && lines.lines[lines.next].starts_with(kConsoleBanner)) {
    while (!AtEnd(lines) && lines.lines[lines.next] != kMissionStateTitle)
      ++lines.next;
  }
  return ExpectLine(lines, kMissionStateTitle, failure);
}

// After the last block: empty lines and, in a console capture, vanfetch's closing line.
bool ReadTrailer(ReportLines& lines, ReadFailure& failure) {
  bool closed = false;
  while (!AtEnd(lines)) {
    const std::string_view line = lines.lines[lines.next++];
    if (line.empty()) continue;
    if (line == kClosingLine && !closed) {
      closed = true;
      continue;
    }
    return FailFound(lines, "the end of the report", line, failure);
  }
  if (lines.cutMidLine) {
    return Fail(failure, NextLineNumber(lines), "the report ends in the middle of a line");
  }
  return true;
}

// The debug dump, if the report has one, then the trailer.
bool ReadEnd(ReportLines& lines, ChartReport& report, ReadFailure& failure) {
  report.hasDebugDump = !AtEnd(lines) && lines.lines[lines.next] == "Debug Dump";
  if (report.hasDebugDump) {
    ++lines.next;
    if (!ReadDebugDump(lines, report, failure)) return false;
  }
  return ReadTrailer(lines, failure);
}

}  // namespace

bool ReadReport(std::string_view text, ChartReport& report, ReadFailure& failure) {
  ReportLines lines;
  SplitReportLines(text, lines);
  report = ChartReport{};
  return FindMissionState(lines, failure) && ReadMissionState(lines, report, failure) &&
         ExpectLine(lines, "Temperature Alarms", failure) && ReadAlarms(lines, report, failure) &&
         ExpectLine(lines, "Temperature Histogram", failure) &&
         ReadHistogram(lines, report, failure) && ExpectLine(lines, "Log Data", failure) &&
         ReadLog(lines, report, failure) && ReadEnd(lines, report, failure);
}
