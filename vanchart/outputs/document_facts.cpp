// The document's facts from the C library's clock and zone: SOURCE_DATE_EPOCH read strictly, the
// zone named by TZ (or by the link /etc/localtime when TZ is not set).
#include "vanchart/outputs/document_facts.h"

#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string_view>

#include "vanchart/report/text_join.h"
#include "vanchart/statistics/readable_time.h"

namespace {

constexpr int64_t kLatestEpoch = 253402300799;  // 9999-12-31 23:59:59 UTC
constexpr std::string_view kZoneFolder = "zoneinfo/";

// "Europe/Berlin" out of "/usr/share/zoneinfo/Europe/Berlin"; empty when the path has no zone.
std::string ZoneOfPath(std::string_view path) {
  const std::size_t at = path.rfind(kZoneFolder);
  return at == std::string_view::npos ? std::string()
                                      : std::string(path.substr(at + kZoneFolder.size()));
}

// The name of the zone that times are read in: TZ as the C library reads it.
std::string ZoneName(const std::string& abbreviation, int64_t offset) {
  const char* tz = std::getenv("TZ");
  std::string name;
  if (tz == nullptr) {
    char target[512];
    const ssize_t length = readlink("/etc/localtime", target, sizeof target - 1);
    if (length > 0) name = ZoneOfPath(std::string_view(target, static_cast<std::size_t>(length)));
  } else if (*tz == '\0') {
    name = "UTC";
  } else {
    std::string_view given = tz;
    if (given.front() == ':') given.remove_prefix(1);
    name = given.starts_with("/") ? ZoneOfPath(given) : std::string(given);
  }
  if (!name.empty()) return name;
  return Joined({abbreviation, " (", FormatUtcOffset(offset), ")"});
}

bool ParseEpoch(std::string_view text, int64_t& epoch) {
  if (text.empty() || text.front() < '0' || text.front() > '9') return false;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, epoch);
  return error == std::errc() && stop == end && epoch <= kLatestEpoch;
}

}  // namespace

std::string FormatUtcOffset(int64_t seconds) {
  const int64_t minutes = (seconds < 0 ? -seconds : seconds) / 60;
  char text[24];
  std::snprintf(text, sizeof text, "UTC%c%02lld:%02lld", seconds < 0 ? '-' : '+',
                static_cast<long long>(minutes / 60), static_cast<long long>(minutes % 60));
  return text;
}

DocumentFacts DocumentFactsAt(int64_t epoch) {
  DocumentFacts facts{};
  facts.madeBy = "vanchart " VANTOR_VERSION;
  facts.madeAtEpoch = epoch;
  tzset();
  const auto when = static_cast<std::time_t>(epoch);
  std::tm local{};
  if (localtime_r(&when, &local) != nullptr) {
    facts.madeAt = {
        {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min},
        local.tm_sec};
    facts.utcOffsetSeconds = local.tm_gmtoff;
    facts.zoneAbbreviation = local.tm_zone != nullptr ? local.tm_zone : "";
  }
  facts.timeZone = ZoneName(facts.zoneAbbreviation, facts.utcOffsetSeconds);
  return facts;
}

bool WorkOutDocumentFacts(DocumentFacts& facts, std::string& error) {
  const char* fixed = std::getenv("SOURCE_DATE_EPOCH");
  int64_t epoch = std::time(nullptr);
  // An empty value counts as none, as a shell's "SOURCE_DATE_EPOCH= vanchart ..." means.
  if (fixed != nullptr && *fixed != '\0' && !ParseEpoch(fixed, epoch)) {
    error = Joined({"SOURCE_DATE_EPOCH must be a count of seconds since 1970, not \"",
                    std::string_view(fixed).substr(0, 40), "\""});
    return false;
  }
  facts = DocumentFactsAt(epoch);
  return true;
}

std::string FormatMadeAt(const DocumentFacts& facts) {
  return Joined(
      {FormatReadableTime(facts.madeAt), " ", FormatReadableOffset(facts.utcOffsetSeconds)});
}

std::string FormatIsoMadeAt(const DocumentFacts& facts) {
  const std::string offset = FormatUtcOffset(facts.utcOffsetSeconds).substr(3);
  return FormatIsoSeconds(facts.madeAt.minute, facts.madeAt.second) + offset;
}
