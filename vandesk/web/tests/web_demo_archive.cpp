// Writes the web view's sample archive (six missions of two loggers, real reports, PDFs and
// JSON) into a new folder, for a look at `vandesk serve` by hand and for the benchmark:
// web_demo_archive FOLDER.
#include <cstdio>
#include <string>

#include "vandesk/web/tests/desk_archive.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: web_demo_archive FOLDER\n", stderr);
    return 1;
  }
  std::string error;
  if (!MakeDeskArchive(argv[1], DeskMissions(), error)) {
    std::fprintf(stderr, "web_demo_archive: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
