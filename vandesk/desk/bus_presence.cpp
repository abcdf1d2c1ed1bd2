// One look at the bus through the step executor's rows.
#include "vandesk/desk/bus_presence.h"

#include <cstdio>

#include "mission/device_id.h"
#include "script/execute_step.h"
#include "script/step_scripts.h"
#include "vandesk/desk/script_rows.h"

namespace {

// One run of the status script's row with `op`; its step result.
uint16_t RunRow(uint16_t op, char* text) {
  const int row = FindRowByOp(StatusScript, op);
  if (row < 0) {
    std::snprintf(text, STEP_TEXT_SIZE, "the status script has no row for op %u",
                  static_cast<unsigned>(op));
    return STEP_ABORT;
  }
  // Cursor, state and fail count start afresh on each call, so the row gets one pass; a row that
  // wants repeating returns STEP_AGAIN for the caller to judge.
  int16_t pageCursor = 0;
  uint16_t stepState = STEP_AGAIN;
  int16_t failCount = 0;
  ExecuteStep(StatusScript[row], pageCursor, stepState, failCount, text);
  return stepState;
}

}  // namespace

void FormatCurrentSerial(char serial[DESK_SERIAL_SIZE]) {
  int at = 0;
  // Counts down so the last byte leads: an id starting 21 and ending A1 prints as A1...21. The
  // mask keeps a negative element to two digits.
  for (int i = DEVICE_ID_LENGTH - 1; i >= 0; --i) {
    at += std::snprintf(serial + at, static_cast<size_t>(DESK_SERIAL_SIZE - at), "%02X",
                        CurrentDeviceId[i] & 0xFF);
  }
}

BusPresence LookAtBus(char serial[DESK_SERIAL_SIZE], char* why) {
  char text[STEP_TEXT_SIZE] = "";
  const uint16_t session = RunRow(OP_ACQUIRE_SESSION, text);
  // This return and the next come before a session is held, so they skip the release row.
  if (session == STEP_AGAIN) return PRESENCE_BUSY;
  if (session != STEP_NEXT) {
    std::snprintf(why, STEP_TEXT_SIZE, "%s", text);
    return PRESENCE_FAULT;
  }
  // With the session held, outcomes go into presence and fall through to the release row instead
  // of returning early.
  BusPresence presence = PRESENCE_NONE;
  const uint16_t bus = RunRow(OP_VERIFY_NET, text);
  if (bus == STEP_ABORT) {
    // Copied now because the release row is handed the same buffer.
    std::snprintf(why, STEP_TEXT_SIZE, "%s", text);
    presence = PRESENCE_FAULT;
  } else if (bus == STEP_NEXT && RunRow(OP_SEARCH_DEVICE, text) == STEP_NEXT) {
    FormatCurrentSerial(serial);
    presence = PRESENCE_FOUND;
  }
  RunRow(OP_RELEASE_SESSION, text);
  return presence;
}
