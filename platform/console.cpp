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

int pendingByte = NO_BYTE;  // a byte read ahead (behind a CR or an Escape), the next key's
bool afterCarriageReturn;   // piped answers: the last key was a CR, so an LF next is the same Enter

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

// Whether a key is waiting. It only looks: a terminal's byte cannot be looked at without
// taking it, so nothing is read here and a key that stops a script stays for the next reader.
bool ConsoleKeyWaiting() {
  if (!isTerminal) return false;
  TerminalTake();
  if (pendingByte != NO_BYTE) return true;
  // A key typed while another job has the terminal is that job's, not this program's.
  return TerminalInForeground() && ByteArrives(0);
}

// An Enter may come as CR alone or as CR LF. From a terminal the LF of a pair arrives with its
// CR, so it is taken only if it is already there, and any other key already there is kept as
// the next key; the key test never has to read. Piped answers have no key test: there the LF
// is looked for when the next key is read.
int ConsoleReadKey() {
  if (isTerminal) TerminalTake();
  int byte = ReadByte();
  if (byte == '\n' && afterCarriageReturn) byte = ReadByte();
  afterCarriageReturn = false;
  if (byte == '\r') {
    if (!isTerminal) {
      afterCarriageReturn = true;
    } else if (const int behind = ReadByteWithin(0); behind != '\n' && behind != NO_BYTE) {
      pendingByte = behind;
    }
  }
  return DecodeKey(byte);
}
