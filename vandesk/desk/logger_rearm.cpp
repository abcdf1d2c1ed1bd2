// The re-arm: StatusScript, the answers, MissionScript.
#include "vandesk/desk/logger_rearm.h"

#include <cstring>

#include "mission/mission_status.h"
#include "script/process_records.h"
#include "script/run_script.h"
#include "script/step_scripts.h"
#include "vandesk/desk/bus_presence.h"
#include "vandesk/desk/desk_stop.h"
#include "vanstart/mission_dialogue.h"

namespace {

// The answers stored as AskMissionParameters stores them.
void StoreAnswers(const MissionAnswers& answers) {
  MissionStatus& status = TheMissionStatus;
  status.startDelay = answers.startDelay;
  status.sampleRate = answers.sampleRate;
  status.rollOverEnabled = answers.rollOver ? 1 : 0;
  status.highThreshold = EncodeThreshold(answers.highThreshold, answers.fahrenheit);
  status.lowThreshold = EncodeThreshold(answers.lowThreshold, answers.fahrenheit);
}

uint8_t Stopped() {
  return LastStop() != DESK_GO_ON ? REARM_STOPPED : REARM_FAILED;
}

}  // namespace

uint8_t RearmLogger(const MissionAnswers& answers, const char* serial, std::FILE* progress,
                    RunnerProgress& seen, bool& missionScriptBegan) {
  missionScriptBegan = false;
  ClearLastStop();
  ResetProgress(seen, nullptr);
  if (RunScript(StatusScript, progress) == 0) return Stopped();
  char found[DESK_SERIAL_SIZE];
  FormatCurrentSerial(found);
  if (std::strcmp(found, serial) != 0) return REARM_OTHER_LOGGER;
  DecodeStatus(TheMissionStatus);
  StoreAnswers(answers);
  missionScriptBegan = true;
  ResetProgress(seen, serial);
  if (RunScript(MissionScript, progress) == 0) return Stopped();
  DecodeStatus(TheMissionStatus);
  return REARM_DONE;
}
