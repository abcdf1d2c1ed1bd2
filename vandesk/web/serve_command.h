// The serve command's words: `vandesk serve ARCHIVE [--listen ADDRESS:PORT] [--token-file FILE]`
// read into ServeOptions, its help, and the whole command for the vandesk program to call.
#pragma once

#include <cstdio>
#include <string>

#include "vandesk/web/serve_archive.h"

extern const char* const SERVE_USAGE;

// The arguments after "serve". True with `options` filled (or `help` set); false with a
// one-line reason in `error`.
bool ParseServeOptions(int argc, const char* const* argv, ServeOptions& options, bool& help,
                       std::string& error);

// Parses, then serves until a signal: 0 when stopped by SIGTERM or SIGINT (and after --help),
// 1 with one line on `err` for anything it refuses.
int RunServeCommand(int argc, const char* const* argv, std::FILE* out, std::FILE* err);
