// The runner's progress text as the desk follows it: a stream to hand to RunScript that reads
// back, from the lines the runner prints matched against the rows of the script it walks, which
// row runs, which logger was found, and whether a row is repeating because the logger or the
// port is not there. Nothing of it is printed.
#pragma once

#include <cstdint>
#include <cstdio>

#include "script/step_record.h"

inline constexpr int DESK_SERIAL_SIZE = 17;  // 16 hexadecimal digits and the NUL

enum RunnerWait : uint8_t {
  WAIT_NONE = 0,
  WAIT_LOGGER,  // "Vantor not on Strand Net" repeats: no logger, or not the one in hand
  WAIT_PORT,    // "Strand Net in use by other process" repeats
};

struct RunnerProgress {
  StepScript script;                // the script the runner walks, whose rows are looked for
  int rowIndex;                     // the row of `script` begun last; -1 before the first
  int rowsStarted;                  // rows begun in this script
  char row[STEP_DESCRIPTION_SIZE];  // the description of the row begun last
  char serial[DESK_SERIAL_SIZE];    // from "Vantor found: ", or given beforehand
  char lastResult[STEP_TEXT_SIZE];  // the last result text printed
  RunnerWait waiting;
};

// Called whenever the row or the waiting state changes, with the context given at opening.
using ProgressListener = void (*)(const RunnerProgress& progress, void* context);

// A write-only stream that parses what is written into `progress`, telling `listener` (may be
// null) with `context`. Null when none could be made. Close it with std::fclose.
std::FILE* OpenProgressStream(RunnerProgress& progress, ProgressListener listener, void* context);

// Empties `progress` for the next run of `script`; `serial` (may be null) is the logger it
// addresses.
void ResetProgress(RunnerProgress& progress, StepScript script, const char* serial);
