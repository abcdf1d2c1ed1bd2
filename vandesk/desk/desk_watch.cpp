// The watch loop and its waits.
#include "vandesk/desk/desk_watch.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/console.h"
#include "vandesk/desk/bus_presence.h"
#include "vandesk/desk/desk_display.h"
#include "vandesk/desk/desk_stop.h"
#include "vandesk/desk/script_rows.h"

namespace {

constexpr int LOOK_PAUSE_MS = 10;
// A caught signal lets a started re-arm finish for this long before it stops it.
constexpr double REARM_GRACE_SECONDS = 5.0;
constexpr int EXIT_SIGNAL_BASE = 128;

enum WaitOutcome : uint8_t { WAIT_TAKEN, WAIT_QUIT, WAIT_ENDED };

struct Watch {
  const WatchOptions* options;
  RunnerProgress progress;
  std::FILE* progressStream;
  char inHand[DESK_SERIAL_SIZE];  // the logger that must leave before the next is taken
  const char* phase;              // what the status line says the desk does: "downloading"
  const char* phaseNoun;          // and the same as the notices name it: "its download"
  bool downloading;               // the download script runs (its rows give the share done)
  int exitCode;                   // with WAIT_ENDED
};

// The runner's progress, on the status line of the watch in `context`; a row that repeats for
// want of the logger or the port starts the wait clock. A download shows where it stands by the
// row the runner is at.
void OnProgress(const RunnerProgress& progress, void* context) {
  const Watch& watch = *static_cast<const Watch*>(context);
  if (progress.waiting == WAIT_NONE) {
    StopWaitClock();
    if (progress.serial[0] == '\0') return;
    if (watch.downloading) {
      ShowStatus("%s %s: %s (%d%%)", watch.phase, progress.serial, progress.row,
                 DownloadPercent(progress.script, progress.rowIndex));
    } else {
      ShowStatus("%s %s: %s", watch.phase, progress.serial, progress.row);
    }
    return;
  }
  StartWaitClock();
  if (progress.waiting == WAIT_PORT) {
    ShowStatus("waiting for the port: another program holds it");
  } else if (progress.serial[0] == '\0') {
    ShowStatus("waiting for a logger in the reader");
  } else {
    PrintNotice("%s left the reader during %s: waiting for it to return", progress.serial,
                watch.phaseNoun);
    ShowStatus("waiting for %s to return to the reader (any key abandons it)", progress.serial);
  }
}

int SignalExit() {
  return EXIT_SIGNAL_BASE + CaughtSignal();
}

// A stop while waiting: quit, time out, end by a signal, or a key that means nothing here.
bool EndsTheWait(Watch& watch, DeskStop stop, WaitOutcome& outcome) {
  if (stop == DESK_STOP_SIGNAL) {
    watch.exitCode = SignalExit();
    outcome = WAIT_ENDED;
    return true;
  }
  if (stop == DESK_STOP_TIMEOUT) {
    if (watch.inHand[0] != '\0') {
      PrintNotice("gave up after %g seconds: %s is still in the reader",
                  watch.options->timeoutSeconds, watch.inHand);
    } else {
      PrintNotice("gave up after %g seconds: no logger in the reader",
                  watch.options->timeoutSeconds);
    }
    watch.exitCode = WATCH_TIMED_OUT;
    outcome = WAIT_ENDED;
    return true;
  }
  if (stop == DESK_STOP_KEY) {
    const int key = TakeStopKey();
    if (key == 'q' || key == 'Q' || key == KEY_ESCAPE) {
      outcome = WAIT_QUIT;
      return true;
    }
  }
  return false;
}

// Waits until a logger other than the one in hand is in the reader.
WaitOutcome WaitForLogger(Watch& watch) {
  StartWaitClock();
  for (;;) {
    char serial[DESK_SERIAL_SIZE] = "";
    char why[STEP_TEXT_SIZE] = "";
    const BusPresence presence = LookAtBus(serial, why);
    if (presence == PRESENCE_FAULT) {
      PrintNotice("the bus cannot be used: %s", why);
      watch.exitCode = WATCH_FAILED;
      return WAIT_ENDED;
    }
    if (presence == PRESENCE_FOUND && std::strcmp(serial, watch.inHand) != 0) break;
    if (presence == PRESENCE_NONE) watch.inHand[0] = '\0';
    if (presence == PRESENCE_BUSY) {
      ShowStatus("waiting for the port: another program holds it");
    } else if (watch.inHand[0] != '\0') {
      ShowStatus("waiting for %s to leave the reader", watch.inHand);
    } else {
      ShowStatus("waiting for a logger in the reader (q quits)");
    }
    WaitOutcome outcome = WAIT_TAKEN;
    if (EndsTheWait(watch, StopRequested(), outcome)) {
      StopWaitClock();
      return outcome;
    }
    PauseMs(LOOK_PAUSE_MS);
  }
  StopWaitClock();
  watch.inHand[0] = '\0';
  return WAIT_TAKEN;
}

void KeepInHand(Watch& watch, const char* serial) {
  std::snprintf(watch.inHand, sizeof watch.inHand, "%s", serial);
}

// A download the key test stopped; false when the watch ends here (exitCode set).
bool AfterStoppedDownload(Watch& watch) {
  const char* serial = watch.progress.serial;
  const DeskStop stop = LastStop();
  if (stop == DESK_STOP_KEY) TakeStopKey();
  if (serial[0] != '\0') {
    PrintNotice("%s: download %s; nothing of it is archived", serial,
                stop == DESK_STOP_KEY ? "abandoned" : "stopped");
  }
  KeepInHand(watch, serial);
  if (stop == DESK_STOP_SIGNAL) {
    watch.exitCode = SignalExit();
    return false;
  }
  if (stop == DESK_STOP_TIMEOUT) {
    PrintNotice("gave up after %g seconds waiting for %s", watch.options->timeoutSeconds,
                serial[0] != '\0' ? serial : "a logger");
    watch.exitCode = WATCH_TIMED_OUT;
    return false;
  }
  return true;
}

// Re-arms the logger just kept; false when the re-arm did not complete.
bool Rearm(Watch& watch, const char* serial) {
  watch.phase = "re-arming";
  watch.phaseNoun = "its re-arm";
  watch.downloading = false;
  HoldSignals(REARM_GRACE_SECONDS);
  bool missionScriptBegan = false;
  // The mission script's encoder sets the logger's clock from the PC's as it runs.
  const std::time_t clockSet = std::time(nullptr);
  const RearmResult result = RearmLogger(*watch.options->rearm, serial, watch.progressStream,
                                         watch.progress, missionScriptBegan);
  ReleaseSignals();
  StopWaitClock();
  if (result == REARM_DONE) {
    if (watch.options->rearmed != nullptr) {
      watch.options->rearmed(watch.options->rearmedContext, serial, clockSet);
    }
    return true;
  }
  if (LastStop() == DESK_STOP_KEY) TakeStopKey();
  const char* state =
      missionScriptBegan ? "it may be cleared without a mission" : "nothing was written to it";
  if (result == REARM_OTHER_LOGGER) {
    PrintNotice("%s left the reader before its re-arm: not re-armed", serial);
  } else if (result == REARM_STOPPED) {
    PrintNotice("%s: re-arm stopped; %s", serial, state);
  } else {
    PrintNotice("%s: re-arm failed (%s); %s", serial, watch.progress.lastResult, state);
  }
  return false;
}

// One logger from its download to its re-arm; false when the watch ends (exitCode set).
bool TakeLogger(Watch& watch) {
  const WatchOptions& options = *watch.options;
  watch.phase = "downloading";
  watch.phaseNoun = "its download";
  watch.downloading = true;
  LoggerDownload download;
  const DownloadResult result = DownloadLogger(options.fahrenheit, options.debugDump,
                                               watch.progressStream, watch.progress, download);
  StopWaitClock();
  if (result == DOWNLOAD_STOPPED) {
    if (!AfterStoppedDownload(watch)) return false;
    watch.exitCode = WATCH_FAILED;
    return !options.once;
  }
  if (result == DOWNLOAD_FAILED) {
    const char* serial = watch.progress.serial;
    PrintNotice("%s: not downloaded (%s); nothing of it is archived",
                serial[0] != '\0' ? serial : "the logger", download.why.c_str());
    KeepInHand(watch, serial);
    watch.exitCode = WATCH_FAILED;
    return !options.once;
  }
  KeepInHand(watch, download.serial);
  ShowStatus("archiving %s", download.serial);
  std::string why;
  if (!options.keep(options.keepContext, download, why)) {
    PrintNotice("%s: not archived: %s; the logger is left as it is", download.serial, why.c_str());
    watch.exitCode = WATCH_FAILED;
    return false;
  }
  watch.exitCode = WATCH_OK;
  // The line comes after the re-arm, so that it can say how the logger was started again.
  const bool rearmed = options.rearm != nullptr && Rearm(watch, download.serial);
  if (options.rearm != nullptr && !rearmed) watch.exitCode = WATCH_FAILED;
  const std::string line = options.line(options.keepContext, rearmed ? options.rearm : nullptr);
  if (!PrintDeskLine(line.c_str())) {
    watch.exitCode = WATCH_FAILED;
    return false;
  }
  if (CaughtSignal() != 0) {
    watch.exitCode = SignalExit();
    return false;
  }
  return !options.once;
}

}  // namespace

int RunWatch(const WatchOptions& options) {
  Watch watch{};
  watch.options = &options;
  watch.phase = "downloading";
  watch.phaseNoun = "its download";
  watch.progressStream = OpenProgressStream(watch.progress, OnProgress, &watch);
  if (watch.progressStream == nullptr) {
    PrintNotice("no memory for the runner's progress");
    return WATCH_FAILED;
  }
  StartDisplay();
  InstallDeskKeyTest();
  SetWaitLimit(options.timeoutSeconds);
  for (;;) {
    const WaitOutcome waited = WaitForLogger(watch);
    if (waited == WAIT_QUIT) {
      watch.exitCode = WATCH_OK;
      break;
    }
    if (waited == WAIT_ENDED || !TakeLogger(watch)) break;
  }
  ClearStatus();
  std::fclose(watch.progressStream);
  return watch.exitCode;
}
