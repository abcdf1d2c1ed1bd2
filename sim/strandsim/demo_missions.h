// The demonstration loggers that `load --demo` and `logger add --demo KIND` make: each kind a
// mission (or none) as a logger comes back from a trip with it.
#pragma once

#include <cstdint>

#include "sim/logger/logger.h"

namespace sim {

// The kinds, as a usage line names them.
extern const char DEMO_KINDS[];
// The kind that `load --demo` makes.
extern const char DEMO_LOAD_KIND[];

bool IsDemoKind(const char* kind);

// Gives a fresh logger (clock at `localNow`) the demo mission of `kind`, lived up to now; false
// for an unknown kind, the logger untouched.
bool MakeDemoLogger(Logger& logger, const char* kind, int64_t localNow);

}  // namespace sim
