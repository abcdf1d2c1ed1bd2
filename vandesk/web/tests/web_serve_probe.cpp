// A stand-in for `vandesk serve` over the sample archive in memory, for the tests of the serve
// entry's start-up lines, refusals and signals: web_serve_probe [--listen A] [--token-file F].
#include <cstdio>
#include <cstring>

#include "vandesk/web/serve_archive.h"
#include "vandesk/web/tests/sample_archive.h"

int main(int argc, char** argv) {
  ServeOptions options;
  options.archive = "sample";
  options.limits.idleMilliseconds = 300;
  for (int at = 1; at + 1 < argc; at += 2) {
    if (std::strcmp(argv[at], "--listen") == 0) options.listen = argv[at + 1];
    if (std::strcmp(argv[at], "--token-file") == 0) options.tokenFile = argv[at + 1];
  }
  MemorySource source("sample");
  FillSampleArchive(source);
  return ServeSource(options, source, stdout, stderr);
}
