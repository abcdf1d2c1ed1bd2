// The one chain on both backends: rows of other kinds take the positions after the records with
// the archive's time, an archive of the schema before the chain keeps its records and digests
// at positions 1..N, and verify names a row changed, deleted or moved and an account gone.
#include <string>
#include <vector>

#include "vandesk/archive/archive_accounts.h"
#include "vandesk/archive/archive_chain.h"
#include "vandesk/archive/archive_verify.h"
#include "vandesk/archive/chain_text.h"
#include "vandesk/archive/tests/test_archive.h"

namespace {

// Each case runs on every backend against a new archive of three mission records: rows are
// appended through the archive's own calls, read back with ReadAll and judged with Verify. Damage
// and the return to an older schema are done in raw SQL, which goes round the code that computes
// digests and links. The expected numbers follow from this count of 3: AddRows takes positions 4
// to 6, and a record archived after it gets id 4 at position 7, so the literals below change with
// it.
constexpr int64_t RECORDS = 3;

// The two lists run in step: lines[i] is the text of findings[i], copied so that it outlives the
// callback.
struct Outcome {
  std::vector<int16_t> findings;
  std::vector<std::string> lines;
};

// Damage is reported through the notes, not the result, so ARCHIVE_OK is expected even of a
// tampered archive. EXPECT is used because ASSERT cannot return from a function that gives a
// value.
Outcome Verify(TestArchive& t) {
  Outcome outcome;
  VerifySummary summary{};
  EXPECT_EQ(VerifyArchive(
                t.archive, VerifyOptions{},
                [](const VerifyNote& note, void* context) {
                  auto& own = *static_cast<Outcome*>(context);
                  own.findings.push_back(note.finding);
                  own.lines.push_back(note.text);
                },
                &outcome, summary, t.message),
            ARCHIVE_OK)
      << t.message.text;
  return outcome;
}

std::vector<ChainRow> ReadAll(TestArchive& t, const ChainQuery& query = ChainQuery{}) {
  std::vector<ChainRow> rows;
  EXPECT_EQ(ReadChainRows(
                t.archive, query,
                [](const ChainRow& row, void* context) -> int16_t {
                  static_cast<std::vector<ChainRow>*>(context)->push_back(row);
                  // Zero lets the reading go on to the next row.
                  return 0;
                },
                &rows, t.message),
            ARCHIVE_OK)
      << t.message.text;
  return rows;
}

// Records 1..3, an account added with its trail row concerning no record, and a trail row
// concerning record 2: positions 4, 5 and 6.
void AddRows(TestArchive& t) {
  StoredAccount admin;
  admin.account = Account{"ada", "Ada Admin", ROLE_ADMIN, true, false, 0, 0};
  admin.passwordHash = "$argon2id$made-up";
  // The order matters: the account's state takes position 4 and its audit row position 5, and the
  // tampering cases name both.
  ChainRow rows[] = {StoredAccountRow(admin), AuditRow("ada", "account added", 0, "", "ada", "")};
  ASSERT_EQ(CommitAccountChange(t.archive, &admin, 1, rows, 2, t.message), ARCHIVE_OK)
      << t.message.text;
  // Record 2 and the word "typo" are what the tampering cases alter; the line break tests that a
  // field of several lines survives being stored as text.
  ChainRow note = AuditRow("ada", "reference change", 2, "", "shipment=S-1", "typo\nfixed");
  ASSERT_EQ(AppendChainRows(t.archive, &note, 1, t.message), ARCHIVE_OK) << t.message.text;
}

class StoreChain : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    REQUIRE_BACKEND(t);
    ASSERT_EQ(t.Open(), ARCHIVE_OK) << t.message.text;
    ASSERT_EQ(FillArchive(t.archive, 1, RECORDS, FixtureOptions{}, t.message), ARCHIVE_OK);
  }

  TestArchive t{GetParam()};
};

TEST_P(StoreChain, RowsFollowTheRecordsWithTheArchivesTime) {
  // Taken before the rows are added, so that it is a lower bound for their time.
  const int64_t before = static_cast<int64_t>(std::time(nullptr));
  AddRows(t);
  const std::vector<ChainRow> rows = ReadAll(t);
  ASSERT_EQ(rows.size(), 6u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].position, static_cast<int64_t>(i + 1));
    // The first row has no row before it to compare with.
    if (i > 0) {
      EXPECT_STREQ(rows[i].previousDigest, rows[i - 1].digest);
    }
  }
  EXPECT_EQ(rows[2].kind, CHAIN_MISSION);
  EXPECT_EQ(rows[3].kind, CHAIN_ACCOUNT);
  EXPECT_GE(rows[5].at, before - 5);  // the server's clock may differ from this one a little
  EXPECT_LE(rows[5].at, before + 60);
  EXPECT_EQ(ChainFieldValue(rows[5], "reason"), "typo\nfixed");
  // A record archived now links to the row before it, whatever its kind.
  ASSERT_EQ(FillArchive(t.archive, RECORDS + 1, 1, FixtureOptions{}, t.message), ARCHIVE_OK);
  MissionRecord record{};
  ASSERT_EQ(ShowRecord(t.archive, RECORDS + 1, record, t.message), ARCHIVE_OK);
  // The id counts missions and the position counts rows of every kind, so record 4 links to the
  // audit row at position 6, not to record 3.
  EXPECT_STREQ(record.previousDigest, rows[5].digest);
  int64_t position = 0;
  char link[DIGEST_TEXT_SIZE] = {};
  ASSERT_EQ(ReadMissionLink(t.archive, RECORDS + 1, position, link, t.message), ARCHIVE_OK);
  EXPECT_EQ(position, 7);
  EXPECT_STREQ(link, rows[5].digest);
  // Reading by kind and by record.
  ChainQuery byRecord;
  // Both conditions are needed: record 2 also has its mission row, and the other audit row
  // concerns record 0.
  byRecord.kind = CHAIN_AUDIT;
  byRecord.recordId = 2;
  ASSERT_EQ(ReadAll(t, byRecord).size(), 1u);
  bool has = false;
  ASSERT_EQ(ArchiveHasAccounts(t.archive, has, t.message), ARCHIVE_OK);
  EXPECT_TRUE(has);
  // The streamed text is evaluated only when the expectation fails, so lines[0] is not read from
  // an empty list.
  EXPECT_TRUE(Verify(t).findings.empty()) << Verify(t).lines[0];
}

TEST_P(StoreChain, VerifyNamesARowChangedDeletedOrMovedAndAnAccountGone) {
  struct Case {
    const char* what;
    const char* sql;
    int16_t finding;
    const char* line;
  };
  // The statements leave the stored digests and the other rows as they were, so verify has the
  // mismatch to find.
  const Case cases[] = {
      {"a reason changed",
       "UPDATE chain_rows SET fields = replace(fields, 'typo', 'TYPO') WHERE position = 6",
       FINDING_ROW_CHANGED,
       "position 6 (audit row) has changed since it was recorded (its digest does not match)"},
      {"a row moved to another record", "UPDATE chain_rows SET record_id = 3 WHERE position = 6",
       FINDING_ROW_MOVED, "position 6 (audit row) was moved from record 2 to record 3"},
      {"a row deleted", "DELETE FROM chain_rows WHERE position = 5", FINDING_ROW_MISSING,
       "position 5 of the chain is missing"},
      {"the account deleted", "DELETE FROM accounts", FINDING_ACCOUNT_MISSING,
       "account ada is missing (the chain recorded it at position 4)"},
      {"the account given another role", "UPDATE accounts SET roles = 15", FINDING_ACCOUNT_CHANGED,
       "account ada differs from its state the chain recorded at position 4"},
      {"the account given another password hash",
       "UPDATE accounts SET password_hash = '$argon2id$the-insider'", FINDING_ACCOUNT_CHANGED,
       "account ada has a password the chain did not record (its state at position 4)"},
  };
  AddRows(t);
  for (const Case& c : cases) {
    // Every case gets its own archive, since damage left by one would change the first finding of
    // the next.
    TestArchive fresh(GetParam());
    ASSERT_EQ(fresh.Open(), ARCHIVE_OK);
    ASSERT_EQ(FillArchive(fresh.archive, 1, RECORDS, FixtureOptions{}, fresh.message), ARCHIVE_OK);
    AddRows(fresh);
    fresh.Sql(c.sql);
    const Outcome outcome = Verify(fresh);
    // Stops here when nothing was found, because the next lines read element 0. Only the first
    // finding is compared; more may follow it.
    ASSERT_FALSE(outcome.findings.empty()) << c.what;
    EXPECT_EQ(outcome.findings[0], c.finding) << c.what << ": " << outcome.lines[0];
    EXPECT_EQ(outcome.lines[0], c.line) << c.what;
  }
  // The chain, not the accounts table, says that the archive has accounts.
  t.Sql("DELETE FROM accounts");
  bool has = false;
  ASSERT_EQ(ArchiveHasAccounts(t.archive, has, t.message), ARCHIVE_OK);
  EXPECT_TRUE(has);
}

TEST_P(StoreChain, AnArchiveFromBeforeTheChainKeepsItsRecordsAndDigests) {
  std::vector<std::string> digests;
  for (int64_t id = 1; id <= RECORDS; ++id) {
    MissionRecord record{};
    ASSERT_EQ(ShowRecord(t.archive, id, record, t.message), ARCHIVE_OK);
    digests.push_back(record.recordDigest);
  }
  // The archive as the schema before the chain left it.
  t.Sql("DROP TABLE chain_rows");
  // Whatever steps 3 to 5 create has to go, or their CREATE TABLE and ADD COLUMN statements would
  // fail on reopening.
  t.Sql("DROP TABLE accounts");
  t.Sql("DROP TABLE anchor_tokens");
  t.Sql("DROP TABLE review_states");
  t.Sql("ALTER TABLE chain_head DROP COLUMN last_position");
  // With version 2 stored, opening runs the steps above 2: 3, 4 and 5.
  t.Sql("UPDATE schema_version SET version = 2");
  CloseArchive(t.archive);
  ASSERT_EQ(t.Open(), ARCHIVE_OK) << t.message.text;
  const std::vector<ChainRow> rows = ReadAll(t);
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(RECORDS));
  for (int64_t i = 0; i < RECORDS; ++i) {
    EXPECT_EQ(rows[static_cast<std::size_t>(i)].position, i + 1);
    // Step 3 copies each record's digest into its chain row unchanged, so the old digests must
    // match exactly.
    EXPECT_EQ(rows[static_cast<std::size_t>(i)].digest, digests[static_cast<std::size_t>(i)]);
  }
  // The migrated head has last_position 3, so new rows must continue at position 4 and link to
  // record 3's digest.
  AddRows(t);
  EXPECT_TRUE(Verify(t).findings.empty()) << Verify(t).lines[0];
}

TEST_P(StoreChain, ADownloadsOwnRowsFollowItInItsTransaction) {
  SampleFiles files;
  MissionRecord record = SampleRecord();
  ChainRow verdict;
  verdict.kind = CHAIN_VERDICT;
  // The id is not known until the append, so this marker stands in for it and is stored as 4, as
  // checked below.
  verdict.recordId = CHAIN_THIS_RECORD;
  verdict.fields = {{"kind", "within limits"}};
  ASSERT_EQ(ArchiveDownloadWithRows(t.archive, "", SAMPLE_NAME, files.files, 3, record, {verdict},
                                    t.message),
            ARCHIVE_OK)
      << t.message.text;
  ChainQuery query;
  // Read after the call, which sets the id; with 0 the query would drop this condition and return
  // the whole chain.
  query.recordId = record.id;
  const std::vector<ChainRow> rows = ReadAll(t, query);
  // The archive adds its own "download recorded" row between the mission and the rows given by the
  // caller.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].kind, CHAIN_MISSION);
  EXPECT_EQ(ChainFieldValue(rows[1], "event"), "download recorded");
  EXPECT_EQ(rows[2].kind, CHAIN_VERDICT);
  EXPECT_EQ(rows[2].recordId, RECORDS + 1);
  EXPECT_TRUE(Verify(t).findings.empty()) << Verify(t).lines[0];
  // A mission record is archived as a download, never as a row.
  ChainRow mission;
  mission.kind = CHAIN_MISSION;
  EXPECT_EQ(AppendChainRows(t.archive, &mission, 1, t.message), ARCHIVE_BAD_RECORD);
}

INSTANTIATE_TEST_SUITE_P(Backends, StoreChain, EVERY_BACKEND);

}  // namespace
