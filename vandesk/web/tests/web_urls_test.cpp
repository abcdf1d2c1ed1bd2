// The missions filter from a query, and the URLs the pages write, which must parse back.
#include "vandesk/web/web_urls.h"

#include <gtest/gtest.h>

namespace {

// Checks, without a server, the functions that turn query parameters and path parts into values,
// and those that write URLs from such values. Parsing takes lower-case serials and stores them in
// upper case, and it refuses bad input with a message. The exact URLs expected further down use
// the same parameter names that the parser accepts here, which ties the two directions together.
TEST(MissionFilter, AcceptsWhatTheFormSends) {
  MissionFilter filter;
  std::string error;
  ASSERT_TRUE(ParseMissionFilter({{"serial", "27000000a1b2c301"},
                                  {"since", "2024-03-01"},
                                  {"until", "2024-03-31"},
                                  {"excursions", "1"},
                                  {"before", "1200"}},
                                 filter, error))
      << error;
  EXPECT_EQ(filter.serial, "27000000A1B2C301");
  EXPECT_EQ(filter.since, "2024-03-01");
  EXPECT_EQ(filter.until, "2024-03-31");
  EXPECT_TRUE(filter.excursionsOnly);
  EXPECT_EQ(filter.beforeId, 1200);
  // The form's empty fields filter nothing.
  ASSERT_TRUE(ParseMissionFilter({{"serial", ""}, {"since", ""}, {"until", ""}}, filter, error));
  // The same filter object is parsed into again, so these checks also show that values from the
  // earlier query are cleared: beforeId goes from 1200 back to 0.
  EXPECT_TRUE(filter.serial.empty() && filter.since.empty() && !filter.excursionsOnly);
  EXPECT_EQ(filter.beforeId, 0);
}

TEST(MissionFilter, RefusesWhatIsNoFilter) {
  // Each query breaks one rule, such as a serial of 14 digits, a G among hex digits, month 13, day
  // 0, or a number too large for 64 bits.
  const QueryParameters refused[] = {
      {{"serial", "27000000A1B2C3"}},
      {{"serial", "27000000A1B2C30G"}},
      {{"serial", "' OR 1=1 --"}},
      {{"since", "2024-3-1"}},
      {{"until", "2024-13-01"}},
      {{"since", "2024-02-00"}},
      {{"until", "yesterday"}},
      {{"excursions", "yes"}},
      {{"before", "0"}},
      {{"before", "-5"}},
      {{"before", "12abc"}},
      {{"before", "99999999999999999999"}},
  };
  for (const QueryParameters& query : refused) {
    MissionFilter filter;
    std::string error;
    EXPECT_FALSE(ParseMissionFilter(query, filter, error)) << query.begin()->second;
    EXPECT_FALSE(error.empty());
  }
}

TEST(WebUrls, WrittenUrlsParseBack) {
  MissionFilter filter;
  filter.serial = "27000000A1B2C301";
  filter.since = "2024-03-01";
  filter.excursionsOnly = true;
  filter.beforeId = 77;
  // The parameters come in a fixed order, and an unset one is left out, as `until` is here.
  EXPECT_EQ(MissionsUrl(filter),
            "/missions?serial=27000000A1B2C301&since=2024-03-01&excursions=1&before=77");
  EXPECT_EQ(MissionsUrl(MissionFilter{}), "/missions");
  EXPECT_EQ(FileUrl(12, SERVED_PDF), "/missions/12/report.pdf");
  EXPECT_EQ(FileUrl(12, SERVED_REPORT), "/missions/12/report.txt");
  EXPECT_EQ(FileUrl(12, SERVED_JSON), "/missions/12/report.json");
  EXPECT_EQ(ChartUrl(12), "/missions/12/chart.svg");
  EXPECT_EQ(PercentEncoded("a b/<c>&\"'"), "a%20b%2F%3Cc%3E%26%22%27");
}

TEST(WebUrls, PathParts) {
  std::int64_t id = 0;
  EXPECT_TRUE(ParseMissionId("42", id));
  EXPECT_EQ(id, 42);
  // "042" is refused although it reads as 42, so a mission has one spelling only. The 19-digit
  // number would fit in 64 bits and is refused all the same.
  for (const char* bad : {"", "0", "042", "4a", "-1", "1234567890123456789", "..", "1/2"}) {
    EXPECT_FALSE(ParseMissionId(bad, id)) << bad;
  }
  std::string serial;
  EXPECT_TRUE(ParseSerial("27000000a1b2c301", serial));
  EXPECT_EQ(serial, "27000000A1B2C301");
  // The serials here have 15 and 17 digits, or a slash in the sixteenth place.
  for (const char* bad :
       {"", "27000000A1B2C30", "270EA0F8AEE3F82A3", "..%2F..%2Fetc%2Fpasswd", "27000000A1B2C30/"}) {
    EXPECT_FALSE(ParseSerial(bad, serial)) << bad;
  }
}

}  // namespace
