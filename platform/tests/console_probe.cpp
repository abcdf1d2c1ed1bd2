// A tiny console program for the console tests: starts the console, says "ready" with the key
// test's answer, prints the code of every key read until Escape, then ends as its argument says
// ("fail": exit code 1; "one": after the first key; "peek": waits on the key test first; "pid":
// also says its process id).
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>

#include "platform/console.h"

int main(int argc, char** argv) {
  const char* mode = argc > 1 ? argv[1] : "";
  ConsoleStart();
  printf("ready %d\n", ConsoleKeyWaiting() ? 1 : 0);
  if (std::strcmp(mode, "pid") == 0) printf("pid %d.\n", static_cast<int>(getpid()));
  if (std::strcmp(mode, "peek") == 0) {
    while (!ConsoleKeyWaiting())
      usleep(1000);
    printf("peeked\n");
  }
  for (;;) {
    int key = ConsoleReadKey();
    printf("key %d\n", key);
    if (key == KEY_ESCAPE || std::strcmp(mode, "one") == 0) break;
  }
  if (std::strcmp(mode, "fail") == 0) exit(1);
  return 0;
}
