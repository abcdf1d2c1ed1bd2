// The pattern that names a download's files in the archive: placeholders for the logger and the
// times of its mission, expanded into a name relative to the archive that stays inside it. The
// name carries no extension; the archive adds one per file and a number when it is taken.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr const char* DEFAULT_NAME_PATTERN = "{serial}/{serial}_{start}_{downloaded}";

// The longest expanded name and the longest part of it between slashes, in bytes, leaving room
// under the file system's limits for a number and an extension.
inline constexpr int NAME_TEXT_MAX = 400;
inline constexpr int NAME_PART_MAX = 200;

enum NameResult : int16_t {
  NAME_OK = 0,
  NAME_BAD_PATTERN = 1,  // not a pattern: unknown placeholder, stray brace, leaves the archive
  NAME_TOO_LONG = 2,     // the expanded name does not fit
};

struct NameMessage {
  char text[256];
};

// A local time of the mission as the name shows it; not `known` gives "na".
struct NameTime {
  bool known;
  int16_t year;
  int16_t month;
  int16_t day;
  int16_t hour;
  int16_t minute;
  int16_t second;
};

// What the placeholders stand for.
struct NameFields {
  char serial[17];      // {serial}: 16 hexadecimal digits
  NameTime start;       // {start}: the mission's start, unknown while a start delay runs
  NameTime downloaded;  // {downloaded}: the PC's local time of the download
  NameTime first;       // {first}: the first sample of the log, unknown without samples
  NameTime last;        // {last}: the last sample
  int32_t samples;      // {samples}: the samples in the log
};

// NAME_OK when `pattern` can name files: valid UTF-8, every placeholder known, braces paired,
// relative, no "." or ".." part and no empty part, and expanded for the shortest and the longest
// value of every placeholder (unknown and far-off times, no samples and the most a count holds)
// a name the archive accepts. So a pattern accepted before a download names its files after it.
// Otherwise one line in `message` says what is wrong: NAME_BAD_PATTERN, or NAME_TOO_LONG when
// the longest values do not fit.
NameResult CheckNamePattern(const char* pattern, NameMessage& message);

// The pattern expanded into `name` (at most `size` bytes, NUL included). Times are written
// YYYYMMDDTHHMMSS; every character that is not a letter, digit, '-', '_', '.' or '+' becomes
// '_', a slash inside a value included, a part that would begin with '.' begins with '_', and a
// part that would be empty (a value that writes nothing) is "_".
NameResult ExpandNamePattern(const char* pattern, const NameFields& fields, char* name,
                             std::size_t size, NameMessage& message);
