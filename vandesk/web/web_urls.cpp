// Checking what a request's path and query hold, and writing the URLs back.
#include "vandesk/web/web_urls.h"

#include <cctype>

#include "vandesk/base/local_date.h"
#include "vandesk/base/logger_serial.h"
#include "vandesk/web/served_file_names.h"

namespace {

// Only ASCII '0' to '9' pass, so a sign, a space or a decimal point makes the text false. Empty
// text is false too, which ParseMissionId relies on before it looks at text[0].
bool AllDigits(const std::string& text) {
  if (text.empty()) return false;
  for (char each : text) {
    if (each < '0' || each > '9') return false;
  }
  return true;
}

// A local day YYYY-MM-DD, as the desk's filters read it.
bool IsDate(const std::string& text) {
  std::time_t start = 0;
  int64_t span = 0;
  return ReadLocalDate(text, start, span) && span == 86400;
}

// A missing parameter and one given without a value both come back as "", so "?since=" filters no
// more than leaving since out.
std::string Parameter(const QueryParameters& query, const char* name) {
  auto found = query.find(name);
  return found == query.end() ? "" : found->second;
}

void AddQuery(std::string& url, const char* name, const std::string& value) {
  // The first parameter finds no '?' in the URL and brings one; later ones join with '&', as in
  // /missions?since=2024-05-01&excursions=1. Only the value is encoded, so `name` must need no
  // encoding itself.
  url += url.find('?') == std::string::npos ? '?' : '&';
  url += name;
  url += '=';
  url += PercentEncoded(value);
}

}  // namespace

bool ParseMissionId(const std::string& text, std::int64_t& id) {
  // At most 18 digits means at most 999999999999999999, which fits std::int64_t, so std::stoll
  // below cannot throw. Refusing a leading zero rules out 0 itself and gives each id one spelling:
  // "7" passes, "007" does not. `id` is left alone on false.
  if (!AllDigits(text) || text.size() > 18 || text[0] == '0') return false;
  id = std::stoll(text);
  return true;
}

bool ParseSerial(const std::string& text, std::string& serial) {
  char upper[LOGGER_SERIAL_SIZE];
  if (!ReadLoggerSerial(text, upper)) return false;
  serial = upper;
  return true;
}

bool ParseMissionFilter(const QueryParameters& query, MissionFilter& filter, std::string& error) {
  // Nothing from an earlier use of `filter` survives. The fields are then filled as the checks
  // pass, so after a false return it may be partly set and only `error` is of use.
  filter = MissionFilter{};
  const std::string serial = Parameter(query, "serial");
  if (!serial.empty() && !ParseSerial(serial, filter.serial)) {
    error = "serial: 16 hexadecimal digits, as the logger's label shows them";
    return false;
  }
  filter.since = Parameter(query, "since");
  filter.until = Parameter(query, "until");
  if ((!filter.since.empty() && !IsDate(filter.since)) ||
      (!filter.until.empty() && !IsDate(filter.until))) {
    error = "since and until: a date as YYYY-MM-DD";
    return false;
  }
  const std::string excursions = Parameter(query, "excursions");
  if (!excursions.empty() && excursions != "1") {
    error = "excursions: 1, or left out";
    return false;
  }
  filter.excursionsOnly = excursions == "1";
  const std::string before = Parameter(query, "before");
  // ParseMissionId never yields 0, which is why MissionsUrl can take a beforeId of 0 as not set.
  if (!before.empty() && !ParseMissionId(before, filter.beforeId)) {
    error = "before: a mission's number";
    return false;
  }
  return true;
}

// The parameter names and forms must match what ParseMissionFilter reads, or a link built here
// would lose its filter or be refused.
std::string MissionsUrl(const MissionFilter& filter) {
  std::string url = "/missions";
  if (!filter.serial.empty()) AddQuery(url, "serial", filter.serial);
  if (!filter.since.empty()) AddQuery(url, "since", filter.since);
  if (!filter.until.empty()) AddQuery(url, "until", filter.until);
  if (filter.excursionsOnly) AddQuery(url, "excursions", "1");
  if (filter.beforeId > 0) AddQuery(url, "before", std::to_string(filter.beforeId));
  return url;
}

std::string MissionUrl(std::int64_t id) {
  return "/missions/" + std::to_string(id);
}

std::string ChartUrl(std::int64_t id) {
  return MissionUrl(id) + "/chart.svg";
}

std::string FileUrl(std::int64_t id, ServedFile kind) {
  return MissionUrl(id) + "/" + NamesOf(kind).urlName;
}

std::string LoggerUrl(const std::string& serial) {
  return "/loggers/" + PercentEncoded(serial);
}

std::string PercentEncoded(const std::string& text) {
  static const char DIGITS[] = "0123456789ABCDEF";
  std::string encoded;
  for (char each : text) {
    // Where char is signed, a byte from 0x80 up is negative: std::isalnum must not be given that,
    // and the shift below would index before DIGITS. As unsigned, 0xC3 splits into 12 and 3 and
    // becomes "%C3".
    const auto byte = static_cast<unsigned char>(each);
    if (std::isalnum(byte) || each == '-' || each == '_' || each == '.' || each == '~') {
      encoded += each;
    } else {
      encoded += '%';
      encoded += DIGITS[byte >> 4];
      encoded += DIGITS[byte & 15];
    }
  }
  return encoded;
}
