// Line-by-line reading of a report's text with failures that name their line.
#include "vanchart/report/report_lines.h"
#include "vanchart/report/text_join.h"

#include <utility>

namespace {

constexpr std::size_t kQuotedMax = 48;

// The found text as the failure line shows it: short, and without control characters.
std::string Quoted(std::string_view found) {
  std::string shown;
  for (const char c : found.substr(0, kQuotedMax)) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and accented
    // letters in UTF-8 would show as question marks.
    shown.push_back(static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c);
  }
  if (found.size() > kQuotedMax) shown += "...";
  return Joined({"\"", shown, "\""});
}

}  // namespace

void SplitReportLines(std::string_view text, ReportLines& lines) {
  lines.lines.clear();
  lines.next = 0;
  lines.cutMidLine = false;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) {
      // The fragment is not stored; NextLine and the reader's trailer check use the flag to report
      // it.
      lines.cutMidLine = true;
      return;
    }
    std::string_view line = text.substr(0, end);
    // One CR is dropped, so "ended\r\n" and "ended\n" give the same line. An empty line stays in
    // the list and counts in the numbering.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.lines.push_back(line);
    text.remove_prefix(end + 1);
  }
}

bool Fail(ReadFailure& failure, int line, std::string reason) {
  failure.line = line;
  failure.reason = std::move(reason);
  return false;
}

bool NextLine(ReportLines& lines, std::string_view expected, std::string_view& line,
              ReadFailure& failure) {
  // The cursor stays put here, so the number given is one past the last whole line: 41 after 40
  // lines.
  if (AtEnd(lines)) {
    const char* where = lines.cutMidLine ? "in the middle of this line" : "here";
    return Fail(failure, NextLineNumber(lines),
                Joined({"the report is cut short ", where, " (expected ", expected, ")"}));
  }
  // After this step `next` is also the 1-based number of the line handed out, which FailFound
  // relies on.
  line = lines.lines[lines.next++];
  return true;
}

bool FailFound(ReportLines& lines, std::string_view expected, std::string_view found,
               ReadFailure& failure) {
  // Right only while the line complained about is the last one taken; call it before reading
  // another.
  return Fail(failure, static_cast<int>(lines.next),
              Joined({"expected ", expected, ", found ", Quoted(found)}));
}

bool ExpectLine(ReportLines& lines, std::string_view text, ReadFailure& failure) {
  const std::string expected = Joined({"\"", text, "\""});
  std::string_view line;
  if (!NextLine(lines, expected, line, failure)) return false;
  // The line stays consumed on a mismatch, so a caller cannot try another text on it.
  if (line != text) return FailFound(lines, expected, line, failure);
  return true;
}

bool PrefixedLine(ReportLines& lines, std::string_view prefix, std::string_view expected,
                  std::string_view& rest, ReadFailure& failure) {
  std::string_view line;
  if (!NextLine(lines, expected, line, failure)) return false;
  // substr stops at the line's end, so a line shorter than the prefix just compares unequal. Once
  // the prefix has matched, the cut below is within the line, and `rest` may be empty.
  if (line.substr(0, prefix.size()) != prefix) return FailFound(lines, expected, line, failure);
  rest = line.substr(prefix.size());
  return true;
}
