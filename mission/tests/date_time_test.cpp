// BCD, date and temperature conversions, the dates checked against the C library's calendar.
#include "mission/date_time.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <tuple>

#include "test_support.h"

namespace {

using Fields = std::tuple<int, int, int, int, int, int>;

// Both overloads give the same tuple order, so a decoded date and a C library date compare in one
// assertion.
Fields FieldsOf(const DateTime& d) {
  return {d.year, d.month, d.day, d.hours, d.minutes, d.seconds};
}

// tm_year counts from 1900 and tm_mon from 0; the offsets bring them to the DateTime convention.
Fields FieldsOf(const std::tm& t) {
  return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
}

// Nothing is validated, so tests can build impossible dates such as month 0 or hour 24.
DateTime Date(int year, int month, int day, int hours = 0, int minutes = 0, int seconds = 0) {
  DateTime d{};
  d.year = static_cast<uint16_t>(year);
  d.month = static_cast<uint16_t>(month);
  d.day = static_cast<uint16_t>(day);
  d.hours = static_cast<uint16_t>(hours);
  d.minutes = static_cast<uint16_t>(minutes);
  d.seconds = static_cast<uint16_t>(seconds);
  return d;
}

// The full rule is kept as an independent reference. In the tested years only 2000 reaches the
// century clauses, and it is a leap year through the 400 rule.
bool IsGregorianLeap(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysIn(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return days[month - 1] + (month == 2 && IsGregorianLeap(year) ? 1 : 0);
}

// 36500 days * 86400 seconds, which is 2069-12-07 00:00:00, the last time SecondsToDate converts.
constexpr uint32_t LAST_VALID = 3153600000u;

}  // namespace

TEST(Bcd, PacksAndUnpacksTheClockDigits) {
  const std::pair<int16_t, uint8_t> cases[] = {
      {0, 0x00}, {9, 0x09}, {10, 0x10}, {59, 0x59}, {99, 0x99}};
  for (const auto& [value, bcd] : cases) {
    EXPECT_EQ(ToBcd(value), bcd) << value;
    EXPECT_EQ(FromBcd(bcd), value) << value;
  }
  for (int16_t v = 0; v <= 99; ++v)
    EXPECT_EQ(FromBcd(ToBcd(v)), v);
}

// The high nibble counts ten and the low one is added unchecked: 0x1F is 10 + 15 = 25, and 0xFF is
// 150 + 15 = 165. The first is the largest month the register page mask lets through.
TEST(Bcd, TakesNonDecimalNibblesAsTheyAre) {
  EXPECT_EQ(FromBcd(0x1F), 25);
  EXPECT_EQ(FromBcd(0xFF), 165);
}

// Every day of the range, at several times of day, against gmtime (no zone applied).
TEST(SecondsToDate, AgreesWithTheCLibraryOverTheWholeRange) {
  for (uint32_t day = 0; day <= 36500; ++day) {
    // Both ends of the day and the last second of its first hour are fixed; the fifth time shifts
    // with the day, so the times are not the same on each date.
    const uint32_t times[] = {0, 1, 3599, 43200, (day * 7919u) % 86400u, 86399};
    for (uint32_t second : times) {
      const uint32_t t = day * 86400u + second;
      // On day 36500 only second 0 is still in range; the later times belong to the clamping test.
      if (t > LAST_VALID) continue;
      const std::time_t when = t;
      std::tm reference{};
      gmtime_r(&when, &reference);
      DateTime date{};
      SecondsToDate(date, t);
      // A fatal assertion stops at the first mismatch instead of reporting one for each later
      // time.
      ASSERT_EQ(FieldsOf(date), FieldsOf(reference)) << "time " << t;
    }
  }
}

// Every calendar date of the range (leap days included), at a time of day that varies, against
// timegm; the dates are built from the Gregorian rule, not from SecondsToDate.
TEST(DateToSeconds, AgreesWithTheCLibraryOnEveryDate) {
  int checked = 0;
  for (int year = 1970; year <= 2069; ++year) {
    for (int month = 1; month <= 12; ++month) {
      for (int day = 1; day <= DaysIn(year, month); ++day) {
        // December 7 itself is kept, at 11:43:36. That is past LAST_VALID, so DateToSeconds is
        // checked slightly beyond the limit of SecondsToDate.
        if (year == 2069 && month == 12 && day > 7) continue;
        const int hours = (day * 5) % 24;
        const int minutes = (day * 13 + month) % 60;
        const int seconds = (year + day) % 60;
        ASSERT_EQ(DateToSeconds(Date(year, month, day, hours, minutes, seconds)),
                  Seconds(year, month, day, hours, minutes, seconds))
            << year << "-" << month << "-" << day;
        ++checked;
      }
    }
  }
  EXPECT_EQ(checked, 36501);  // 1970-01-01 to 2069-12-07 inclusive: none skipped
}

TEST(SecondsToDate, ClampsTimesBeyondTheRangeTo1970) {
  DateTime date{};
  // The limit is inclusive: this value converts normally and the next second already clamps.
  SecondsToDate(date, LAST_VALID);
  EXPECT_EQ(FieldsOf(date), Fields(2069, 12, 7, 0, 0, 0));
  for (uint32_t t : {LAST_VALID + 1, 4000000000u, UINT32_MAX}) {
    // The date still holds the previous result, so the check also shows that clamping overwrites
    // the fields.
    SecondsToDate(date, t);
    EXPECT_EQ(FieldsOf(date), Fields(1970, 1, 1, 0, 0, 0)) << t;
  }
}

TEST(DateToSeconds, TakesFieldsUnvalidated) {
  EXPECT_EQ(DateToSeconds(Date(2000, 2, 29)), 951782400u);
  EXPECT_EQ(DateToSeconds(Date(1972, 3, 1)), 68256000u);
  EXPECT_EQ(DateToSeconds(Date(1999, 12, 31, 23, 59, 30)), 946684770u);
  EXPECT_EQ(DateToSeconds(Date(2001, 2, 28, 24)), 983404800u);  // = 2001-03-01 00:00:00
  // Days are simply added to the start of the month, so April 31 runs on into May 1.
  EXPECT_EQ(DateToSeconds(Date(2001, 4, 31)), DateToSeconds(Date(2001, 5, 1)));
  EXPECT_EQ(DateToSeconds(Date(2001, 0, 5)), DateToSeconds(Date(2001, 1, 5)));  // month 0
}

// Months past the table (a corrupt clock byte decodes up to 25) count as the end of the year.
TEST(DateToSeconds, TreatsMonthsPastTheTableAsTheYearsEnd) {
  const uint32_t nextNewYear = DateToSeconds(Date(2002, 1, 1));
  EXPECT_EQ(DateToSeconds(Date(2001, 13, 1)), nextNewYear);
  // 25 is what FromBcd gives for 0x1F, the widest month value the register page mask allows.
  for (int month = 14; month <= 25; ++month) {
    EXPECT_EQ(DateToSeconds(Date(2001, month, 1)), nextNewYear) << month;
  }
}

TEST(DateToSeconds, GivesZeroForDatesBefore1970) {
  // These are the date fields an all-zero clock decodes to: no century bit gives 1900, with month
  // and day 0.
  EXPECT_EQ(DateToSeconds(Date(1900, 0, 0)), 0u);
  EXPECT_EQ(DateToSeconds(Date(1969, 12, 31, 23, 59, 59)), 0u);
  EXPECT_EQ(DateToSeconds(Date(1970, 1, 1, 0, 0, 1)), 1u);
}

TEST(Temperature, ConvertsRawBytes) {
  struct Case {
    uint8_t raw;
    float celsius;
    float fahrenheit;
  };
  // Raw 130 is 130 / 2 - 40 = 25.0 Celsius, or 77.0 Fahrenheit. Comparison is exact, so -39.1 is
  // rounded once from double to float, as CelsiusToFahrenheit does.
  const Case cases[] = {{0, -40.0f, -40.0f},
                        {1, -39.5f, static_cast<float>(-39.1)},
                        {130, 25.0f, 77.0f},
                        {250, 85.0f, 185.0f},
                        {255, 87.5f, 189.5f}};
  for (const Case& c : cases) {
    EXPECT_EQ(RawToTemperature(c.raw, 0), c.celsius) << int{c.raw};
    EXPECT_EQ(RawToTemperature(c.raw, 1), c.fahrenheit) << int{c.raw};
  }
  EXPECT_EQ(CelsiusToFahrenheit(-40.0f), -40.0f);
  EXPECT_EQ(CelsiusToFahrenheit(37.5f), 99.5f);
}
