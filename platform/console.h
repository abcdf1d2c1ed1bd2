// The console: standard output shown at once, and the keyboard as a DOS program sees it (a key
// test that does not consume, a read of one key without echo). When standard input is a
// terminal it runs non-canonical with echo off while the program is the terminal's foreground
// job, and its modes are put back on every way out. A program in the background changes no
// modes and its key test sees no key; reading a key there waits, stopped, until it is brought
// to the foreground. When standard input is not a terminal (answers from a pipe or a file)
// nobody sits at a keyboard: the key test is always false, keys are the input's bytes, and the
// end of the input reads as Escape.
#pragma once

inline constexpr int KEY_IGNORED = 0;  // a cursor or function key: one key that means nothing
inline constexpr int KEY_BACKSPACE = 8;
inline constexpr int KEY_ENTER = 13;
inline constexpr int KEY_ESCAPE = 27;

// Prepares the console once per process: unbuffered standard output, the terminal's modes saved
// and switched (once the program is the foreground job), their restoration registered for exit
// and for every signal that ends the program, put back for a stop and switched again after it.
// Calling it again does nothing.
void ConsoleStart();

// Puts the terminal's saved modes back now (also done at exit); harmless when nothing was saved.
void ConsoleRestore();

// Whether a key is waiting. The key is not read: it stays waiting, for a later read or, when
// the program ends, for whatever reads the terminal next.
bool ConsoleKeyWaiting();

// Waits for one key and returns it: KEY_ENTER for CR, LF or CR LF, KEY_BACKSPACE for DEL or ^H,
// KEY_ESCAPE for a lone Escape or the end of the input, KEY_IGNORED for an escape sequence,
// any other byte as it is. From a terminal the LF of a CR LF is taken only when it is already
// there behind its CR; any other key already there is read with it and returned next.
int ConsoleReadKey();
