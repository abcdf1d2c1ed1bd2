// verify against a tamperer and an accident: records changed, removed, moved or added behind
// the archive's back, files removed, changed or swapped for links; each one named, by record.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "vandesk/archive/archive_verify.h"
#include "vandesk/archive/record_columns.h"
#include "vandesk/archive/record_digest.h"
#include "vandesk/archive/tests/test_archive.h"

namespace {

// Builds small archives, damages them through SQL or the file system, and compares what
// VerifyArchive reports with what was done. Most tests go through VerifySpoiled, which opens,
// fills, spoils and verifies in that order, while Collect gathers the notes into an Outcome. The
// parameterised tests expect the same findings from both backends; those on links, unnamed files
// and leftovers need a folder and run on SQLite alone. The last test needs no archive and checks
// that a record's digest reacts to a change in its columns.
constexpr int64_t RECORDS = 6;

struct Finding {
  int64_t id;
  int16_t finding;
  bool operator==(const Finding& other) const { return id == other.id && finding == other.finding; }
};

// GoogleTest finds this operator through Finding's namespace and uses it to print failed
// comparisons as ids and findings instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Finding& f) {
  return out << "{" << f.id << ", " << f.finding << "}";
}

struct Outcome {
  std::vector<Finding> findings;  // those on records and the chain
  // Counted apart from the findings because the number depends on the backend: removed records
  // leave files in a folder, while for a server the tests expect 0. The findings can then be
  // compared as one list for both.
  int64_t unnamed = 0;            // files named by no record
  // Holds the text of each note, including notes that are no problem, so it can be longer than the
  // findings and unnamed files together.
  std::vector<std::string> lines;
};

void Collect(const VerifyNote& note, void* context) {
  auto& outcome = *static_cast<Outcome*>(context);
  // A note on an unnamed file goes to the counter, and only if it is flagged as a problem;
  // unflagged ones add just their line.
  if (note.finding != FINDING_UNNAMED_FILE) {
    outcome.findings.push_back({note.id, note.finding});
  } else if (note.problem) {
    ++outcome.unnamed;
  }
  outcome.lines.push_back(note.text);
}

// Six records with their files, broken by `spoil`, then verified.
Outcome VerifySpoiled(void (*spoil)(TestArchive&), Backend backend = BACKEND_SQLITE) {
  TestArchive t(backend);
  Outcome outcome;
  EXPECT_EQ(t.Problem(), "");
  EXPECT_EQ(t.Open(), ARCHIVE_OK) << t.message.text;
  EXPECT_EQ(FillArchive(t.archive, 1, RECORDS, FixtureOptions{}, t.message), ARCHIVE_OK);
  // `spoil` is a plain function pointer, so a case's lambda cannot capture anything and has to
  // work from constants and functions such as Report3. It runs while the archive is open, after
  // the records and their files are in place.
  spoil(t);
  VerifySummary summary{};
  EXPECT_EQ(VerifyArchive(t.archive, VerifyOptions{}, Collect, &outcome, summary, t.message),
            ARCHIVE_OK)
      << t.message.text;
  // The summary must agree with the notes, so no problem is counted without being reported. With
  // records 3 and 4 removed from a folder, one finding and two unnamed files make 3.
  EXPECT_EQ(summary.problems, static_cast<int64_t>(outcome.findings.size()) + outcome.unnamed);
  return outcome;
}

// Rewrites record `id` with a digest that matches its new content, as a tamperer who knows
// the canonical form would: only the next record's link shows it.
void RechainRecord(TestArchive& t, int64_t id, const char* column, const char* value) {
  // `value` goes into the SQL as it stands, so text must bring its own quotes:
  // "'5E0000000A00FF21'" for a serial, but "1" for a number.
  t.Sql(std::string("UPDATE missions SET ") + column + " = " + value +
        " WHERE id = " + std::to_string(id));
  // Read back after the update, so the digest is made from what the database now holds. The
  // record's previous digest is left alone and still fits its predecessor; for record 4, the
  // mismatch appears in record 5, which holds the old digest of 4.
  MissionRecord record{};
  ASSERT_EQ(ShowRecord(t.archive, id, record, t.message), ARCHIVE_OK);
  ASSERT_TRUE(RecordDigest(record, record.recordDigest));
  t.Sql("UPDATE missions SET record_digest = '" + std::string(record.recordDigest) +
        "' WHERE id = " + std::to_string(id));
}

// verify on either backend: the same findings, named the same way.
class StoreVerify : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    // Made only to find out whether the backend can be used; VerifySpoiled makes an archive of its
    // own for each case.
    TestArchive probe(GetParam());
    REQUIRE_BACKEND(probe);
  }
};

TEST_P(StoreVerify, AWholeArchivePasses) {
  const Outcome outcome = VerifySpoiled([](TestArchive&) {}, GetParam());
  // The message is evaluated only on failure, when there is a finding and therefore a first line.
  EXPECT_TRUE(outcome.findings.empty()) << outcome.lines[0];
}

TEST_P(StoreVerify, NamesEveryChangeToTheRecords) {
  struct Case {
    const char* what;
    void (*spoil)(TestArchive&);
    std::vector<Finding> expect;
    int64_t unnamed = 0;  // the files of removed records, left in a folder
  };
  // A plain change leaves the stored digest as it was, so the record itself is named and the next
  // link still holds. With a fresh digest the next link breaks instead; record 6 has no successor,
  // so it is the chain's end that shows it, under 6. Neighbouring records removed together give
  // one finding, at the first missing id: 3 for records 3 and 4.
  const Case cases[] = {
      {"a statistic changed",
       [](TestArchive& t) { t.Sql("UPDATE missions SET maximum = 7.4 WHERE id = 3"); },
       {{3, FINDING_RECORD_CHANGED}}},
      {"a file's digest changed to match a changed file",
       [](TestArchive& t) { t.Sql("UPDATE missions SET report_sha256 = 'ab' WHERE id = 2"); },
       {{2, FINDING_RECORD_CHANGED}, {2, FINDING_FILE_CHANGED}}},
      {"changed with a fresh digest",
       [](TestArchive& t) { RechainRecord(t, 4, "serial", "'5E0000000A00FF21'"); },
       {{5, FINDING_CHAIN_BROKEN}}},
      {"the last changed with a fresh digest",
       [](TestArchive& t) { RechainRecord(t, RECORDS, "samples", "1"); },
       {{RECORDS, FINDING_CHAIN_BROKEN}}},
      {"one removed",
       [](TestArchive& t) { t.Sql("DELETE FROM missions WHERE id = 2"); },
       {{2, FINDING_RECORD_MISSING}},
       1},
      {"two removed",
       [](TestArchive& t) { t.Sql("DELETE FROM missions WHERE id IN (3, 4)"); },
       {{3, FINDING_RECORD_MISSING}},
       2},
      {"the last removed",
       [](TestArchive& t) { t.Sql("DELETE FROM missions WHERE id = " + std::to_string(RECORDS)); },
       {{RECORDS, FINDING_RECORD_MISSING}},
       1},
      {"the first removed",
       [](TestArchive& t) { t.Sql("DELETE FROM missions WHERE id = 1"); },
       {{1, FINDING_RECORD_MISSING}},
       1},
      {"two swapped",
       [](TestArchive& t) {
         // Ids are unique, so record 2 is parked at -2 while 3 takes its place. Both digests were
         // made with the old ids and no longer fit. Three links break: the row now at 2 points to
         // old 2 rather than 1, the one at 3 points to 1 rather than old 3, and record 4 points to
         // old 3 but follows old 2.
         t.Sql(
             "UPDATE missions SET id = -2 WHERE id = 2; UPDATE missions SET id = 2 WHERE id = 3;"
             "UPDATE missions SET id = 3 WHERE id = -2");
       },
       {{2, FINDING_RECORD_CHANGED},
        {2, FINDING_CHAIN_BROKEN},
        {3, FINDING_RECORD_CHANGED},
        {3, FINDING_CHAIN_BROKEN},
        {4, FINDING_CHAIN_BROKEN}}},
      {"one added behind the archive's back",
       [](TestArchive& t) {
         // Copies record 6 to id 7 together with its digests. The record digest was made for other
         // content, and the previous digest still points to record 5 although 6 now comes before
         // it.
         t.Sql(
             "INSERT INTO missions SELECT 7, 'x', serial, mission_start, first_sample, "
             "last_sample, downloaded_at, zone_offset, logger_clock, clock_offset, samples, "
             "unit, low_threshold, high_threshold, minimum, maximum, mean, mean_kinetic, "
             "minutes_below, minutes_above, low_alarms, high_alarms, excursion, imported, '', "
             "'', '', '', '', '', previous_digest, record_digest FROM missions WHERE id = 6");
       },
       // Its own digest, its link, and the chain's end, which is record 6.
       {{7, FINDING_RECORD_CHANGED}, {7, FINDING_CHAIN_BROKEN}, {7, FINDING_CHAIN_BROKEN}}},
      {"a record naming a file outside the archive",
       [](TestArchive& t) {
         // The new name breaks the record's digest too, hence two findings. The file is expected
         // to be unreadable, not missing, for a name that climbs out of the archive.
         t.Sql("UPDATE missions SET report_name = '../../etc/passwd' WHERE id = 1");
       },
       {{1, FINDING_RECORD_CHANGED}, {1, FINDING_FILE_UNREADABLE}}},
  };
  for (const Case& c : cases) {
    const Outcome outcome = VerifySpoiled(c.spoil, GetParam());
    EXPECT_EQ(outcome.findings, c.expect) << c.what;
    EXPECT_EQ(outcome.unnamed, GetParam() == BACKEND_SQLITE ? c.unnamed : 0) << c.what;
    for (const std::string& line : outcome.lines) {
      // A note has to stay on one line, even where it speaks of a damaged record.
      EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    }
  }
}

// Gives a server's column another type, which SQLite needs not: its columns take any value.
void Retype(TestArchive& t, const char* column, const char* type) {
  if (t.backend == BACKEND_POSTGRES) {
    // PostgreSQL converts the values already in the column, so the five untouched records still
    // read as recorded and only record 3 is named.
    t.Sql(std::string("ALTER TABLE missions ALTER COLUMN ") + column + " TYPE " + type);
  }
}

// A value the database holds that the record's field cannot hold whole: on reading it would be
// narrowed or cut to what was recorded, so it is the record that changed. A server's column
// is given another type first, as a tamperer with the rights to do it would.
TEST_P(StoreVerify, NamesAStoredValueItsFieldCannotHold) {
  struct Case {
    const char* what;
    const char* column;
    void (*spoil)(TestArchive&);
  };
  const Case cases[] = {
      {"an integer beyond its field", "samples",
       [](TestArchive& t) {
         Retype(t, "samples", "BIGINT");
         // The number added is 2 to the power of 32, which vanishes when a value is narrowed to 32
         // bits: 5 would become 4294967301 and read as 5 again. The digest would then match, so
         // the overflow has to be noticed on reading.
         t.Sql("UPDATE missions SET samples = samples + 4294967296 WHERE id = 3");
       }},
      {"text appended to a number", "samples",
       [](TestArchive& t) {
         Retype(t, "samples", "TEXT");
         // A lenient conversion stops at the first character that is no digit, so "5 (edited)"
         // would read as 5 and the digest would still match.
         t.Sql("UPDATE missions SET samples = samples || ' (edited)' WHERE id = 3");
       }},
      {"text appended to a real", "maximum",
       [](TestArchive& t) {
         Retype(t, "maximum", "TEXT");
         t.Sql("UPDATE missions SET maximum = maximum || ' (edited)' WHERE id = 3");
       }},
      {"a serial with text appended", "serial",
       [](TestArchive& t) {
         t.Sql("UPDATE missions SET serial = serial || ' (edited)' WHERE id = 3");
       }},
  };
  for (const Case& c : cases) {
    const Outcome outcome = VerifySpoiled(c.spoil, GetParam());
    // Stops the test here on a mismatch, as the next check needs a first line. The parentheses
    // keep the macro from splitting the braces at their comma.
    ASSERT_EQ(outcome.findings, (std::vector<Finding>{{3, FINDING_RECORD_CHANGED}})) << c.what;
    EXPECT_NE(outcome.lines[0].find(c.column), std::string::npos) << outcome.lines[0];
  }
}

struct FileCase {
  const char* what;
  void (*spoil)(TestArchive&);
  Finding expect;
  // The exact text of the first note, or null where only part of it is checked, as with a changed
  // file, whose note carries a digest.
  const char* line;
};

// A function rather than a captured variable, so that the lambdas in the cases can call it; the
// name is worked out on the first call and kept.
const std::string& Report3() {
  static const std::string NAME = FixtureRecord(3).report.name;
  return NAME;
}

void ExpectFileFindings(const FileCase& c, Backend backend) {
  const Outcome outcome = VerifySpoiled(c.spoil, backend);
  ASSERT_EQ(outcome.findings, std::vector<Finding>{c.expect}) << c.what;
  if (c.line != nullptr) {
    EXPECT_EQ(outcome.lines[0], c.line) << c.what;
  }
  if (c.expect.finding == FINDING_FILE_CHANGED) {
    EXPECT_NE(outcome.lines[0].find("has changed (SHA-256 "), std::string::npos)
        << outcome.lines[0];
  }
}

TEST_P(StoreVerify, NamesEveryFileRemovedOrChanged) {
  const FileCase cases[] = {
      {"removed",
       [](TestArchive& t) { t.RemoveFile(Report3()); },
       {3, FINDING_FILE_MISSING},
       "record 3: file 5E0000000A000321/5E0000000A000321_fixture_3.txt is missing"},
      {"one byte changed",
       [](TestArchive& t) {
         std::string bytes = t.FileBytes(Report3());
         // Keeps the length, so only the content can give the change away. It is a change only as
         // long as the fixture's first byte is not already 'F'.
         bytes[0] = 'F';
         t.ChangeFile(Report3(), bytes);
       },
       {3, FINDING_FILE_CHANGED},
       nullptr},
      {"cut short",
       [](TestArchive& t) { t.ChangeFile(Report3(), t.FileBytes(Report3()).substr(0, 3)); },
       {3, FINDING_FILE_CHANGED},
       nullptr},
  };
  for (const FileCase& c : cases)
    ExpectFileFindings(c, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Backends, StoreVerify, EVERY_BACKEND);

// The originals are moved out of the archive: inside it, they would be files no record names.
TEST(ArchiveVerify, AFileReachedThroughALinkIsNotTrusted) {
  const FileCase cases[] = {
      {"swapped for a link to the same bytes",
       [](TestArchive& t) {
         const std::string copy = t.Folder() + "-copy.txt";
         rename(t.Path(Report3()).c_str(), copy.c_str());
         // The link leads to the very same bytes, so the digest would match if it were followed;
         // the finding has to come from the link itself.
         symlink(copy.c_str(), t.Path(Report3()).c_str());
       },
       {3, FINDING_FILE_UNREADABLE},
       "record 3: file 5E0000000A000321/5E0000000A000321_fixture_3.txt is not a regular file"},
      {"its logger's folder swapped for a link to a copy of it",
       [](TestArchive& t) {
         // Here the file stays a regular one and a folder on the way to it is the link. A check of
         // the path's last part alone would not notice, so each part has to be looked at.
         const std::string folder = t.Path(FixtureSerial(3));
         const std::string moved = t.Folder() + "-moved";
         rename(folder.c_str(), moved.c_str());
         symlink(moved.c_str(), folder.c_str());
       },
       {3, FINDING_FILE_UNREADABLE},
       "record 3: file 5E0000000A000321/5E0000000A000321_fixture_3.txt is not a regular file"},
  };
  for (const FileCase& c : cases)
    ExpectFileFindings(c, BACKEND_SQLITE);
}

// Six downloads of three files each into a folder archive: 18 files.
void ArchiveSixDownloads(TestArchive& t) {
  // All six ask for the name "x/a"; a taken name gets a suffix, such as "x/a-2". The files' names
  // therefore all begin with "x/a", which the caller relies on when it counts them.
  for (int i = 0; i < 6; ++i) {
    MissionRecord record = SampleRecord();
    SampleFiles sample;
    ASSERT_EQ(ArchiveDownload(t.archive, "x/a", sample.files, 3, record, t.message), ARCHIVE_OK)
        << t.message.text;
  }
}

void CopyFile(const std::string& from, const std::string& to) {
  std::FILE* in = std::fopen(from.c_str(), "rb");
  std::FILE* out = std::fopen(to.c_str(), "wb");
  ASSERT_TRUE(in != nullptr && out != nullptr);
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
    std::fwrite(buffer, 1, got, out);
  std::fclose(in);
  std::fclose(out);
}

// Files that no record names are what records lost leave behind: each is named, none removed.
TEST(ArchiveVerify, NamesEveryFileNoRecordNamesAndKeepsIt) {
  struct Case {
    const char* what;
    void (*lose)(TestArchive&);
    int64_t records;
    int64_t unnamed;
    int64_t chainProblems;  // the chain's own findings beside the files
  };
  const Case cases[] = {
      {"a copy of the database taken while a desk ran, restored later",
       [](TestArchive& t) {
         // The schema checkpointed into the file; the downloads' commits only in the WAL.
         CloseArchive(t.archive);
         ASSERT_EQ(t.Open(), ARCHIVE_OK) << t.message.text;
         const std::string database = t.Path(SQLITE_ARCHIVE_FILE);
         ArchiveSixDownloads(t);
         // Takes the main file without its WAL, so the copy has the schema but none of the six
         // records. Once it is put back, 0 records stand against 18 files.
         CopyFile(database, database + ".copy");
         CloseArchive(t.archive);
         ASSERT_EQ(std::rename((database + ".copy").c_str(), database.c_str()), 0);
         // A WAL left here would belong to the database just replaced, and SQLite could take it
         // for the restored one's.
         ASSERT_NE(access((database + "-wal").c_str(), F_OK), 0) << "closed cleanly";
         ASSERT_EQ(t.Open(), ARCHIVE_OK) << t.message.text;
       },
       0, 18, 0},
      {"the last record deleted and the chain's end moved back",
       [](TestArchive& t) {
         ArchiveSixDownloads(t);
         // Removes the last record and makes the chain's end agree with record 5, as someone
         // hiding the loss would. The record's three files stay behind.
         t.Sql(
             "DELETE FROM missions WHERE id = 6; UPDATE chain_head SET last_id = 5, "
             "last_digest = (SELECT record_digest FROM missions WHERE id = 5)");
       },
       // The chain holds the record's position still: it is named missing, and the head
       // moved back no longer matches the chain's last position.
       5, 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestArchive t;
    ASSERT_EQ(t.Open(), ARCHIVE_OK) << t.message.text;
    c.lose(t);
    // A failed ASSERT inside the lambda or its helpers only returns from that function, so the
    // test has to stop here itself.
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    const std::vector<std::string> before = ArchiveFileNames(t.Folder());
    ASSERT_EQ(before.size(), 18u);
    Outcome outcome;
    VerifySummary summary{};
    ASSERT_EQ(VerifyArchive(t.archive, VerifyOptions{}, Collect, &outcome, summary, t.message),
              ARCHIVE_OK)
        << t.message.text;
    EXPECT_EQ(summary.records, c.records);
    // 18 + 0 = 18 problems for the restored copy, 3 + 2 = 5 for the deleted record.
    EXPECT_EQ(summary.problems, c.unnamed + c.chainProblems);
    // These are finished files, not what an interrupted download leaves; counted as leftovers,
    // they would be removed by default.
    EXPECT_EQ(summary.leftovers, 0);
    EXPECT_EQ(ArchiveFileNames(t.Folder()), before) << "nothing removed";
    const std::string total =
        std::to_string(c.unnamed) + " files named by no record: records may have been lost";
    ASSERT_FALSE(outcome.lines.empty());
    EXPECT_EQ(outcome.lines.back(), total);
    int64_t named = 0;
    int64_t others = 0;
    // Leaves out the last line, the total checked above, and sorts the rest into notes on unnamed
    // files and the chain's own.
    for (std::size_t i = 0; i + 1 < outcome.lines.size(); ++i) {
      if (outcome.lines[i].find(" is named by no record") == std::string::npos) {
        ++others;
        continue;
      }
      // Searching backwards from position 0 can match only at the start, so this tests for a
      // prefix.
      named += outcome.lines[i].rfind("x/a", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(others, c.chainProblems);
    EXPECT_EQ(named, c.unnamed);
  }
}

// A folder named like a temporary file is no leftover: it is neither removed nor said to be.
TEST(ArchiveVerify, AFolderNamedLikeATemporaryFileIsNotClaimedRemoved) {
  TestArchive t;
  ASSERT_EQ(t.Open(), ARCHIVE_OK) << t.message.text;
  // The number stands where a temporary file's name carries its writer's process id, and no
  // running process has this one. By name alone it would be a leftover to remove; only being a
  // folder keeps it.
  const std::string folder = t.Path(std::string(".vandesk-tmp-999999998-dd.txt"));
  ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
  Outcome outcome;
  VerifySummary summary{};
  ASSERT_EQ(VerifyArchive(t.archive, VerifyOptions{}, Collect, &outcome, summary, t.message),
            ARCHIVE_OK);
  for (const std::string& line : outcome.lines) {
    EXPECT_EQ(line.find("removed"), std::string::npos) << line;
  }
  EXPECT_EQ(summary.leftovers, 0);
  struct stat status {};
  EXPECT_EQ(stat(folder.c_str(), &status), 0);
}

TEST(ArchiveVerify, ServerFilesMustMatchTheDigestKeptWithThem) {
  TestArchive probe(BACKEND_POSTGRES);
  REQUIRE_BACKEND(probe);
  ExpectFileFindings(
      {"the SHA-256 kept with the bytes changed",
       [](TestArchive& t) {
         // The bytes and the mission's record stay as they were, so the record's digest still fits
         // and the one finding must come from the digest stored beside the bytes.
         t.Sql("UPDATE archive_files SET sha256 = 'ab' WHERE name = '" + Report3() + "'");
       },
       {3, FINDING_FILE_CHANGED},
       nullptr},
      BACKEND_POSTGRES);
}

TEST(RecordDigest, CoversEveryColumn) {
  const MissionRecord base = FixtureRecord(9);
  char original[DIGEST_TEXT_SIZE];
  ASSERT_TRUE(RecordDigest(base, original));
  // Stops before the last column, the one the digest is not expected to cover.
  for (int i = 0; i < RECORD_COLUMN_COUNT - 1; ++i) {
    const RecordColumn& column = RECORD_COLUMNS[i];
    // Starts from the base record each time, so exactly one column differs and a failure points to
    // it by name.
    MissionRecord changed = base;
    if (column.kind == COLUMN_TEXT) {
      char* text = ColumnText(changed, column);
      // Picks a letter that differs from the present one: 'z', or 'y' where a 'z' already stands.
      text[0] = text[0] == 'z' ? 'y' : 'z';
      if (text[0] != '\0' && std::strlen(text) == 1) text[1] = '\0';
    } else if (column.kind == COLUMN_REAL) {
      // A step this small shows up only if the digest takes reals at nearly full precision;
      // rounded to a few decimals, the two would look the same.
      SetColumnReal(changed, column, ColumnReal(base, column) + 1e-9);
    } else {
      SetColumnInteger(changed, column, ColumnInteger(base, column) + 1);
    }
    char digest[DIGEST_TEXT_SIZE];
    ASSERT_TRUE(RecordDigest(changed, digest));
    EXPECT_STRNE(digest, original) << column.name << " is not in the digest";
  }
}

}  // namespace
