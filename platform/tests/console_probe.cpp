// A tiny console program for the console tests: starts the console, says "ready" with the key
// test's answer, prints the code of every key read until Escape, then ends as its argument says
// ("fail": exit code 1; "one": after the first key; "peek": waits on the key test first; "pid":
// also says its process id; "poll": says its process id, runs the key test for a while, says
// "polled", then reads; "stop": waits on the key test, says "stopped" and ends without reading,
// as a tool does whose script a key stopped; "answer": reads one key, then does as "stop", as
// the mission-start tool does after the dialogue's last answer).
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>

#include "platform/console.h"

namespace {

constexpr int POLLS = 100;

bool Is(const char* mode, const char* name) {
  return std::strcmp(mode, name) == 0;
}

void WaitForAKey() {
  while (!ConsoleKeyWaiting())
    usleep(1000);
}

}  // namespace

int main(int argc, char** argv) {
  const char* mode = argc > 1 ? argv[1] : "";
  ConsoleStart();
  printf("ready %d\n", ConsoleKeyWaiting() ? 1 : 0);
  if (Is(mode, "pid") || Is(mode, "poll")) printf("pid %d.\n", static_cast<int>(getpid()));
  if (Is(mode, "peek")) {
    WaitForAKey();
    printf("peeked\n");
  }
  if (Is(mode, "poll")) {
    int seen = 0;
    for (int i = 0; i < POLLS; ++i) {
      if (ConsoleKeyWaiting()) ++seen;
      usleep(2000);
    }
    printf("polled %d\n", seen);
  }
  if (Is(mode, "stop")) {
    WaitForAKey();
    printf("stopped\n");
    return 0;
  }
  for (;;) {
    int key = ConsoleReadKey();
    printf("key %d\n", key);
    if (key == KEY_ESCAPE || Is(mode, "one") || Is(mode, "answer")) break;
  }
  if (Is(mode, "answer")) {
    WaitForAKey();
    printf("stopped\n");
  }
  if (Is(mode, "fail")) exit(1);
  return 0;
}
