// The bench as one process uses it while its drivers are resident: opened once, kept in memory,
// reloaded when another process changed the file, each driver call one transaction, and the
// bus figures added into the bench when the process ends. A driver call that finds the bench
// gone, unreadable or unable to keep its change ends the program (one line on standard error,
// exit code 1).
#pragma once

#include <cstddef>

#include "sim/bench/state.h"
#include "sim/logger/bus_stats.h"

namespace sim {

// Opens the bench in `dir` and installs its drivers in the vector table. False when there is no
// bench (`error` empty) or it cannot be read (`error` says why); nothing is installed then.
bool SimOpenBench(const char* dir, char* error, size_t errorSize);

// Lets go of the bench's hold, adds this process's bus figures into the bench (a failure to
// keep them is one line on standard error), takes the drivers out of the vector table and
// forgets the bench. Harmless when none is open.
void SimCloseBench();

// The loader that the tools' start-up runs: the bench of STRAND_BENCH or the state home, or
// nothing, with one line on standard error: that there is no bench and how to make one, or
// why the bench cannot be read.
void SimLoadResident();

// The bus figures this process has made since the bench was opened.
const BusStats& SimProcessStats();

}  // namespace sim
