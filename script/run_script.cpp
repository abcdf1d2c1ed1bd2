// The script runner, a loop over the step state; ExecuteStep does the rows' work.
#include "script/run_script.h"

#include <cstring>

#include "platform/console.h"
#include "script/execute_step.h"

namespace {

StepFunction stepFunction = ExecuteStep;
KeyTest keyTest = ConsoleKeyWaiting;

// Where the runner stands in the script, and what it printed last for the current row.
struct RunnerState {
  int16_t stepIndex = 0;
  uint16_t stepState = STEP_AGAIN;
  int16_t pageCursor = 0;
  int16_t failCount = 0;
  int16_t recoveryIndex = 0;
  char resultText[STEP_TEXT_SIZE] = "";
  char lastDescription[STEP_TEXT_SIZE] = "";
  char lastResult[STEP_TEXT_SIZE] = "";
};

// Keeps a copy of a text of under STEP_TEXT_SIZE characters.
void KeepText(char* kept, const char* text) {
  std::snprintf(kept, STEP_TEXT_SIZE, "%s", text);
}

void AdvanceRow(RunnerState& run) {
  ++run.stepIndex;
  run.pageCursor = 0;
  run.failCount = 0;
  run.lastDescription[0] = '\0';
  run.lastResult[0] = '\0';
  run.stepState = STEP_AGAIN;
}

// One run of the current row: its description the first time, then its result text, or a "."
// when the text is the one printed last.
void RunRow(StepScript script, RunnerState& run, std::FILE* out) {
  const StepRecord& row = script[run.stepIndex];
  if (row.op == OP_SETUP_CLEAR_WRITE) run.recoveryIndex = run.stepIndex;
  char description[STEP_DESCRIPTION_SIZE + 1];
  std::memcpy(description, row.description, STEP_DESCRIPTION_SIZE);
  description[STEP_DESCRIPTION_SIZE] = '\0';
  if (std::strcmp(description, run.lastDescription) != 0) {
    std::fprintf(out, "%s --> ", description);
    KeepText(run.lastDescription, description);
  }
  stepFunction(row, run.pageCursor, run.stepState, run.failCount, run.resultText);
  run.resultText[STEP_TEXT_SIZE - 1] = '\0';
  if (std::strcmp(run.resultText, run.lastResult) != 0) {
    std::fprintf(out, "%s\n", run.resultText);
    KeepText(run.lastResult, run.resultText);
  } else {
    std::fputs(".", out);
  }
}

// A failed row is retried up to the 21st failure; a failed memory-clear check goes back to the
// last clearing setup instead and never counts against the limit.
void RecoverRow(StepScript script, RunnerState& run) {
  if (script[run.stepIndex].op == OP_VERIFY_CLEAR) {
    run.stepIndex = run.recoveryIndex;
    run.pageCursor = 0;
    run.failCount = 0;
    run.stepState = STEP_AGAIN;
    return;
  }
  run.stepState = run.failCount > 20 ? STEP_ABORT : STEP_AGAIN;
}

}  // namespace

int16_t RunScript(StepScript script, std::FILE* out) {
  RunnerState run;
  for (;;) {
    switch (run.stepState) {
      case STEP_NEXT:
        AdvanceRow(run);
        break;
      case STEP_DONE:
        std::fputs("End script normally\n", out);
        return 1;
      case STEP_AGAIN:
        RunRow(script, run, out);
        break;
      case STEP_ABORT:
        std::fputs("Aborting script due to non-recoverable error\n", out);
        return 0;
      case STEP_FAILED:
        RecoverRow(script, run);
        break;
      default:
        // No step leaves any other state; the key test below still ends such a run.
        break;
    }
    if (keyTest()) {
      std::fputs("Aborting script due to key press\n", out);
      return 0;
    }
  }
}

void SetStepFunction(StepFunction function) {
  stepFunction = function != nullptr ? function : ExecuteStep;
}

void SetKeyTest(KeyTest test) {
  keyTest = test != nullptr ? test : ConsoleKeyWaiting;
}
