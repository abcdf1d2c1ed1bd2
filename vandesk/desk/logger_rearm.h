// A logger started on its next mission as vanstart starts it with the same answers: the status
// script, the answers put into the mission record as the dialogue puts them, then the mission
// script, whose encoder writes the clock from the PC and the settings.
#pragma once

#include <cstdint>
#include <cstdio>

#include "vandesk/desk/runner_progress.h"
#include "vandesk/profile/mission_profile.h"

enum RearmResult : uint8_t {
  REARM_DONE = 0,
  REARM_OTHER_LOGGER,  // the logger in the reader is no longer the one expected: nothing written
  REARM_STOPPED,       // the key test stopped a script (LastStop says why)
  REARM_FAILED,        // a script ended on an error
};

// Re-arms the logger `serial` with the profile's `answers`; `seen` is what `progress` has parsed,
// so that a failure can be told. After REARM_STOPPED or REARM_FAILED during the mission script the
// logger may be cleared without its new mission, as after an unfinished vanstart.
RearmResult RearmLogger(const MissionProfile& answers, const char* serial, std::FILE* progress,
                        RunnerProgress& seen, bool& missionScriptBegan);
