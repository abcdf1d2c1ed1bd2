// One look at the bus through the step executor's rows.
#include "vandesk/desk/bus_presence.h"

#include <cstdio>

#include "mission/device_id.h"
#include "script/execute_step.h"

namespace {

constexpr StepRecord ACQUIRE = {OP_ACQUIRE_SESSION, "Aquire a session"};
constexpr StepRecord VERIFY = {OP_VERIFY_NET, "Verify Strand"};
constexpr StepRecord SEARCH = {OP_SEARCH_DEVICE, "Search for Vantor"};
constexpr StepRecord RELEASE = {OP_RELEASE_SESSION, "Release the session"};

// One run of `row`; its step result.
uint16_t RunRow(const StepRecord& row, char* text) {
  int16_t pageCursor = 0;
  uint16_t stepState = STEP_AGAIN;
  int16_t failCount = 0;
  ExecuteStep(row, pageCursor, stepState, failCount, text);
  return stepState;
}

}  // namespace

void FormatCurrentSerial(char serial[DESK_SERIAL_SIZE]) {
  int at = 0;
  for (int i = DEVICE_ID_LENGTH - 1; i >= 0; --i) {
    at += std::snprintf(serial + at, static_cast<size_t>(DESK_SERIAL_SIZE - at), "%02X",
                        CurrentDeviceId[i] & 0xFF);
  }
}

uint8_t LookAtBus(char serial[DESK_SERIAL_SIZE], char* why) {
  char text[STEP_TEXT_SIZE] = "";
  const uint16_t session = RunRow(ACQUIRE, text);
  if (session == STEP_AGAIN) return PRESENCE_BUSY;
  if (session != STEP_NEXT) {
    std::snprintf(why, STEP_TEXT_SIZE, "%s", text);
    return PRESENCE_FAULT;
  }
  uint8_t presence = PRESENCE_NONE;
  const uint16_t bus = RunRow(VERIFY, text);
  if (bus == STEP_ABORT) {
    std::snprintf(why, STEP_TEXT_SIZE, "%s", text);
    presence = PRESENCE_FAULT;
  } else if (bus == STEP_NEXT && RunRow(SEARCH, text) == STEP_NEXT) {
    FormatCurrentSerial(serial);
    presence = PRESENCE_FOUND;
  }
  RunRow(RELEASE, text);
  return presence;
}
