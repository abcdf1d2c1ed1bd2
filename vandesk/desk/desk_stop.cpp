// The desk's stop requests: a signal flag, a wait deadline on the monotonic clock, the console's
// key test, and the runner's key-test hook that answers all three.
#include "vandesk/desk/desk_stop.h"

#include <poll.h>
#include <signal.h>
#include <time.h>

#include "platform/console.h"
#include "script/run_script.h"

namespace {

volatile sig_atomic_t caughtSignal;

double waitLimit;      // seconds; 0: none
bool waitClockOn;      // a wait is under way
double waitStartedAt;  // when it began
bool signalsHeld;
double holdGrace;
double holdStartedAt;
DeskStop lastStop = DESK_GO_ON;

double Now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void OnStopSignal(int signalNumber) {
  caughtSignal = signalNumber;
}

void Catch(int signalNumber) {
  struct sigaction previous {};
  sigaction(signalNumber, nullptr, &previous);
  if ((previous.sa_flags & SA_SIGINFO) == 0 && previous.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a pause or a wait returns early so the flag is seen at once.
  action.sa_flags = 0;
  sigaction(signalNumber, &action, nullptr);
}

bool SignalStops() {
  if (caughtSignal == 0) return false;
  return !signalsHeld || Now() - holdStartedAt >= holdGrace;
}

bool DeadlinePassed() {
  return waitClockOn && waitLimit > 0 && Now() - waitStartedAt >= waitLimit;
}

}  // namespace

void CatchStopSignals() {
  Catch(SIGINT);
  Catch(SIGTERM);
}

int CaughtSignal() {
  return caughtSignal;
}

void ForgetCaughtSignal() {
  caughtSignal = 0;
}

void SetWaitLimit(double seconds) {
  waitLimit = seconds > 0 ? seconds : 0;
}

void StartWaitClock() {
  if (waitClockOn) return;
  waitClockOn = true;
  waitStartedAt = Now();
}

void StopWaitClock() {
  waitClockOn = false;
}

void HoldSignals(double graceSeconds) {
  signalsHeld = true;
  holdGrace = graceSeconds;
  holdStartedAt = Now();
}

void ReleaseSignals() {
  signalsHeld = false;
}

DeskStop StopRequested() {
  if (SignalStops()) return DESK_STOP_SIGNAL;
  if (DeadlinePassed()) return DESK_STOP_TIMEOUT;
  if (ConsoleKeyWaiting()) return DESK_STOP_KEY;
  return DESK_GO_ON;
}

bool DeskKeyTest() {
  lastStop = StopRequested();
  return lastStop != DESK_GO_ON;
}

void InstallDeskKeyTest() {
  SetKeyTest(DeskKeyTest);
}

DeskStop LastStop() {
  return lastStop;
}

void ClearLastStop() {
  lastStop = DESK_GO_ON;
}

int TakeStopKey() {
  return ConsoleKeyWaiting() ? ConsoleReadKey() : KEY_IGNORED;
}

void PauseMs(int ms) {
  poll(nullptr, 0, ms);
}
