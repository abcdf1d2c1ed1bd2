// `vandesk serve ARCHIVE [--listen ADDRESS:PORT] [--token-file FILE] [--tls-cert FILE --tls-key
// FILE | --behind-proxy ORIGIN] [--session-idle MINUTES]`: its command line read
// into the web view's ServeOptions, and the command that serves the archive until a signal.
#pragma once

#include <string>

#include "vandesk/web/serve_archive.h"

// argv[first..argc), the arguments after "serve": true with `options` filled; false with one
// line in `why` (without the command's prefix).
bool ReadServeRequest(int argc, char** argv, int first, ServeOptions& options, std::string& why);

// Reads the command line, then serves until SIGTERM or SIGINT (exit 0); 1 after one line on
// standard error for anything refused.
int RunServeCommand(int argc, char** argv, int first);
