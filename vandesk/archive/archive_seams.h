// Test seams of the archive's writing: a hook called at each stage of archiving a download, so
// a test can stop a writer there as a crash would.
#pragma once

#include <cstdint>

enum WriteStage : int16_t {
  STAGE_TEMPS_WRITTEN = 0,  // every file written and synced under its temporary name
  STAGE_FILES_NAMED = 1,    // every file linked to its name, the folder synced
  STAGE_RECORDED = 2,       // the record committed, the temporary names not yet removed
};

using WriteStageHook = void (*)(int16_t stage);
void SetWriteStageHook(WriteStageHook hook);
