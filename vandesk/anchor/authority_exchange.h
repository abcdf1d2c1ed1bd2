// One exchange with a time-stamping authority over HTTP or HTTPS: the query posted, the reply's
// bytes taken back, the whole of it (connecting, sending, every byte of the answer) held to one
// bound, so an authority that trickles or stalls costs the desk no more than that.
#pragma once

#include <chrono>
#include <string>

#include "vandesk/anchor/anchor_result.h"
#include "vandesk/anchor/authority_url.h"

// Posts `query` (a DER time-stamp request) to `url` as application/timestamp-query and puts
// the body of a 200 application/timestamp-reply answer into `reply`. ANCHOR_UNREACHABLE,
// ANCHOR_TOO_SLOW or ANCHOR_NOT_TIME_STAMP with `why` otherwise. The host name's lookup is the
// system resolver's, before the bound starts.
AnchorResult ExchangeWithAuthority(const AuthorityUrl& url, const std::string& query,
                                   std::chrono::milliseconds bound, std::string& reply,
                                   std::string& why);
