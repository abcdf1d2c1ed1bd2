// A logger's whereabouts and calibration state from its facts: out after a re-arm, back after
// the next download, overdue past the days allowed, a calibration overdue only after its due
// date, and the local dates of moments near midnight in zones either side of UTC.
#include "vandesk/fleet/logger_state.h"

#include <gtest/gtest.h>

namespace {

// The tests measure from one fixed moment, NOON, instead of the system clock, so ages and dates
// come out the same on each run. Facts are built as offsets from it and passed through
// WorkOutLoggerState, and the first test also passes the result on to WhereaboutsText. The date
// tests step a second or an hour across midnight to pin the rounding.
constexpr int64_t DAY = 24 * 3600;
// 2027-01-05 12:00:00 UTC.
constexpr int64_t NOON = 1799150400;

// Uses EXPECT_TRUE because the ASSERT macros cannot be used in a function that returns a value; a
// bad text is reported and the default date is returned.
CalendarDate Date(const char* text) {
  CalendarDate date;
  EXPECT_TRUE(ParseCalendarDate(text, date)) << text;
  return date;
}

TEST(LoggerState, WhereaboutsFromTheLastDownloadAndReArm) {
  LoggerFacts downloaded;
  downloaded.downloaded = true;
  downloaded.lastDownloadAt = NOON - 10 * DAY - 120;
  LoggerFacts out = downloaded;
  out.rearmed = true;
  // One minute after the download, so the re-arm wins. The age is ten days and 60 seconds, which
  // counts as 10 whole days: not over a limit of 10, but over a limit of 9.
  out.lastRearmAt = NOON - 10 * DAY - 60;
  out.rearmReference = "shipment=4711";
  LoggerFacts back = out;
  // Now the download is the later of the two, so the logger is back and the row's limit of 1 day
  // is not consulted.
  back.lastDownloadAt = NOON - DAY;
  LoggerFacts rearmedOnly;
  rearmedOnly.rearmed = true;
  rearmedOnly.lastRearmAt = NOON - 3 * DAY;
  const struct {
    const char* what;
    LoggerFacts facts;
    int32_t overdueDays;
    LoggerWhereabouts where;
    const char* text;
  } cases[] = {
      {"downloaded, never re-armed", downloaded, 5, FLEET_IN_ARCHIVE, "in the archive"},
      {"re-armed after its download", out, -1, FLEET_SENT_OUT,
       "sent out on 2026-12-26 (shipment=4711)"},
      {"out ten days, ten allowed", out, 10, FLEET_SENT_OUT,
       "sent out on 2026-12-26 (shipment=4711)"},
      {"out ten days, nine allowed", out, 9, FLEET_OUT_OVERDUE,
       "sent out on 2026-12-26 (shipment=4711): overdue, 10 days out"},
      {"downloaded again since", back, 1, FLEET_IN_ARCHIVE, "in the archive"},
      {"re-armed, never downloaded here", rearmedOnly, 2, FLEET_OUT_OVERDUE,
       "sent out on 2027-01-02: overdue, 3 days out"},
  };
  for (const auto& c : cases) {
    const LoggerState state = WorkOutLoggerState(c.facts, NOON, Date("2027-01-05"), c.overdueDays);
    EXPECT_EQ(state.where, c.where) << c.what;
    EXPECT_EQ(WhereaboutsText(c.facts, state), c.text) << c.what;
  }
}

TEST(LoggerState, ACalibrationIsOverdueOnlyAfterItsDueDate) {
  LoggerFacts facts;
  facts.calibrated = true;
  facts.due = Date("2026-11-30");
  EXPECT_FALSE(WorkOutLoggerState(facts, NOON, Date("2026-11-30"), -1).calibrationOverdue);
  EXPECT_TRUE(WorkOutLoggerState(facts, NOON, Date("2026-12-01"), -1).calibrationOverdue);
  // Default facts have calibrated false, so the empty due date is not compared at all.
  EXPECT_FALSE(WorkOutLoggerState(LoggerFacts{}, NOON, Date("2099-01-01"), -1).calibrationOverdue)
      << "never calibrated is not overdue";
  EXPECT_EQ(CalibrationOverdueNote(facts.due), "calibration due 2026-11-30: overdue");
}

TEST(LoggerState, LocalDatesNearMidnight) {
  const int64_t midnight = NOON - 12 * 3600;  // 2027-01-05 00:00 UTC
  EXPECT_EQ(FormatCalendarDate(LocalDateOf(midnight, 0)), "2027-01-05");
  EXPECT_EQ(FormatCalendarDate(LocalDateOf(midnight - 1, 0)), "2027-01-04");
  // One hour east moves 23:59:59 on the 4th to 00:59:59 on the 5th.
  EXPECT_EQ(FormatCalendarDate(LocalDateOf(midnight - 1, 3600)), "2027-01-05");
  EXPECT_EQ(FormatCalendarDate(LocalDateOf(midnight, -5 * 3600)), "2027-01-04");
  EXPECT_EQ(FormatCalendarDate(LocalDateOf(0, 0)), "1970-01-01");
  EXPECT_EQ(DayNumber(Date("1970-01-02")), 1);
  // 2028 is a leap year, so 29 February lies between the two dates.
  EXPECT_EQ(DayNumber(Date("2028-03-01")) - DayNumber(Date("2028-02-28")), 2);
}

}  // namespace
