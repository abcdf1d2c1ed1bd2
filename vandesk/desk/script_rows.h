// The rows of the system's scripts as the desk reads them from the tables themselves: counted,
// found by op code or by the description the runner printed, and how much of a download's bus
// traffic comes before each row. The desk holds no row's text and no row count of its own.
#pragma once

#include <cstdint>
#include <string>

#include "script/step_record.h"

// The rows of `script` up to and including its OP_FINISHED row.
int ScriptRowCount(StepScript script);

// The row of `script` whose description is `description`, searched from row `from` on and then
// from the start (a script may go back to an earlier row); -1 when no row has it.
int FindRowByDescription(StepScript script, int from, const std::string& description);

// The first row of `script` with `op`; -1 when it has none.
int FindRowByOp(StepScript script, uint16_t op);

// The share, 0 to 100, of the bytes a download script's page reads carry on the bus that come
// before row `row` begins (the log pages are most of them).
int DownloadPercent(StepScript script, int row);
