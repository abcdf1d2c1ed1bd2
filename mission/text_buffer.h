// A bounded text appender for the report formatters: never writes past the caller's buffer,
// keeps it NUL-terminated, and counts the full length as snprintf does.
#pragma once

#include <cstddef>

struct TextBuffer {
  char* text;
  std::size_t size;
  std::size_t length;  // of the whole text, including what did not fit
};

// Starts an empty text in `text` (of `size` bytes, NUL included).
TextBuffer StartText(char* text, std::size_t size);

// Appends printf-style formatted text.
void AppendText(TextBuffer& buffer, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The formatter's result: the length of the whole text.
int TextLength(const TextBuffer& buffer);
