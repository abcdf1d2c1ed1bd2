// How `vandesk serve` is to reach its browsers, decided at start from its options and whether
// the archive has accounts: the address, TLS or a proxy in front, the read-only token, and the
// desk's session settings. Every combination that would send a password or a session's cookie
// in plain text beyond this machine is refused here, with one line.
#pragma once

#include <cstdint>
#include <string>

#include "vandesk/web/listen_address.h"
#include "vandesk/web/review_desk.h"

inline constexpr int64_t SESSION_IDLE_MAX_MINUTES = 12 * 60;

struct ServeSecurity {
  std::string listen;
  std::string tokenFile;
  std::string tlsCertificate;
  std::string tlsKey;
  std::string behindProxy;  // the public origin, "https://desk.example.org"
  std::string sessionIdle;  // minutes, as given; empty for the default
};

struct ServePlan {
  ListenAddress address;
  bool tls = false;
  bool tokenNeeded = false;  // the read-only token guards the pages (always beyond loopback
                             // without accounts; with accounts, when a token file is given)
  ReviewDeskOptions desk;
  // The origin printed at start: where browsers go.
  std::string publicBase;
};

// False with one line in `why` (without the command's prefix).
bool PlanServe(const ServeSecurity& given, bool archiveHasAccounts, ServePlan& plan,
               std::string& why);
