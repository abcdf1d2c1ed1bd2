// The terminal's modes while the program runs: switched only while this program is the
// foreground job, and put back at exit, on every signal that ends the program (which then ends
// by that signal as before) and on a stop (switched again on continuing).
#include "platform/console_terminal.h"

#include <signal.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace {

constexpr int INPUT = STDIN_FILENO;

termios savedModes;                  // the user's modes, read just before ours went on
volatile sig_atomic_t modesApplied;  // the terminal runs in our modes now
volatile sig_atomic_t keepModes;     // our modes belong on the terminal while the program runs

// Signals whose default action ends the program (with or without a core file). Each restores
// the modes and then takes its previous action.
constexpr int ENDING_SIGNALS[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,  SIGUSR1, SIGSEGV,
    SIGUSR2,   SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};

// Signals whose default action stops the program.
constexpr int STOP_SIGNALS[] = {SIGTSTP, SIGTTIN, SIGTTOU};

struct sigaction previousActions[NSIG];  // what each ending signal did before the console

// ---- modes ----

// Every signal held off for a moment, so that a handler never sees the flags and the terminal
// disagree; SIGTTOU among them, so that changing the modes never stops the program.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t all;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &previous_);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

bool InForeground() {
  return tcgetpgrp(INPUT) == getpgrp();
}

// One key at a time without echo; signals and output processing stay as the user had them.
termios ConsoleModes() {
  termios modes = savedModes;
  modes.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  return modes;
}

void TakeIfForeground() {
  SignalsHeld held;
  if (keepModes == 0 || !InForeground()) return;
  // Read afresh each time ours go on: while the program was stopped the user may have changed
  // them, and those are the modes to leave behind.
  if (modesApplied == 0 && tcgetattr(INPUT, &savedModes) != 0) return;
  // TCSANOW, never a flush: keys typed before the program began stay waiting for it, as in a
  // PC's keyboard buffer.
  const termios modes = ConsoleModes();
  if (tcsetattr(INPUT, TCSANOW, &modes) == 0) modesApplied = 1;
}

// Puts the saved modes back at once. TCSANOW rather than TCSAFLUSH: keys typed ahead of the
// program's end belong to whatever reads the terminal next (the shell) and are kept. With
// SIGTTOU held this works from the background too.
void RestoreModes() {
  SignalsHeld held;
  if (modesApplied == 0) return;
  modesApplied = 0;
  tcsetattr(INPUT, TCSANOW, &savedModes);
}

// ---- signals ----

void SetHandler(int signalNumber, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signalNumber, &action, nullptr);
}

// A fault that an instruction caused happens again when the handler returns, and is then taken
// as before (a sanitizer's report, or the core file); any other signal is raised again.
bool RecursOnReturn(int signalNumber, const siginfo_t* info) {
  const bool fault = signalNumber == SIGSEGV || signalNumber == SIGBUS || signalNumber == SIGFPE ||
                     signalNumber == SIGILL;
  return fault && info != nullptr && info->si_code > 0;
}

// Modes back, then the signal's previous action, so the program still ends by it.
void OnEndingSignal(int signalNumber, siginfo_t* info, void*) {
  const int savedErrno = errno;
  keepModes = 0;
  RestoreModes();
  sigaction(signalNumber, &previousActions[signalNumber], nullptr);
  if (!RecursOnReturn(signalNumber, info)) raise(signalNumber);  // delivered after the return
  errno = savedErrno;
}

// A stop: modes back, then stop; on continuing the modes are switched again (when the program
// is then the foreground job).
void OnStop(int signalNumber) {
  const int savedErrno = errno;
  RestoreModes();
  SetHandler(signalNumber, SIG_DFL);
  sigset_t stopSignal;
  sigemptyset(&stopSignal);
  sigaddset(&stopSignal, signalNumber);
  raise(signalNumber);
  sigprocmask(SIG_UNBLOCK, &stopSignal, nullptr);  // stops here until SIGCONT
  SetHandler(signalNumber, OnStop);
  // Also when the stop did not happen (a process group with no job control to stop it).
  TakeIfForeground();
  errno = savedErrno;
}

void OnContinue(int) {
  const int savedErrno = errno;
  // Also after a stop this program did not see (SIGSTOP), during which the shell may have put
  // its own modes on the terminal.
  TakeIfForeground();
  errno = savedErrno;
}

// Whether the signal was ignored when the program started (as SIGHUP under nohup): it stays so.
bool Ignored(int signalNumber, struct sigaction& previous) {
  sigaction(signalNumber, nullptr, &previous);
  return (previous.sa_flags & SA_SIGINFO) == 0 && previous.sa_handler == SIG_IGN;
}

void HandleEnding(int signalNumber) {
  if (signalNumber <= 0 || signalNumber >= NSIG) return;
  if (Ignored(signalNumber, previousActions[signalNumber])) return;
  struct sigaction action {};
  action.sa_sigaction = OnEndingSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_SIGINFO | SA_RESTART | SA_ONSTACK;
  sigaction(signalNumber, &action, nullptr);
}

void HandleStop(int signalNumber) {
  struct sigaction previous {};
  if (!Ignored(signalNumber, previous)) SetHandler(signalNumber, OnStop);
}

void RestoreAtExit() {
  TerminalRestore();
}

}  // namespace

void TerminalStart() {
  atexit(RestoreAtExit);
  for (int signalNumber : ENDING_SIGNALS)
    HandleEnding(signalNumber);
  for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber)
    HandleEnding(signalNumber);
  for (int signalNumber : STOP_SIGNALS)
    HandleStop(signalNumber);
  SetHandler(SIGCONT, OnContinue);
  keepModes = 1;
  TakeIfForeground();
}

void TerminalTake() {
  if (modesApplied == 0) TakeIfForeground();
}

bool TerminalInForeground() {
  return InForeground();
}

void TerminalRestore() {
  keepModes = 0;
  RestoreModes();
}
