// Records as people and programs read them: show's text with dates, temperatures to one
// decimal and the clock's offset in words, the download's moment at the zone it was recorded
// in; and a mission without samples, whose figures are "na" in text, empty in CSV and null in
// JSON.
#include "vandesk/command/record_output.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "vandesk/archive/record_columns.h"
#include "vandesk/archive/record_csv.h"

namespace {

// The values agree with each other: the logger's clock at 03:16:13 is 10 s ahead of the download
// at 03:16:03. Fields not set here are zero, so the zone is +00:00 until a test changes it.
MissionRecord SampleRecord() {
  MissionRecord record{};
  record.id = 7;
  std::snprintf(record.serial, sizeof record.serial, "5E0000000A1B2C21");
  std::snprintf(record.missionStart, sizeof record.missionStart, "2027-01-01T10:20:00");
  std::snprintf(record.firstSample, sizeof record.firstSample, "2027-01-01T10:30");
  std::snprintf(record.lastSample, sizeof record.lastSample, "2027-01-02T03:10");
  std::snprintf(record.loggerClock, sizeof record.loggerClock, "2027-01-02T03:16:13");
  // Seconds since 1970 in UTC: 2027-01-02 03:16:03.
  record.downloadedAt = 1798859763;
  record.clockOffset = 10;
  record.samples = 433;
  std::snprintf(record.unit, sizeof record.unit, "C");
  record.lowThreshold = 5;
  record.highThreshold = 25;
  record.minimum = 10.5;
  record.maximum = 29;
  // Exactly halfway between two decimals; the text is expected to give 18.2, not 18.3.
  record.mean = 18.25;
  record.meanKinetic = 19.84;
  record.minutesBelow = 0;
  record.minutesAbove = 130;
  record.highAlarms = 2;
  record.excursion = 1;
  return record;
}

// Splits at every comma without regard to quotes, so it suits only records whose fields contain
// none.
std::vector<std::string> CsvFields(const MissionRecord& record) {
  char row[4096];
  FormatCsvRow(record, row, sizeof row);
  std::vector<std::string> fields;
  // The row's final newline is cut off first, or it would end up in the last field.
  std::stringstream line(std::string(row).substr(0, std::string(row).size() - 1));
  for (std::string field; std::getline(line, field, ',');)
    fields.push_back(field);
  // getline gives nothing after a trailing comma, so an empty last field is added by hand. Without
  // it the row would come out one field short.
  if (std::string(row).find(",\n") != std::string::npos) fields.push_back("");
  return fields;
}

// Looks a field up by name, so the tests do not depend on the column order. An unknown name gives
// the column count, which is past the end of a row, so callers must use names that exist.
std::size_t ColumnAt(const char* name) {
  for (int i = 0; i < RECORD_COLUMN_COUNT; ++i)
    if (std::string(RECORD_COLUMNS[i].name) == name) return static_cast<std::size_t>(i);
  return static_cast<std::size_t>(RECORD_COLUMN_COUNT);
}

TEST(RecordOutput, ShowsDatesTemperaturesAndTheClockAsPeopleReadThem) {
  const MissionRecord record = SampleRecord();
  const std::string text = RecordInFull(record);
  for (const char* line :
       {"mission_start:   2027-01-01 10:20:00\n", "first_sample:    2027-01-01 10:30\n",
        "downloaded_at:   2027-01-02 03:16:03 +00:00\n", "logger_clock:    2027-01-02 03:16:13\n",
        "clock_offset:    10 s ahead of the PC\n", "low_threshold:   5.0 C\n",
        "minimum:         10.5 C\n", "mean:            18.2 C\n", "mean_kinetic:    19.8 C\n",
        "minutes_above:   2 h 10 min\n", "excursion:       yes\n", "imported:        no\n"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line << "in\n" << text;
  }
  // The zone is named once, with the download's moment.
  EXPECT_EQ(text.find("zone_offset"), std::string::npos) << text;
  EXPECT_EQ(text.find("1798859763"), std::string::npos) << text;
  // Goes through the column table itself, so a column added there must also appear in the text.
  for (int i = 0; i < RECORD_COLUMN_COUNT; ++i) {
    if (std::string(RECORD_COLUMNS[i].name) == "zone_offset") continue;
    EXPECT_NE(text.find(std::string(RECORD_COLUMNS[i].name) + ":"), std::string::npos);
  }
}

TEST(RecordOutput, ShowsTheDownloadAtTheZoneItWasRecordedIn) {
  struct Case {
    int32_t zoneOffset;
    int64_t clockOffset;
    const char* downloaded;
    const char* clock;
  };
  // Zone -18000 s is 5 hours back, which turns 03:16:03 into 22:16:03 of the day before; 19800 s
  // is 5 h 30 min ahead. The offset of 61 s lies just past the minute at which the warning starts.
  const Case cases[] = {
      {0, 0, "2027-01-02 03:16:03 +00:00", "0 s (the clocks agree)"},
      {-18000, -7200, "2027-01-01 22:16:03 -05:00",
       "2 h 0 min 0 s behind the PC: more than a minute off, and the log's times come from this "
       "clock"},
      {19800, 61, "2027-01-02 08:46:03 +05:30",
       "1 min 1 s ahead of the PC: more than a minute off, and the log's times come from this "
       "clock"}};
  for (const Case& c : cases) {
    MissionRecord record = SampleRecord();
    record.zoneOffset = c.zoneOffset;
    // Only the offset changes and loggerClock stays as it was, so the words must come from the
    // offset field.
    record.clockOffset = c.clockOffset;
    const std::string text = RecordInFull(record);
    EXPECT_NE(text.find("downloaded_at:   " + std::string(c.downloaded) + "\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("clock_offset:    " + std::string(c.clock) + "\n"), std::string::npos)
        << text;
  }
}

TEST(RecordOutput, AMissionWithoutSamplesHasNoFigures) {
  MissionRecord record = SampleRecord();
  record.samples = 0;
  record.firstSample[0] = record.lastSample[0] = '\0';
  std::snprintf(record.missionStart, sizeof record.missionStart, "na");
  // Zero would also be a valid temperature, so it is the sample count of 0 that has to turn these
  // into 'na'.
  record.minimum = record.maximum = record.mean = record.meanKinetic = 0;
  const char* figures[] = {"minimum", "maximum", "mean", "mean_kinetic"};

  const std::string text = RecordInFull(record);
  for (const char* name : figures) {
    const std::string label = std::string(name) + ":";
    // Values start in column 18: 'minimum:' has 8 characters and gets 9 spaces. The leading
    // newline keeps 'mean:' from matching inside another label.
    EXPECT_NE(text.find("\n" + label + std::string(17 - label.size(), ' ') + "na\n"),
              std::string::npos)
        << name << " in\n"
        << text;
  }
  EXPECT_NE(text.find("first_sample:    na\n"), std::string::npos) << text;

  const std::vector<std::string> row = ListRow(record);
  EXPECT_EQ(row[4], "na");
  EXPECT_EQ(row[6], "na");

  const std::vector<std::string> csv = CsvFields(record);
  // Must hold before the fields are indexed by column.
  ASSERT_EQ(csv.size(), static_cast<std::size_t>(RECORD_COLUMN_COUNT));
  for (const char* name : figures)
    EXPECT_EQ(csv[ColumnAt(name)], "") << name;
  // The thresholds are settings and not figures from samples, so they keep their values.
  EXPECT_EQ(csv[ColumnAt("low_threshold")], "5");

  // The figures must be present and null: at() throws if a key is left out.
  const nlohmann::json json = nlohmann::json::parse(RecordJson(record));
  for (const char* name : figures)
    EXPECT_TRUE(json.at(name).is_null()) << name << ": " << json.at(name);
  EXPECT_EQ(json.at("low_threshold"), 5.0);
  EXPECT_EQ(json.at("samples"), 0);
}

TEST(RecordOutput, ListsTheDownloadAtItsZoneAndTemperaturesToOneDecimal) {
  MissionRecord record = SampleRecord();
  // One hour ahead: the download at 03:16 UTC is listed as 04:16 +01:00, to the minute.
  record.zoneOffset = 3600;
  const std::vector<std::string> row = ListRow(record);
  EXPECT_EQ(row[1], "2027-01-02 04:16 +01:00");
  EXPECT_EQ(row[4], "10.5 C");
  EXPECT_EQ(row[6], "19.8 C");
}

}  // namespace
