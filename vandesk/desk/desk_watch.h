// The returns desk's loop: wait for a logger in the reader, download it, have it kept,
// optionally re-arm it, print its line, then wait until it has left the reader before taking
// the next. Keeping (naming, archiving, the outputs) and the line are the caller's, through
// two functions.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "vandesk/desk/logger_download.h"
#include "vandesk/desk/logger_rearm.h"

// Exit codes of a watch.
inline constexpr int WATCH_OK = 0;
inline constexpr int WATCH_FAILED = 1;
inline constexpr int WATCH_TIMED_OUT = 2;

// Keeps `download`: true once it is safely kept (files synced, record committed); false with
// one line in `why` when nothing of it was kept.
using KeepFunction = bool (*)(void* context, const LoggerDownload& download, std::string& why);

// The line printed for the download kept last, once its re-arm is over: `rearmed` is the
// profile the logger was started with, null when it was not re-armed.
using LineFunction = std::string (*)(void* context, const MissionProfile* rearmed);

// Told of each re-arm that completed: the logger, and the PC's time its clock was set from.
using RearmedFunction = void (*)(void* context, const char* serial, std::time_t clockSet);

struct WatchOptions {
  bool fahrenheit = false;                // vanfetch's /F
  bool debugDump = false;                 // vanfetch's /D
  bool once = false;                      // one logger, then end
  double timeoutSeconds = 0;              // a wait longer than this gives up; 0: wait for ever
  const MissionProfile* rearm = nullptr;  // null: no re-arm
  KeepFunction keep = nullptr;
  LineFunction line = nullptr;
  void* keepContext = nullptr;        // handed to both
  RearmedFunction rearmed = nullptr;  // null: no one to tell
  void* rearmedContext = nullptr;
};

// Runs the desk until --once is done, a wait times out, a signal arrives, the user quits (q or
// Escape while waiting), or a fault ends it; the exit code (128 + the signal for a signal).
// The drivers must be loaded and the default port read.
int RunWatch(const WatchOptions& options);
