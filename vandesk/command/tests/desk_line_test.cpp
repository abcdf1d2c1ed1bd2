// The desk's line: its fields in their order, each fact a field of its own between the
// excursions and the file, the logger's clock named only when it stood more than a minute off
// the PC's, the re-arm in the profile's unit, and the JSON that says the same.
#include "vandesk/command/desk_line.h"

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "vandesk/command/kept_download.h"

namespace {

// Pins the exact text of the desk's line and of its JSON counterpart. Figures come either set by
// hand or through DeskLineFigures from a report and its statistics; facts come as a list, from
// AttentionFacts, or from a kept download with an optional profile. Both forms must tell the same
// facts in the same order, and an absent figure shows as "na" in the line and as null in the JSON.
TEST(DeskLine, PutsEveryFactBetweenTheExcursionsAndTheFile) {
  DeskFigures figures;
  figures.serial = "5E0000000A1B2C21";
  figures.samples = 1;
  figures.excursions = 1;
  EXPECT_EQ(FormatDeskLine(figures, {"no data: start delay still running", "re-armed 1 min"},
                           "returns/a.txt"),
            "5E0000000A1B2C21  1 sample  min na  max na  MKT na  1 excursion  no data: start "
            "delay still running  re-armed 1 min  returns/a.txt");
  // Until this is set the three temperatures print "na", whatever the sample count says.
  figures.known = true;
  figures.samples = 2;
  // One decimal is printed: -0.25 lies exactly between two and comes out as -0.2, 8.04 as 8.0.
  figures.minimum = -0.25;
  figures.maximum = 8.04;
  figures.meanKinetic = 4;
  figures.fahrenheit = true;
  EXPECT_EQ(FormatDeskLine(figures, {}, "f"),
            "5E0000000A1B2C21  2 samples  min -0.2 F  max 8.0 F  MKT 4.0 F  1 excursion  f");
}

TEST(DeskLine, SaysHowTheLoggerWasReArmed) {
  // The profile holds high before low, but the fact prints low first: 46, 35 becomes "35.0-46.0
  // F". A delay of 0 is left out, and a negative high keeps its sign after the dash, as in
  // "-40.0--5.0".
  const struct {
    MissionProfile profile;
    const char* fact;
  } cases[] = {
      {{false, 0, 10, false, 8, 2}, "re-armed 10 min 2.0-8.0 C roll-over no"},
      {{true, 30, 5, true, 46, 35}, "re-armed 5 min delay 30 min 35.0-46.0 F roll-over yes"},
      {{false, 0, 255, false, -5, -40}, "re-armed 255 min -40.0--5.0 C roll-over no"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RearmFact(c.profile), c.fact);
}

TEST(DeskLine, TheJsonHoldsWhatTheLineSaysAndNullsWhatItCannot) {
  KeptDownload kept;
  kept.figures.serial = "5E0000000A1B2C21";
  kept.verdict.kind = VERDICT_NO_DATA;
  kept.verdict.text = "no data: never started";
  kept.references = {{REFERENCE_NOTE, "line\"one"}};
  kept.recordId = 7;
  // The JSON library throws by default when it writes a string that is not UTF-8, so this byte
  // shows that KeptJson still returns text that parses.
  kept.file = "returns/\xff.txt";  // a name that is no UTF-8
  // A null profile means no re-arm, hence the null "rearmed" and no re-arm fact.
  const nlohmann::json without = nlohmann::json::parse(KeptJson(kept, nullptr));
  EXPECT_TRUE(without["minimum"].is_null());
  EXPECT_TRUE(without["rearmed"].is_null());
  EXPECT_EQ(without["references"]["note"], "line\"one");
  EXPECT_EQ(without["verdict"]["kind"], "no data");
  EXPECT_EQ(without["record"], 7);
  const MissionProfile profile{false, 0, 10, false, 8, 2};
  const nlohmann::json with = nlohmann::json::parse(KeptJson(kept, &profile));
  EXPECT_EQ(with["rearmed"]["highThreshold"], 8);
  // The verdict's text comes before the re-arm.
  EXPECT_EQ(with["facts"],
            nlohmann::json({"no data: never started", "re-armed 10 min 2.0-8.0 C roll-over no"}));
  EXPECT_EQ(KeptLine(kept, &profile).find('\n'), std::string::npos);
}

struct Case {
  const char* what;
  long samples;
  int64_t clockOffset;  // the logger's clock minus the PC's, seconds
  bool fahrenheit;
  const char* line;
};

TEST(DeskLine, NamesTheFiguresAndAClockOffThePc) {
  // Offsets print in whole minutes, the rest dropped: 95 s behind is "1 min". In the last row the
  // statistics still hold temperatures, yet a count of 0 must give "na".
  const Case cases[] = {
      {"clocks agree", 433, 0, false,
       "5E0000000A1B2C21  433 samples  min 10.5 C  max 29.0 C  MKT 19.8 C  14 excursions  "
       "a/r.txt"},
      {"a minute off is within the tolerance", 433, -60, false,
       "5E0000000A1B2C21  433 samples  min 10.5 C  max 29.0 C  MKT 19.8 C  14 excursions  "
       "a/r.txt"},
      {"two hours ahead", 433, 7200, false,
       "5E0000000A1B2C21  433 samples  min 10.5 C  max 29.0 C  MKT 19.8 C  14 excursions  "
       "clock 2 h 0 min ahead of the PC  a/r.txt"},
      {"behind, to the whole minute", 1, -95, true,
       "5E0000000A1B2C21  1 sample  min 10.5 F  max 29.0 F  MKT 19.8 F  14 excursions  "
       "clock 1 min behind the PC  a/r.txt"},
      {"no samples", 0, 0, false,
       "5E0000000A1B2C21  0 samples  min na  max na  MKT na  14 excursions  a/r.txt"},
  };
  for (const Case& c : cases) {
    ChartReport report{};
    report.serialNumber = "5E0000000A1B2C21";
    // Changes the unit letter only; the same 10.5 prints as C or F without conversion.
    report.fahrenheit = c.fahrenheit;
    MissionStatistics stats{};
    stats.count = c.samples;
    stats.minimum.value = 10.5;
    stats.maximum.value = 29.0;
    stats.meanKinetic = 19.84;
    // The line adds low and high alarms: 4 + 10 gives the 14 excursions in each row.
    stats.lowAlarms.count = 4;
    stats.highAlarms.count = 10;
    stats.download.loggerClockOffsetSeconds = c.clockOffset;
    // Exactly 60 s either way still counts as agreeing, so -60 adds no fact and -95 does.
    stats.download.loggerClockOff = c.clockOffset > 60 || c.clockOffset < -60;
    EXPECT_EQ(FormatDeskLine(DeskLineFigures(report, stats), AttentionFacts(stats), "a/r.txt"),
              c.line)
        << c.what;
  }
}

}  // namespace
