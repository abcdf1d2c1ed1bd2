// The stop signals' handler. It runs in the middle of anything (an allocation, a wait for a
// FIFO's reader or another run's lock), so it calls only what is safe there: the journal's
// rollback, write, and the re-raising of its signal with the default action.
#include "vanchart/outputs/stop_signals.h"

#include <signal.h>
#include <unistd.h>

#include <cstring>

#include "vanchart/outputs/output_files.h"

namespace {

struct StopSignal {
  int number;
  const char* line;  // written as it is
};

constexpr StopSignal kStopSignals[] = {
    {SIGINT, "vanchart: stopped by SIGINT; outputs rolled back\n"},
    {SIGTERM, "vanchart: stopped by SIGTERM; outputs rolled back\n"},
    {SIGHUP, "vanchart: stopped by SIGHUP; outputs rolled back\n"},
};

void Stopped(int number) {
  RollBackOutputs();
  for (const StopSignal& stop : kStopSignals) {
    if (stop.number != number) continue;
    const ssize_t ignored = write(STDERR_FILENO, stop.line, std::strlen(stop.line));
    static_cast<void>(ignored);
  }
  // The default action, taken once the signal is let in again: the process ends by it.
  signal(number, SIG_DFL);
  raise(number);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, number);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  _exit(128 + number);  // not reached
}

}  // namespace

bool InstallStopSignals() {
  struct sigaction action {};
  action.sa_handler = Stopped;
  sigemptyset(&action.sa_mask);
  for (const StopSignal& stop : kStopSignals)
    sigaddset(&action.sa_mask, stop.number);
  bool ok = true;
  for (const StopSignal& stop : kStopSignals)
    ok = sigaction(stop.number, &action, nullptr) == 0 && ok;
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  return sigaction(SIGPIPE, &ignore, nullptr) == 0 && sigaction(SIGXFSZ, &ignore, nullptr) == 0 &&
         ok;
}

void HoldStopSignalsToTheEnd() {
  sigset_t signals;
  sigemptyset(&signals);
  for (const StopSignal& stop : kStopSignals)
    sigaddset(&signals, stop.number);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}
