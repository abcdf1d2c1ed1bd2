// Reading the archive: listings by logger, time and excursion, newest first and in pages, one
// record by id, and every record for the export, against the fixture's own facts.
#include <cstring>
#include <string>
#include <vector>

#include "vandesk/archive/record_columns.h"
#include "vandesk/archive/record_csv.h"
#include "vandesk/archive/tests/test_archive.h"

namespace {

// At one download an hour this covers twelve and a half days and gives each logger seven or eight
// records, enough for the windows and pages below to select something.
constexpr int64_t RECORDS = 300;

// Each test starts from an archive filled afresh with records 1 to RECORDS, so a record's id
// equals its fixture number. Expected and the literal ids in the tests depend on that.
class ArchiveRead : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    REQUIRE_BACKEND(t);
    ASSERT_EQ(t.Open(), ARCHIVE_OK) << t.message.text;
    FixtureOptions options;
    options.withFiles = 0;
    // 64 does not divide 300, so the fill also goes through a last batch that is not full.
    options.batch = 64;
    ASSERT_EQ(FillArchive(t.archive, 1, RECORDS, options, t.message), ARCHIVE_OK) << t.message.text;
  }

  std::vector<int64_t> List(const RecordFilter& filter) {
    std::vector<int64_t> ids;
    // EXPECT and not ASSERT, because a fatal assertion cannot return from a function that has a
    // value.
    EXPECT_EQ(ListRecords(t.archive, filter, Collect, &ids, t.message), ARCHIVE_OK)
        << t.message.text;
    return ids;
  }

  // The context is the vector to fill, and returning 0 lets the visit go on. Listing and export
  // share this visitor.
  static int16_t Collect(const MissionRecord& record, void* context) {
    static_cast<std::vector<int64_t>*>(context)->push_back(record.id);
    return 0;
  }

  TestArchive t{GetParam()};
};

// The ids the filter should give, worked out from the fixture's facts, newest first.
std::vector<int64_t> Expected(const RecordFilter& filter) {
  // The filter is worked out a second time here, in plain code over FixtureRecord and without
  // asking the archive, so List is compared with an independent answer.
  std::vector<int64_t> ids;
  for (int64_t n = RECORDS; n >= 1; --n) {
    const MissionRecord r = FixtureRecord(n);
    if (filter.serial[0] != '\0' && std::strcmp(r.serial, filter.serial) != 0) continue;
    if (filter.hasSince != 0 && r.downloadedAt < filter.since) continue;
    // The window is half open: a download exactly at since is in, one exactly at until is out.
    if (filter.hasUntil != 0 && r.downloadedAt >= filter.until) continue;
    if (filter.excursionsOnly != 0 && r.highAlarms == 0 && r.minutesAbove == 0) continue;
    if (filter.beforeId > 0 && n >= filter.beforeId) continue;
    // The limit is checked after the other conditions, so it counts records that match and not
    // records looked at.
    if (filter.limit > 0 && static_cast<int32_t>(ids.size()) == filter.limit) break;
    ids.push_back(n);
  }
  return ids;
}

TEST_P(ArchiveRead, ListsWhatEachFilterTakes) {
  const int64_t day = 24 * 3600;
  const std::string serial = FixtureSerial(7);
  struct Case {
    const char* what;
    RecordFilter filter;
  };
  std::vector<Case> cases = {
      {"everything", {}},
      {"one logger", {}},
      {"since a time", {}},
      {"a window", {}},
      {"excursions", {}},
      {"one logger's excursions in a window, a page", {}},
      {"a page of 25 below id 101", {}},
      {"nothing matches", {}},
  };
  std::strcpy(cases[1].filter.serial, serial.c_str());
  cases[2].filter.hasSince = 1;
  // Ten days are 240 hourly steps, which leaves records 241 to 300.
  cases[2].filter.since = FIXTURE_FIRST_DOWNLOAD + 10 * day;
  cases[3].filter.hasSince = cases[3].filter.hasUntil = 1;
  cases[3].filter.since = FIXTURE_FIRST_DOWNLOAD + 2 * day;
  // From hour 48 up to but not including hour 72: records 49 to 72.
  cases[3].filter.until = FIXTURE_FIRST_DOWNLOAD + 3 * day;
  cases[4].filter.excursionsOnly = 1;
  RecordFilter& combined = cases[5].filter;
  // Logger 14 has excursions where n % 40 is 14 and 7 divides n, which is records 14 and 294. Both
  // until, which ends at record 288, and beforeId drop 294, so the page holds record 14 alone and
  // stays under its limit of 2.
  std::strcpy(combined.serial, FixtureSerial(14).c_str());
  combined.excursionsOnly = combined.hasSince = combined.hasUntil = 1;
  combined.since = FIXTURE_FIRST_DOWNLOAD;
  combined.until = FIXTURE_FIRST_DOWNLOAD + 12 * day;
  combined.beforeId = 281;
  combined.limit = 2;
  // beforeId is exclusive, so the page runs from 100 down to 76.
  cases[6].filter.beforeId = 101;
  cases[6].filter.limit = 25;
  std::strcpy(cases[7].filter.serial, "FFFFFFFFFFFFFFFF");
  for (const Case& c : cases) {
    const std::vector<int64_t> expect = Expected(c.filter);
    EXPECT_EQ(List(c.filter), expect) << c.what;
    // Two empty lists would compare equal, so each case but the last must also expect at least one
    // record.
    if (std::strcmp(c.what, "nothing matches") != 0) {
      EXPECT_FALSE(expect.empty()) << "the case proves nothing: " << c.what;
    }
  }
}

// With 70 to a page the listing gives 300 to 231, 230 to 161, 160 to 91, 90 to 21 and 20 to 1,
// then an empty page that ends the loop.
TEST_P(ArchiveRead, PagesTogetherGiveEveryRecordOnce) {
  RecordFilter filter{};
  filter.limit = 70;
  std::vector<int64_t> all;
  for (;;) {
    const std::vector<int64_t> page = List(filter);
    if (page.empty()) break;
    all.insert(all.end(), page.begin(), page.end());
    // Newest comes first, so the last id of a page is its lowest; as beforeId is exclusive, the
    // next page starts just below it with no repeat.
    filter.beforeId = page.back();
  }
  EXPECT_EQ(all, Expected(RecordFilter{}));
}

TEST_P(ArchiveRead, AVisitorCanStopTheListing) {
  std::vector<int64_t> ids;
  ASSERT_EQ(ListRecords(
                t.archive, RecordFilter{},
                [](const MissionRecord& r, void* c) -> int16_t {
                  static_cast<std::vector<int64_t>*>(c)->push_back(r.id);
                  // The record is collected before the visitor answers, so 298, which asks to
                  // stop, is still in the list. Stopping is not an error: the call returns
                  // ARCHIVE_OK.
                  return r.id <= RECORDS - 2 ? 1 : 0;
                },
                &ids, t.message),
            ARCHIVE_OK);
  EXPECT_EQ(ids, (std::vector<int64_t>{RECORDS, RECORDS - 1, RECORDS - 2}));
}

TEST_P(ArchiveRead, ShowsOneRecordAndExportsThemAll) {
  MissionRecord shown{};
  ASSERT_EQ(ShowRecord(t.archive, 42, shown, t.message), ARCHIVE_OK) << t.message.text;
  MissionRecord expect = FixtureRecord(42);
  EXPECT_STREQ(shown.serial, expect.serial);
  EXPECT_EQ(shown.downloadedAt, expect.downloadedAt);
  // The mean of record 42 is 5 + 3/7, which has no exact binary form, so a store that rounded it
  // through short text would fail this exact comparison.
  EXPECT_EQ(shown.mean, expect.mean);  // a real comes back to the bit
  // FixtureRecord does not set this field; 42 is a multiple of 7, so its minutes and alarms make
  // it an excursion.
  EXPECT_EQ(shown.excursion, 1);
  EXPECT_EQ(ShowRecord(t.archive, RECORDS + 1, shown, t.message), ARCHIVE_NOT_FOUND);
  // The 301 is written out, so this text has to change along with RECORDS.
  EXPECT_STREQ(t.message.text, "no record 301 in the archive");

  std::vector<int64_t> ids;
  ASSERT_EQ(ExportRecords(t.archive, Collect, &ids, t.message), ARCHIVE_OK);
  ASSERT_EQ(ids.size(), static_cast<std::size_t>(RECORDS));
  // The export runs oldest first, the reverse of the listings.
  for (std::size_t i = 0; i < ids.size(); ++i)
    EXPECT_EQ(ids[i], static_cast<int64_t>(i + 1));
}

INSTANTIATE_TEST_SUITE_P(Backends, ArchiveRead, EVERY_BACKEND);

TEST(RecordCsv, OneColumnPerFieldQuotedWhereNeeded) {
  char header[2048];
  ASSERT_LT(FormatCsvHeader(header, sizeof header), static_cast<int>(sizeof header));
  EXPECT_EQ(std::string(header).rfind("id,name,serial,mission_start,", 0), 0u) << header;
  MissionRecord record = FixtureRecord(5);
  std::strcpy(record.name, "dock \"3\", chilled");
  char row[4096];
  const int length = FormatCsvRow(record, row, sizeof row);
  ASSERT_LT(length, static_cast<int>(sizeof row));
  // The id is 0 because the record was never appended, the name is quoted with its inner quotes
  // doubled, and the mission start is na because 5 divides n.
  EXPECT_EQ(std::string(row).rfind("0,\"dock \"\"3\"\", chilled\",5E0000000A000521,na,", 0), 0u)
      << row;
  const auto commas = [](const char* text, bool skipQuoted) {
    int count = 0;
    bool quoted = false;
    for (const char* c = text; *c != '\0'; ++c) {
      // A doubled quote flips the flag twice and leaves it as it was, so the comma inside the name
      // is still seen as quoted.
      if (*c == '"') quoted = !quoted;
      if (*c == ',' && !(skipQuoted && quoted)) ++count;
    }
    return count;
  };
  EXPECT_EQ(commas(row, true), commas(header, false));
  EXPECT_EQ(commas(header, false), RECORD_COLUMN_COUNT - 1);
  // A line that does not fit is cut, never overrun, and its whole length told.
  char small[16];
  // The return value is the length of the whole row, as with snprintf, so a caller can tell a cut
  // by comparing it with the buffer size. The 16-byte buffer holds 15 characters and the
  // terminator.
  EXPECT_EQ(FormatCsvRow(record, small, sizeof small), length);
  EXPECT_EQ(std::strlen(small), sizeof small - 1);
}

}  // namespace
