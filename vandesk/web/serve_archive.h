// `vandesk serve`'s entry: the options it takes and the function that serves until a signal.
#pragma once

#include <cstdio>
#include <string>

#include "vandesk/web/listen_address.h"
#include "vandesk/web/review_source.h"
#include "vandesk/web/server_limits.h"
#include "vandesk/web/web_source.h"

struct ServeOptions {
  std::string archive;                  // the archive to show
  std::string listen = DEFAULT_LISTEN;  // ADDRESS:PORT
  std::string tokenFile;                // required beyond loopback without accounts
  std::string tlsCertificate;           // PEM files: the server's own TLS
  std::string tlsKey;
  std::string behindProxy;  // the public https:// origin of a TLS proxy on loopback
  std::string sessionIdle;  // minutes a signed-in session may go without a request
  char unit = 'C';          // of the tables' and the logger chart's temperatures
  ServerLimits limits;
};

// Serves `source` as `options` say until SIGTERM or SIGINT, which end it cleanly with 0 (a
// server stopped as asked has done its work). With `review` (the archive's people side, when
// it has accounts) the review desk is served as well. Prints the address, and with a token the
// one-time sign-in link, on `out`; a reason it cannot start as one line on `err`, and 1.
int ServeSource(const ServeOptions& options, WebSource& source, std::FILE* out, std::FILE* err,
                ReviewSource* review = nullptr);

// `vandesk serve`: opens options.archive read-only and serves it as ServeSource does; an archive
// that cannot be opened is one line on `err` and 1.
int ServeArchive(const ServeOptions& options, std::FILE* out, std::FILE* err,
                 ReviewSource* review = nullptr);
