// The console: unbuffered standard output, and the keyboard as one key at a time without echo,
// from a terminal (non-canonical while the program runs, its modes put back on every way out)
// or from piped answers (bytes in order, the end of the input read as Escape).
#include "platform/console.h"

#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace {

constexpr int INPUT = STDIN_FILENO;
constexpr int NO_BYTE = -1;
constexpr int END_OF_INPUT = -2;
// How long the rest of an escape sequence may take to arrive after its Escape byte.
constexpr int SEQUENCE_WAIT_MS = 100;

bool started;
bool isTerminal;
termios savedModes;
volatile sig_atomic_t modesApplied;  // the terminal runs in our modes now
volatile sig_atomic_t keepModes;     // our modes belong on the terminal while the program runs

int pendingByte = NO_BYTE;  // a byte read ahead (by the key test or an escape check)
bool afterCarriageReturn;   // the last key was a CR, so an LF right behind it is the same Enter

// ---- terminal modes ----

// Switches the terminal to one key at a time without echo; signals and output processing stay.
void ApplyConsoleModes() {
  termios modes = savedModes;
  modes.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  if (tcsetattr(INPUT, TCSANOW, &modes) == 0) modesApplied = 1;
}

// Whether this process is the terminal's foreground job, so that changing its modes does not
// stop it.
bool InForeground() {
  return tcgetpgrp(INPUT) == getpgrp();
}

// Puts the saved modes back at once. TCSANOW rather than TCSAFLUSH: keys typed ahead of the
// program's end belong to whatever reads the terminal next (the shell) and are kept.
void RestoreModes() {
  if (modesApplied == 0) return;
  modesApplied = 0;
  tcsetattr(INPUT, TCSANOW, &savedModes);
}

void RestoreAtExit() {
  ConsoleRestore();
}

void SetDisposition(int signalNumber, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signalNumber, &action, nullptr);
}

// SIGINT, SIGTERM, SIGHUP: modes back, then the signal's own default action, so the exit
// status still tells which signal ended the program.
void OnEndingSignal(int signalNumber) {
  int savedErrno = errno;
  ConsoleRestore();
  SetDisposition(signalNumber, SIG_DFL);
  raise(signalNumber);  // delivered with the default action once this handler returns
  errno = savedErrno;
}

// SIGTSTP: modes back, then stop; on continuing the modes are switched again.
void OnStop(int signalNumber) {
  int savedErrno = errno;
  RestoreModes();
  SetDisposition(signalNumber, SIG_DFL);
  sigset_t stopSignal;
  sigemptyset(&stopSignal);
  sigaddset(&stopSignal, signalNumber);
  raise(signalNumber);
  sigprocmask(SIG_UNBLOCK, &stopSignal, nullptr);  // stops here until SIGCONT
  SetDisposition(signalNumber, OnStop);
  // Also when the stop did not happen (a process group with no job control to stop it).
  if (keepModes != 0 && InForeground()) ApplyConsoleModes();
  errno = savedErrno;
}

void OnContinue(int) {
  int savedErrno = errno;
  // Also after a stop this program did not see (SIGSTOP), during which the shell may have put
  // its own modes on the terminal.
  if (keepModes != 0 && InForeground()) ApplyConsoleModes();
  errno = savedErrno;
}

// Installs `handler` unless the signal was ignored when the program started (as under nohup).
void HandleUnlessIgnored(int signalNumber, void (*handler)(int)) {
  struct sigaction previous {};
  sigaction(signalNumber, nullptr, &previous);
  if (previous.sa_handler != SIG_IGN) SetDisposition(signalNumber, handler);
}

void StartTerminal() {
  if (tcgetattr(INPUT, &savedModes) != 0) return;
  atexit(RestoreAtExit);
  HandleUnlessIgnored(SIGINT, OnEndingSignal);
  HandleUnlessIgnored(SIGTERM, OnEndingSignal);
  HandleUnlessIgnored(SIGHUP, OnEndingSignal);
  HandleUnlessIgnored(SIGTSTP, OnStop);
  SetDisposition(SIGCONT, OnContinue);
  keepModes = 1;
  ApplyConsoleModes();
}

// ---- bytes ----

// Whether a byte arrives within `waitMs` milliseconds (0: already there).
bool ByteArrives(int waitMs) {
  pollfd input{INPUT, POLLIN, 0};
  int ready;
  do {
    ready = poll(&input, 1, waitMs);
  } while (ready < 0 && errno == EINTR);
  return ready > 0;
}

// The next byte of the input (0 to 255), waiting for it; END_OF_INPUT at the end or on an error.
int ReadByte() {
  if (pendingByte != NO_BYTE) {
    int byte = pendingByte;
    if (byte != END_OF_INPUT) pendingByte = NO_BYTE;
    return byte;
  }
  unsigned char byte = 0;
  ssize_t count;
  do {
    count = read(INPUT, &byte, 1);
  } while (count < 0 && errno == EINTR);
  if (count != 1) {
    pendingByte = END_OF_INPUT;  // every later read is the end as well
    return END_OF_INPUT;
  }
  return byte;
}

// The next byte if it arrives within `waitMs`, else NO_BYTE.
int ReadByteWithin(int waitMs) {
  if (pendingByte == NO_BYTE && !ByteArrives(waitMs)) return NO_BYTE;
  return ReadByte();
}

// ---- keys ----

bool IsSequenceFinal(int byte) {
  return byte >= 0x40 && byte <= 0x7E;
}

// After an Escape byte: the rest of a cursor or function key's sequence is read and the whole
// is one ignored key; anything else leaves the Escape a key of its own.
int DecodeEscape() {
  int introducer = ReadByteWithin(SEQUENCE_WAIT_MS);
  if (introducer != '[' && introducer != 'O') {
    if (introducer >= 0) pendingByte = introducer;
    return KEY_ESCAPE;
  }
  if (introducer == 'O') {
    ReadByteWithin(SEQUENCE_WAIT_MS);  // the one byte that names the key
    return KEY_IGNORED;
  }
  for (;;) {
    int byte = ReadByteWithin(SEQUENCE_WAIT_MS);
    if (byte < 0 || IsSequenceFinal(byte)) return KEY_IGNORED;
  }
}

int DecodeKey(int byte) {
  switch (byte) {
    case END_OF_INPUT:
      return KEY_ESCAPE;
    case '\r':
    case '\n':
      return KEY_ENTER;
    case 127:
    case 8:
      return KEY_BACKSPACE;
    case 27:
      return DecodeEscape();
    default:
      return byte;
  }
}

}  // namespace

void ConsoleStart() {
  if (started) return;
  started = true;
  setvbuf(stdout, nullptr, _IONBF, 0);
  isTerminal = isatty(INPUT) == 1;
  if (isTerminal) StartTerminal();
}

void ConsoleRestore() {
  keepModes = 0;
  RestoreModes();
}

bool ConsoleKeyWaiting() {
  if (!isTerminal) return false;
  if (pendingByte == NO_BYTE) {
    if (!ByteArrives(0)) return false;
    pendingByte = ReadByte();
  }
  if (pendingByte == '\n' && afterCarriageReturn) {
    pendingByte = NO_BYTE;  // the second half of an Enter already given
    afterCarriageReturn = false;
    return ConsoleKeyWaiting();
  }
  return true;
}

int ConsoleReadKey() {
  int byte = ReadByte();
  if (byte == '\n' && afterCarriageReturn) byte = ReadByte();
  afterCarriageReturn = byte == '\r';
  return DecodeKey(byte);
}
