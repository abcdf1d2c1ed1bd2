// What may stop a script the desk runs: a deadline while it waits, SIGINT or SIGTERM, and a key
// at the console. The desk hands its own key test to the runner, so a repeating row ends the
// same way vanfetch's does when a key is pressed, and learns afterwards which of them it was.
#pragma once

#include <cstdint>

enum DeskStop : uint8_t {
  DESK_GO_ON = 0,     // nothing asks the script to stop
  DESK_STOP_TIMEOUT,  // the deadline of a wait has passed
  DESK_STOP_SIGNAL,   // SIGINT or SIGTERM arrived
  DESK_STOP_KEY,      // a key was pressed (taken by TakeStopKey)
};

// Catches SIGINT and SIGTERM into a flag (a signal ignored at start stays ignored). Call it
// before ConsoleStart, whose handlers then restore the terminal first and hand on to these.
void CatchStopSignals();

// The signal caught so far (SIGINT or SIGTERM), or 0; ForgetCaughtSignal sets it back to 0.
int CaughtSignal();
void ForgetCaughtSignal();

// A deadline `seconds` from now for whatever waits next; 0 or less: none.
void SetWaitLimit(double seconds);
// Starts the wait limit's clock now (a wait begins); StopWaitClock ends it (the wait is over).
void StartWaitClock();
void StopWaitClock();

// While held, a caught signal stops a script only once `graceSeconds` have passed since the
// hold began (a re-arm is let finish rather than leave the logger half written).
void HoldSignals(double graceSeconds);
void ReleaseSignals();

// What asks to stop now, looked at in this order: signal, deadline, key. A key is only looked
// at, not read.
DeskStop StopRequested();

// The key test the runner calls after every action (installed by InstallDeskKeyTest); true when
// StopRequested is not DESK_GO_ON, which it keeps as LastStop.
bool DeskKeyTest();
void InstallDeskKeyTest();
DeskStop LastStop();
void ClearLastStop();

// Reads the key that stopped a script, so that the next script does not stop on it; the key.
int TakeStopKey();

// Waits up to `ms` milliseconds, less when a signal or (on a terminal) a key arrives.
void PauseMs(int ms);
