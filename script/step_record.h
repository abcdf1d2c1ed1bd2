// The vocabulary of the step machinery: one script row, the op codes a row may carry, and the
// step results that are also the runner's states.
#pragma once

#include <cstdint>

inline constexpr int STEP_DESCRIPTION_SIZE = 50;
inline constexpr int STEP_TEXT_SIZE = 256;  // a step's result text, NUL included

// One row of a script: what to do and the text printed in front of its result.
struct StepRecord {
  uint16_t op;
  char description[STEP_DESCRIPTION_SIZE];
};

// A script is a read-only table of rows whose last row is an OP_FINISHED row; the runner knows
// no length and stops on that row.
using StepScript = const StepRecord*;

// Op codes.
inline constexpr uint16_t OP_VERIFY_NET = 0;
inline constexpr uint16_t OP_READ_STATUS = 1;
inline constexpr uint16_t OP_SETUP_ALARM_READ = 2;
inline constexpr uint16_t OP_SETUP_HISTOGRAM_READ = 3;
inline constexpr uint16_t OP_SETUP_LOG_READ = 4;
inline constexpr uint16_t OP_CLEAR_MEMORY = 5;
inline constexpr uint16_t OP_VERIFY_CLEAR = 6;
inline constexpr uint16_t OP_SETUP_CLOCK_WRITE = 7;
inline constexpr uint16_t OP_SETUP_CONTROL_WRITE = 8;
inline constexpr uint16_t OP_SETUP_RATE_WRITE = 9;
inline constexpr uint16_t OP_FINISHED = 10;
inline constexpr uint16_t OP_ACQUIRE_SESSION = 11;
inline constexpr uint16_t OP_SEARCH_DEVICE = 12;
inline constexpr uint16_t OP_RELEASE_SESSION = 13;
inline constexpr uint16_t OP_READ_PAGES = 14;
inline constexpr uint16_t OP_WRITE_MEMORY = 15;
inline constexpr uint16_t OP_SETUP_CLEAR_WRITE = 16;

// Step results, and the runner's states.
inline constexpr uint16_t STEP_NEXT = 0;
inline constexpr uint16_t STEP_DONE = 1;
inline constexpr uint16_t STEP_AGAIN = 2;
inline constexpr uint16_t STEP_ABORT = 3;
inline constexpr uint16_t STEP_FAILED = 4;
