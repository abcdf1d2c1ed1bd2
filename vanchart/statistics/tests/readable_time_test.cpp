// The readable forms of times: a moment in an offset checked against the C library's gmtime over
// a spread of moments and offsets, the forms of a minute, a second and an offset, and the names
// of UTC made one.
#include "vanchart/statistics/readable_time.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>

namespace {

TEST(ReadableTime, MinutesSecondsAndOffsets) {
  EXPECT_EQ(FormatReadableTime(LocalMinute{2027, 1, 5, 2, 47}), "2027-01-05 02:47");
  EXPECT_EQ(FormatReadableTime(LocalSecond{{1970, 12, 31, 23, 59}, 9}), "1970-12-31 23:59:09");
  EXPECT_EQ(FormatReadableOffset(0), "+00:00");
  EXPECT_EQ(FormatReadableOffset(3600), "+01:00");
  EXPECT_EQ(FormatReadableOffset(-(5 * 3600 + 30 * 60)), "-05:30");
  EXPECT_EQ(FormatReadableOffset(14 * 3600 + 45 * 60), "+14:45");
}

// The local time `offset` east of UTC is the UTC time of the moment moved by it.
TEST(ReadableTime, AMomentInItsOffsetAgreesWithGmtime) {
  for (const int64_t moment : {int64_t{-86401}, int64_t{0}, int64_t{951782399}, int64_t{1798000000},
                               int64_t{4102444799}}) {
    for (const int64_t offset :
         {int64_t{-43200}, int64_t{-12600}, int64_t{0}, int64_t{3600}, int64_t{50400}}) {
      const std::time_t shifted = static_cast<std::time_t>(moment + offset);
      std::tm utc{};
      ASSERT_NE(gmtime_r(&shifted, &utc), nullptr);
      char expected[48];
      std::snprintf(expected, sizeof expected, "%04d-%02d-%02d %02d:%02d:%02d %s",
                    utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min,
                    utc.tm_sec, FormatReadableOffset(offset).c_str());
      EXPECT_EQ(FormatReadableMoment(moment, offset), expected) << moment << " " << offset;
    }
  }
}

TEST(ReadableTime, EveryNameOfUtcReadsAsUtcAndOtherZonesAsGiven) {
  for (const char* utc :
       {"UTC", "Etc/UTC", ":Etc/UTC", "UCT", "Etc/UCT", "Universal", "Zulu", "Etc/Zulu", "UTC0"}) {
    EXPECT_EQ(ReadableZoneName(utc), "UTC") << utc;
  }
  for (const char* other : {"Europe/Berlin", "CET-1CEST,M3.5.0,M10.5.0/3", "America/New_York",
                            "UTC+01:00", "GMT", "Europe/London"}) {
    EXPECT_EQ(ReadableZoneName(other), other);
  }
}

}  // namespace
