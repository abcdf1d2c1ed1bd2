// The desk's line for an archived logger: its figures, "na" without samples, and the logger's
// clock named only when it stood more than a minute off the PC's.
#include "vandesk/command/desk_line.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
  const char* what;
  long samples;
  int64_t clockOffset;  // the logger's clock minus the PC's, seconds
  bool fahrenheit;
  const char* line;
};

TEST(DeskLine, NamesTheFiguresAndAClockOffThePc) {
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
    report.fahrenheit = c.fahrenheit;
    MissionStatistics stats{};
    stats.count = c.samples;
    stats.minimum.value = 10.5;
    stats.maximum.value = 29.0;
    stats.meanKinetic = 19.84;
    stats.lowAlarms.count = 4;
    stats.highAlarms.count = 10;
    stats.download.loggerClockOffsetSeconds = c.clockOffset;
    stats.download.loggerClockOff = c.clockOffset > 60 || c.clockOffset < -60;
    EXPECT_EQ(FormatDeskLine(report, stats, "a/r.txt"), c.line) << c.what;
  }
}

}  // namespace
