// The document's facts: the moment SOURCE_DATE_EPOCH gives (and the refusal of one that is no
// count of seconds), its local time, abbreviation and offset in the zone TZ names, and that
// zone's name as TZ gives it. Each case sets TZ and SOURCE_DATE_EPOCH in its own process.
#include "vanchart/outputs/document_facts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <ostream>

namespace {

constexpr int64_t kWinter = 1798000000;  // 2026-12-23 04:26:40 UTC
constexpr int64_t kSummer = 1780000000;  // 2026-05-28 20:26:40 UTC
constexpr const char* kBerlinRule = "CET-1CEST,M3.5.0,M10.5.0/3";

struct ZoneCase {
  const char* tz;
  int64_t epoch;
  const char* madeAt;
  const char* iso;
  const char* zone;
};

void PrintTo(const ZoneCase& c, std::ostream* os) {
  *os << "TZ=\"" << c.tz << "\" at " << c.epoch;
}

class DocumentFactsIn : public ::testing::TestWithParam<ZoneCase> {};

TEST_P(DocumentFactsIn, GiveTheLocalTimeItsOffsetAndTheZone) {
  const ZoneCase& c = GetParam();
  ASSERT_EQ(setenv("TZ", c.tz, 1), 0);
  const DocumentFacts facts = DocumentFactsAt(c.epoch);
  EXPECT_EQ(facts.madeBy, "vanchart 1.03");
  EXPECT_EQ(facts.madeAtEpoch, c.epoch);
  EXPECT_EQ(FormatMadeAt(facts), c.madeAt);
  EXPECT_EQ(FormatIsoMadeAt(facts), c.iso);
  EXPECT_EQ(facts.timeZone, c.zone);
}

// POSIX rules need no zone files, so these hold on any machine.
INSTANTIATE_TEST_SUITE_P(
    , DocumentFactsIn,
    ::testing::Values(ZoneCase{kBerlinRule, kWinter, "2026-12-23 05:26:40 +01:00",
                               "2026-12-23T05:26:40+01:00", kBerlinRule},
                      ZoneCase{kBerlinRule, kSummer, "2026-05-28 22:26:40 +02:00",
                               "2026-05-28T22:26:40+02:00", kBerlinRule},
                      ZoneCase{"NST+3:30", kWinter, "2026-12-23 00:56:40 -03:30",
                               "2026-12-23T00:56:40-03:30", "NST+3:30"},
                      ZoneCase{"", kWinter, "2026-12-23 04:26:40 +00:00",
                               "2026-12-23T04:26:40+00:00", "UTC"}),
    [](const auto& test) { return "Case" + std::to_string(test.index); });

TEST(DocumentFacts, AZoneFileIsNamedByItsPlaceUnderZoneinfo) {
  ASSERT_EQ(setenv("TZ", ":/usr/share/zoneinfo/Europe/Berlin", 1), 0);
  EXPECT_EQ(DocumentFactsAt(kWinter).timeZone, "Europe/Berlin");
  ASSERT_EQ(setenv("TZ", "America/New_York", 1), 0);
  EXPECT_EQ(DocumentFactsAt(kWinter).timeZone, "America/New_York");
}

TEST(DocumentFacts, SourceDateEpochFixesTheMomentAndIsReadStrictly) {
  ASSERT_EQ(setenv("TZ", "UTC0", 1), 0);
  ASSERT_EQ(setenv("SOURCE_DATE_EPOCH", "1798000000", 1), 0);
  DocumentFacts facts;
  std::string error;
  ASSERT_TRUE(WorkOutDocumentFacts(facts, error)) << error;
  EXPECT_EQ(FormatIsoMadeAt(facts), "2026-12-23T04:26:40+00:00");
  for (const char* bad :
       {"-1", "+5", "12abc", "1.5", " 5", "99999999999999999999", "253402300800"}) {
    SCOPED_TRACE(bad);
    ASSERT_EQ(setenv("SOURCE_DATE_EPOCH", bad, 1), 0);
    EXPECT_FALSE(WorkOutDocumentFacts(facts, error));
    EXPECT_EQ(error,
              std::string("SOURCE_DATE_EPOCH must be a count of seconds since 1970, not \"") + bad +
                  "\"");
  }
  // Empty is as good as unset: now.
  ASSERT_EQ(setenv("SOURCE_DATE_EPOCH", "", 1), 0);
  ASSERT_TRUE(WorkOutDocumentFacts(facts, error));
  EXPECT_NEAR(static_cast<double>(facts.madeAtEpoch), static_cast<double>(std::time(nullptr)), 60);
  unsetenv("SOURCE_DATE_EPOCH");
}

}  // namespace
