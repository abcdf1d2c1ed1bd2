// Running the program a desk names to hear of a download that needs a person (`watch --notify
// PROGRAM`): the program itself, without a shell and without arguments, the notice on its
// standard input and its events in VANDESK_EVENT, bounded in time, so that a program that hangs,
// fails or goes missing costs the desk one line and never a logger.
#pragma once

#include <cstdint>
#include <string>

// How long a notice program may take, from its start to its exit, before it is killed.
inline constexpr int32_t NOTICE_TIMEOUT_MS = 30000;

enum NoticeResult : int16_t {
  NOTICE_OK = 0,            // the program took the notice and exited with status 0
  NOTICE_NOT_STARTED = 1,   // it could not be started (missing, not executable, ...)
  NOTICE_FAILED = 2,        // it exited with another status or was ended by a signal
  NOTICE_TIMED_OUT = 3,     // it was still running at the bound, and was killed
  NOTICE_INPUT_CLOSED = 4,  // it closed its input while the notice was handed over
  NOTICE_STOPPED = 5,       // the desk was asked to stop (a signal) and killed it
};

struct NoticeRun {
  std::string program;  // an executable's path, run as it is
  std::string events;   // VANDESK_EVENT: the events, comma-separated
  std::string input;    // what the program reads on its standard input
  int32_t timeoutMs = NOTICE_TIMEOUT_MS;
  // Looked at while the program runs; when it says true, the program is killed.
  bool (*stopRequested)() = nullptr;
};

// True when `path` names an executable regular file; false with one line in `why` ("PATH: No
// such file or directory", "PATH: is not an executable file").
bool CheckNoticeProgram(const std::string& path, std::string& why);

// Runs the program in a process group of its own, with the desk's environment and VANDESK_EVENT
// set, its standard output and error on the desk's standard error (or nowhere, when that is
// closed) so that the desk's own output stays its own. The bound covers everything: a program
// still running at it is killed with everything in its group. On anything but NOTICE_OK, `why`
// holds one line naming the program and what went wrong.
NoticeResult RunNotice(const NoticeRun& run, std::string& why);
