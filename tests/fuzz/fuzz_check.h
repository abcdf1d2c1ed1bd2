// Checks shared by the fuzz targets: a failed check aborts, which libFuzzer reports as a crash
// with the input that caused it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "mission/date_time.h"

#define FUZZ_CHECK(condition)                                                            \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                      \
    }                                                                                    \
  } while (0)

// A formatter's result: the returned length is the text's length and within the stated bound.
inline void CheckFormatted(const char* text, int length, int bound) {
  FUZZ_CHECK(length >= 0);
  FUZZ_CHECK(static_cast<size_t>(length) == std::strlen(text));
  FUZZ_CHECK(length <= bound);
}

// Every field SecondsToDate gives for any 32-bit time lies in its documented range.
inline void CheckDateInRange(unsigned int seconds) {
  DateTime date{};
  SecondsToDate(date, seconds);
  FUZZ_CHECK(date.seconds < 60 && date.minutes < 60 && date.hours < 24);
  FUZZ_CHECK(date.day >= 1 && date.day <= 31 && date.month >= 1 && date.month <= 12);
  FUZZ_CHECK(date.year >= 1970 && date.year <= 2069);
}

// A message for a terminal: one line, no control character that a user's text could carry in.
inline bool PrintableLine(const char* text) {
  for (const char* c = text; *c != '\0'; ++c) {
    if (static_cast<unsigned char>(*c) < 0x20 || *c == 0x7F) return false;
  }
  return true;
}
