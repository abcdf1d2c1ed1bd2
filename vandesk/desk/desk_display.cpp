// The status line and the notices.
#include "vandesk/desk/desk_display.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdio>

namespace {

bool onTerminal;
// Set only past ShowStatus's terminal check, so ClearStatus writes no escape codes to redirected
// output.
bool statusShown;

constexpr int STATUS_TEXT_SIZE = 200;

}  // namespace

void StartDisplay() {
  onTerminal = isatty(STDOUT_FILENO) == 1;
}

void ShowStatus(const char* format, ...) {
  if (!onTerminal) return;
  char text[STATUS_TEXT_SIZE];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  // Back to the line's start, the text, the rest of the line erased.
  std::fprintf(stdout, "\r%s\033[K", text);
  // The text has no newline, so a line-buffered terminal could hold it back without this.
  std::fflush(stdout);
  statusShown = true;
}

void ClearStatus() {
  if (!statusShown) return;
  std::fputs("\r\033[K", stdout);
  std::fflush(stdout);
  statusShown = false;
}

bool PrintDeskLine(const char* text) {
  ClearStatus();
  // The flush is tested too: printf may only fill the buffer, and a full disk then shows up here.
  return std::printf("%s\n", text) >= 0 && std::fflush(stdout) == 0;
}

void PrintNotice(const char* format, ...) {
  // Flushes any erase on stdout before stderr is written, so it cannot wipe the notice.
  ClearStatus();
  std::fputs("vandesk: ", stderr);
  va_list arguments;
  va_start(arguments, format);
  std::vfprintf(stderr, format, arguments);
  va_end(arguments);
  std::fputc('\n', stderr);
}
