// The audit filter read as the missions filter is: every value checked, nothing passed on raw.
#include "vandesk/web/review_urls.h"

#include <algorithm>

#include "vandesk/people/people_limits.h"

namespace {

// An absent parameter and one given empty both come back as "", so `account=` filters nothing,
// just as leaving it out does.
std::string Parameter(const QueryParameters& query, const char* name) {
  auto found = query.find(name);
  return found == query.end() ? "" : found->second;
}

// An empty value leaves the URL untouched. Searching the URL built so far decides the separator:
// '?' for the first value added, '&' for later ones. `name` goes in unencoded, so it must be a
// plain literal.
void AddQuery(std::string& url, const char* name, const std::string& value) {
  if (value.empty()) return;
  url += url.find('?') == std::string::npos ? '?' : '&';
  url += name;
  url += '=';
  url += PercentEncoded(value);
}

// Bytes from 0x80 up are refused whether char is signed (negative, so below ' ') or unsigned
// (above '~'). Empty text passes.
bool PrintableAscii(const std::string& text) {
  for (const char each : text) {
    if (each < ' ' || each > '~') return false;
  }
  return true;
}

}  // namespace

bool ParseAuditFilter(const QueryParameters& query, AuditFilter& filter, std::string& error) {
  filter = AuditFilter{};
  // The missions filter's date check is the one the archive compares with.
  MissionFilter dates;
  // Only the two dates are handed over, so no other parameter of the audit query reaches the
  // missions filter's checks. Its error line goes back to the caller unchanged.
  QueryParameters dateQuery;
  dateQuery["since"] = Parameter(query, "since");
  dateQuery["until"] = Parameter(query, "until");
  if (!ParseMissionFilter(dateQuery, dates, error)) return false;
  filter.since = dates.since;
  filter.until = dates.until;
  filter.account = Parameter(query, "account");
  std::string why;
  if (!filter.account.empty() && !CheckAccountName(filter.account, why)) {
    error = "account: " + why;
    return false;
  }
  filter.event = Parameter(query, "event");
  // A form's GET writes a space as '+', which the server leaves as it is; no event name holds
  // a '+'.
  std::replace(filter.event.begin(), filter.event.end(), '+', ' ');
  if (filter.event.size() > AUDIT_EVENT_MAX || !PrintableAscii(filter.event)) {
    error = "event: up to 64 printable characters, as the trail names its events";
    return false;
  }
  const std::string after = Parameter(query, "after");
  if (!after.empty() && !ParseMissionId(after, filter.afterPosition)) {
    error = "before: a position in the trail";
    return false;
  }
  const std::string record = Parameter(query, "record");
  if (!record.empty() && !ParseMissionId(record, filter.record)) {
    error = "record: a mission's number";
    return false;
  }
  return true;
}

// Fields left out here are read back by ParseAuditFilter as unset; `limit` is not carried. Account
// "kim" with record 12 gives /audit?account=kim&record=12.
std::string AuditUrl(const AuditFilter& filter) {
  std::string url = AUDIT_PATH;
  AddQuery(url, "since", filter.since);
  AddQuery(url, "until", filter.until);
  AddQuery(url, "account", filter.account);
  AddQuery(url, "event", filter.event);
  if (filter.record > 0) AddQuery(url, "record", std::to_string(filter.record));
  if (filter.afterPosition > 0) AddQuery(url, "after", std::to_string(filter.afterPosition));
  return url;
}

std::string SignUrl(int64_t id) {
  return MissionUrl(id) + "/sign";
}

std::string CertificateUrl(int64_t id) {
  return MissionUrl(id) + "/certificate.pdf";
}
