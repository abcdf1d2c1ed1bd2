// The bounded text appender shared by the report formatters.
#include "mission/text_buffer.h"

#include <cstdarg>
#include <cstdio>

// Builds a report piece by piece in a caller's buffer, with the running length deciding where each
// append lands and how much room it has.
TextBuffer StartText(char* text, std::size_t size) {
  if (size > 0) text[0] = '\0';
  return TextBuffer{text, size, 0};
}

void AppendText(TextBuffer& buffer, const char* format, ...) {
  char* destination = nullptr;
  std::size_t room = 0;
  // Once the text is full, vsnprintf gets a null pointer and no room, so it only measures.
  if (buffer.length < buffer.size) {
    destination = buffer.text + buffer.length;
    room = buffer.size - buffer.length;
  }
  va_list arguments;
  va_start(arguments, format);
  const int written = std::vsnprintf(destination, room, format, arguments);
  va_end(arguments);
  // A negative result means a formatting error and leaves the length as it was.
  if (written > 0) buffer.length += static_cast<std::size_t>(written);
}

int TextLength(const TextBuffer& buffer) {
  return static_cast<int>(buffer.length);
}
