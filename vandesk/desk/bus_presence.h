// Whether a logger is in the reader, seen as the tools see it: one pass of the status script's
// own rows (acquire a session, verify the bus, search for the logger, release the session),
// taken from its table by their op codes, through the step executor, so the answer is the
// device search's and never the bench's files.
#pragma once

#include <cstdint>

#include "vandesk/desk/runner_progress.h"

enum BusPresence : uint8_t {
  PRESENCE_NONE = 0,  // the search found no logger
  PRESENCE_FOUND,     // a logger answered; its serial is given
  PRESENCE_BUSY,      // another program holds the port
  PRESENCE_FAULT,     // the bus or its drivers cannot be used (`why` says how)
};

// One look at the bus. `serial` gets the logger's identity as the tools print it (last byte
// first) with PRESENCE_FOUND; `why` (STEP_TEXT_SIZE) the step's text with PRESENCE_FAULT.
BusPresence LookAtBus(char serial[DESK_SERIAL_SIZE], char* why);

// The identity in CurrentDeviceId as the tools print it.
void FormatCurrentSerial(char serial[DESK_SERIAL_SIZE]);
