// Reading the runner's progress back: a row's description and " --> " open that row, "text\n"
// is a result, "." repeats the result before it.
#include "vandesk/desk/runner_progress.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "vandesk/desk/script_rows.h"

namespace {

constexpr const char ARROW[] = " --> ";
constexpr const char FOUND[] = "Vantor found: ";
constexpr const char NOT_ON_NET[] = "Vantor not on Strand Net";
constexpr const char PORT_IN_USE[] = "Strand Net in use by other process";
// The runner's own closing lines, which are no step's result.
constexpr const char SCRIPT_END[] = "End script normally";
constexpr const char SCRIPT_ABORT[] = "Aborting script due to ";

struct ProgressCookie {
  RunnerProgress* progress;
  ProgressListener listener;
  void* context;
  std::string pending;  // text of the row or result still being written
};

void Tell(const ProgressCookie& cookie) {
  if (cookie.listener != nullptr) cookie.listener(*cookie.progress, cookie.context);
}

void Copy(char* target, std::size_t size, const std::string& text) {
  std::snprintf(target, size, "%s", text.c_str());
}

// Opens row `row` of the script.
void OnRow(ProgressCookie& cookie, int row) {
  RunnerProgress& progress = *cookie.progress;
  progress.rowIndex = row;
  ++progress.rowsStarted;
  Copy(progress.row, sizeof progress.row, progress.script[row].description);
  progress.lastResult[0] = '\0';
  progress.waiting = WAIT_NONE;
  Tell(cookie);
}

RunnerWait WaitOf(const std::string& result) {
  if (result == NOT_ON_NET) return WAIT_LOGGER;
  if (result == PORT_IN_USE) return WAIT_PORT;
  return WAIT_NONE;
}

void OnResult(ProgressCookie& cookie, const std::string& result) {
  RunnerProgress& progress = *cookie.progress;
  if (result == SCRIPT_END || result.rfind(SCRIPT_ABORT, 0) == 0) return;
  Copy(progress.lastResult, sizeof progress.lastResult, result);
  if (result.rfind(FOUND, 0) == 0) {
    Copy(progress.serial, sizeof progress.serial, result.substr(sizeof FOUND - 1));
  }
  const RunnerWait waiting = WaitOf(result);
  if (waiting == progress.waiting) return;
  progress.waiting = waiting;
  Tell(cookie);
}

void Feed(ProgressCookie& cookie, char c) {
  std::string& pending = cookie.pending;
  if (c == '\n') {
    OnResult(cookie, pending);
    pending.clear();
    return;
  }
  // A mark behind a result: the same text once more, nothing new.
  if (c == '.' && pending.empty()) return;
  pending += c;
  const std::size_t arrow = sizeof ARROW - 1;
  const RunnerProgress& progress = *cookie.progress;
  if (progress.script == nullptr || pending.size() < arrow ||
      pending.compare(pending.size() - arrow, arrow, ARROW) != 0) {
    return;
  }
  // The runner walks on to the next row, or back to an earlier one.
  const int row = FindRowByDescription(progress.script, progress.rowIndex + 1,
                                       pending.substr(0, pending.size() - arrow));
  if (row < 0) return;
  OnRow(cookie, row);
  pending.clear();
}

ssize_t WriteProgress(void* cookie, const char* data, size_t size) {
  auto* state = static_cast<ProgressCookie*>(cookie);
  for (size_t i = 0; i < size; ++i)
    Feed(*state, data[i]);
  return static_cast<ssize_t>(size);
}

int CloseProgress(void* cookie) {
  delete static_cast<ProgressCookie*>(cookie);
  return 0;
}

}  // namespace

std::FILE* OpenProgressStream(RunnerProgress& progress, ProgressListener listener, void* context) {
  auto* cookie = new ProgressCookie{&progress, listener, context, {}};
  cookie_io_functions_t functions{};
  functions.write = WriteProgress;
  functions.close = CloseProgress;
  std::FILE* stream = fopencookie(cookie, "w", functions);
  if (stream == nullptr) {
    delete cookie;
    return nullptr;
  }
  // Unbuffered: the waiting state is known as soon as the runner prints it.
  std::setvbuf(stream, nullptr, _IONBF, 0);
  ResetProgress(progress, nullptr, nullptr);
  return stream;
}

void ResetProgress(RunnerProgress& progress, StepScript script, const char* serial) {
  progress = RunnerProgress{};
  progress.script = script;
  progress.rowIndex = -1;
  if (serial != nullptr) std::snprintf(progress.serial, sizeof progress.serial, "%s", serial);
}
