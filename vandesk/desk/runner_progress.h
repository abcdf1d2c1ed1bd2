// The runner's progress text as the desk follows it: a stream to hand to RunScript that reads
// back, from the lines the runner prints, which row runs, which logger was found, and whether a
// row is repeating because the logger or the port is not there. Nothing of it is printed.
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
  int rowsStarted;                  // row descriptions printed in this script
  char row[STEP_DESCRIPTION_SIZE];  // the last one
  char serial[DESK_SERIAL_SIZE];    // from "Vantor found: ", or given beforehand
  char lastResult[STEP_TEXT_SIZE];  // the last result text printed
  uint8_t waiting;                  // RunnerWait
};

// Called whenever the row or the waiting state changes.
using ProgressListener = void (*)(const RunnerProgress& progress);

// A write-only stream that parses what is written into `progress`. Null when none could be
// made. Close it with std::fclose.
std::FILE* OpenProgressStream(RunnerProgress& progress, ProgressListener listener);

// Empties `progress` for the next script; `serial` (may be null) is the logger it addresses.
void ResetProgress(RunnerProgress& progress, const char* serial);
