// The console: unbuffered standard output, and the keyboard as one key at a time without echo,
// from a terminal (its modes in console_terminal.cpp) or from piped answers (bytes in order, the
// end of the input read as Escape).
#include "platform/console.h"

#include <poll.h>
#include <stdio.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "platform/console_terminal.h"

namespace {

constexpr int INPUT = STDIN_FILENO;
constexpr int NO_BYTE = -1;
constexpr int END_OF_INPUT = -2;
// How long the rest of an escape sequence may take to arrive after its Escape byte.
constexpr int SEQUENCE_WAIT_MS = 100;

bool started;
bool isTerminal;

int pendingByte = NO_BYTE;  // a byte read ahead (by the key test or an escape check)
bool afterCarriageReturn;   // the last key was a CR, so an LF right behind it is the same Enter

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
  if (isTerminal) TerminalStart();
}

void ConsoleRestore() {
  TerminalRestore();
}

bool ConsoleKeyWaiting() {
  if (!isTerminal) return false;
  TerminalTake();
  if (pendingByte == NO_BYTE) {
    // A key typed while another job has the terminal is that job's; reading it would stop us.
    if (!TerminalInForeground() || !ByteArrives(0)) return false;
    // The key is looked at, not read: one that stops a script stays for the next reader. Only
    // right after a CR is the byte taken, to see whether it is the LF of the same Enter.
    if (!afterCarriageReturn) return true;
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
  if (isTerminal) TerminalTake();
  int byte = ReadByte();
  if (byte == '\n' && afterCarriageReturn) byte = ReadByte();
  afterCarriageReturn = byte == '\r';
  return DecodeKey(byte);
}
