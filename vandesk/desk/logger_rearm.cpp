// The re-arm: StatusScript, the answers, MissionScript.
#include "vandesk/desk/logger_rearm.h"

#include <cstring>

#include "mission/mission_status.h"
#include "script/process_records.h"
#include "script/run_script.h"
#include "script/step_scripts.h"
#include "vandesk/desk/bus_presence.h"
#include "vandesk/desk/desk_stop.h"

namespace {

// Tells a stop from an error after RunScript returned 0; it relies on ClearLastStop having run
// before the first script.
RearmResult Stopped() {
  return LastStop() != DESK_GO_ON ? REARM_STOPPED : REARM_FAILED;
}

}  // namespace

RearmResult RearmLogger(const MissionProfile& answers, const char* serial, std::FILE* progress,
                        RunnerProgress& seen, bool& missionScriptBegan) {
  missionScriptBegan = false;
  ClearLastStop();
  ResetProgress(seen, StatusScript, nullptr);
  if (RunScript(StatusScript, progress) == 0) return Stopped();
  char found[DESK_SERIAL_SIZE];
  FormatCurrentSerial(found);
  // Only the status script has run by now, so a mismatch leaves missionScriptBegan false.
  if (std::strcmp(found, serial) != 0) return REARM_OTHER_LOGGER;
  DecodeStatus(TheMissionStatus);
  // The answers go into the mission record as the dialogue puts them there.
  ApplyProfile(answers, TheMissionStatus);
  // Set before the run, so that a script ending halfway still reports that it began.
  missionScriptBegan = true;
  // The mission script has no search row to print the serial, so it is given beforehand.
  ResetProgress(seen, MissionScript, serial);
  if (RunScript(MissionScript, progress) == 0) return Stopped();
  DecodeStatus(TheMissionStatus);
  return REARM_DONE;
}
