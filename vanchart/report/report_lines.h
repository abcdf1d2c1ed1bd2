// A report's text as numbered lines, read one after the other, and the one failure that ends
// reading: the line where it stopped and why.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct ReadFailure {
  int line;  // 1-based; one past the last line when the text ended too early
  std::string reason;
};

struct ReportLines {
  std::vector<std::string_view> lines;  // without their line breaks (and without a CR before one)
  std::size_t next;                     // index of the next line to read
  bool cutMidLine;                      // the text ended with a line that has no line break
};

// Splits `text` (which must outlive `lines`) into lines; a final fragment without a line break
// is left out and remembered in cutMidLine, because a report always ends its lines.
void SplitReportLines(std::string_view text, ReportLines& lines);

// The number of the line that NextLine gives next.
inline int NextLineNumber(const ReportLines& lines) {
  return static_cast<int>(lines.next) + 1;
}

inline bool AtEnd(const ReportLines& lines) {
  return lines.next >= lines.lines.size();
}

// Sets `failure` for the line `line` and gives false, so that readers can `return Fail(...)`.
bool Fail(ReadFailure& failure, int line, std::string reason);

// The next line, or a "cut short" failure naming what was expected there.
bool NextLine(ReportLines& lines, std::string_view expected, std::string_view& line,
              ReadFailure& failure);

// A failure for the line just read: expected ..., found "...".
bool FailFound(ReportLines& lines, std::string_view expected, std::string_view found,
               ReadFailure& failure);

// The next line, which must be exactly `text`.
bool ExpectLine(ReportLines& lines, std::string_view text, ReadFailure& failure);

// The next line, which must begin with `prefix`; `rest` is what follows it.
bool PrefixedLine(ReportLines& lines, std::string_view prefix, std::string_view expected,
                  std::string_view& rest, ReadFailure& failure);
