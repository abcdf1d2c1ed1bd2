// The step executor: carries out one row of a script and answers with a step result and a line
// of text for the runner to print.
#pragma once

#include <cstdint>

#include "script/step_record.h"

// Acts on row.op, writes the result into stepState and a text (under STEP_TEXT_SIZE, no line
// break) into resultText, adds one to failCount with every STEP_FAILED, and returns stepState.
// An op above OP_SETUP_CLEAR_WRITE changes nothing and returns stepState as it was.
uint16_t ExecuteStep(const StepRecord& row, int16_t& pageCursor, uint16_t& stepState,
                     int16_t& failCount, char* resultText);
