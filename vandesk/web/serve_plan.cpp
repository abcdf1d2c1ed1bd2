// The checks in the order a user meets them: the address, then each option alone, then what
// they mean together.
#include "vandesk/web/serve_plan.h"

#include <cstdlib>

namespace {

bool ReadIdleMinutes(const std::string& text, int64_t& minutes, std::string& why) {
  char* end = nullptr;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  // `end` stops at the first character that is no digit, so "30m" is refused. A number too large
  // for long long is clamped by strtoll to its maximum and fails the upper bound.
  if (text.empty() || *end != '\0' || text[0] == '+' || value < 1 ||
      value > SESSION_IDLE_MAX_MINUTES) {
    why = "--session-idle wants minutes from 1 to 720, not '" + text + "'";
    return false;
  }
  minutes = value;
  return true;
}

// Needs `plan.address` already parsed, for the loopback check. PlanServe has refused a certificate
// together with a proxy by now, so `plan.tls` is false here.
bool PlanProxy(const ServeSecurity& given, ServePlan& plan, std::string& why) {
  if (!ParseOrigin(given.behindProxy, plan.desk.publicOrigin, why)) {
    why = "--behind-proxy " + given.behindProxy + ": " + why;
    return false;
  }
  if (plan.desk.publicOrigin.scheme != "https") {
    why = "--behind-proxy wants the proxy's https:// origin: its cookies are sent over TLS only";
    return false;
  }
  if (!plan.address.loopback) {
    why = "--behind-proxy trusts a proxy on loopback only: --listen 127.0.0.1:PORT";
    return false;
  }
  plan.desk.behindProxy = true;
  // The server itself speaks plain HTTP to the proxy, but the browser's side is https, so this is
  // set although `plan.tls` is false.
  plan.desk.secure = true;
  plan.publicBase = plan.desk.publicOrigin.Text();
  return true;
}

}  // namespace

bool PlanServe(const ServeSecurity& given, bool archiveHasAccounts, ServePlan& plan,
               std::string& why) {
  plan = ServePlan{};
  if (!ParseListenAddress(given.listen, plan.address, why)) return false;
  // True when exactly one of the two files is given; both or neither pass.
  if (given.tlsCertificate.empty() != given.tlsKey.empty()) {
    why = "TLS needs both --tls-cert FILE and --tls-key FILE";
    return false;
  }
  plan.tls = !given.tlsCertificate.empty();
  if (plan.tls && !given.behindProxy.empty()) {
    why = "--behind-proxy and --tls-cert: TLS is either the proxy's or the server's own";
    return false;
  }
  int64_t minutes = SESSION_IDLE_DEFAULT_MINUTES;
  if (!given.sessionIdle.empty() && !ReadIdleMinutes(given.sessionIdle, minutes, why)) {
    return false;
  }
  // Both options configure only the review desk, which is served only with accounts. If both are
  // given, the line names --session-idle.
  if (!archiveHasAccounts && (!given.sessionIdle.empty() || !given.behindProxy.empty())) {
    why = std::string(given.sessionIdle.empty() ? "--behind-proxy" : "--session-idle") +
          " is for an archive with accounts, and this one has none";
    return false;
  }
  plan.desk.sessions.idleSeconds = minutes * 60;
  plan.desk.secure = plan.tls;
  plan.publicBase = std::string(plan.tls ? "https://" : "http://") + plan.address.Authority();
  // Must follow the two assignments above: PlanProxy replaces `secure` and `publicBase` with the
  // proxy's values, which they would otherwise overwrite.
  if (!given.behindProxy.empty() && !PlanProxy(given, plan, why)) return false;
  // A proxy setup never counts as plain beyond loopback, since PlanProxy has already insisted on a
  // loopback address.
  const bool plainBeyondLoopback = !plan.address.loopback && !plan.tls;
  if (archiveHasAccounts && plainBeyondLoopback) {
    why = "--listen " + given.listen +
          " is beyond loopback: accounts sign in over TLS only (--tls-cert FILE --tls-key "
          "FILE, or --behind-proxy ORIGIN with --listen on loopback)";
    return false;
  }
  plan.tokenNeeded = !given.tokenFile.empty();
  // TLS does not lift this: without accounts, only the token restricts who may read the pages.
  if (!archiveHasAccounts && !plan.address.loopback && !plan.tokenNeeded) {
    why = "--listen " + given.listen +
          " is beyond this machine's loopback: give --token-file FILE too";
    return false;
  }
  return true;
}
