// The one-line error texts of the bench: written printf-style into the caller's buffer, which
// may be absent.
#pragma once

#include <cstddef>

namespace sim {

void SetError(char* error, size_t errorSize, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

}  // namespace sim
