// Formats a bench error line into the caller's buffer, bounded and NUL-terminated.
#include "sim/bench/error_text.h"

#include <cstdarg>
#include <cstdio>

namespace sim {

void SetError(char* error, size_t errorSize, const char* format, ...) {
  if (error == nullptr || errorSize == 0) return;
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(error, errorSize, format, arguments);
  va_end(arguments);
}

}  // namespace sim
