// The script runner: walks a script row by row, prints the progress, repeats, retries and
// rewinds rows by their step results, and stops on any key.
#pragma once

#include <cstdint>
#include <cstdio>

#include "script/step_record.h"

// 1 when the script reached its OP_FINISHED row, 0 when an error or a key press aborted it.
int16_t RunScript(StepScript script, std::FILE* out);

// Test seams: the function that runs one row (ExecuteStep) and the key test
// (ConsoleKeyWaiting). nullptr puts the default back.
using StepFunction = uint16_t (*)(const StepRecord& row, int16_t& pageCursor, uint16_t& stepState,
                                  int16_t& failCount, char* resultText);
using KeyTest = bool (*)();
void SetStepFunction(StepFunction function);
void SetKeyTest(KeyTest test);
