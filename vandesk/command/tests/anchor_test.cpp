// The chain anchored outside the archive, as a user and an insider would meet it, on a folder and
// on a server alike: the head anchored with a trusted time-stamp and shown, kept apart as a line
// and a slip; the insider's consistent rewrite, which the chain alone cannot see and a token
// names; the insider's further moves (tokens deleted, moved, over another digest, broken, or made
// by an authority of their own); watch anchoring at its cadence beside the desk, and an authority
// that is out of reach, too slow or talks garbage costing one line and nothing kept. Each case
// runs its own authority on 127.0.0.1.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/throwaway_postgres.h"
#include "vandesk/anchor/kept_head.h"
#include "vandesk/anchor/tests/test_authority.h"
#include "vandesk/archive/archive.h"
#include "vandesk/archive/archive_chain.h"
#include "vandesk/archive/chain_text.h"
#include "vandesk/archive/record_digest.h"
#include "vandesk/command/tests/desk_fixture.h"
#include "vandesk/postgres/postgres_connection.h"
#include "vandesk/postgres/postgres_statement.h"

namespace {

// The test parameter of every case below. A place where the two kinds of archive differ has to
// test GetParam() against these values, as Fresh(), Location(), Sql() and Value() do.
enum AnchorBackend : int16_t { ON_FOLDER, ON_SERVER };

// gtest puts this at the end of each test's name, as in
// Backends/AnchorDesk.RefusesBadOptionsWithOneLine/Folder. The result has to be unique per
// parameter and made of letters, digits or underscores, so a third backend needs a name of its own
// here.
std::string BackendName(const ::testing::TestParamInfo<AnchorBackend>& info) {
  return info.param == ON_FOLDER ? "Folder" : "Server";
}

// The authority the desk trusts, and an insider's own; their keys made once.
const AuthorityKeys& Trusted() {
  // Built on the first call and kept until the process ends. Since all cases share the one key
  // set, a token signed by any TestAuthority made from it is checked against the same caFile,
  // whichever case or object made it.
  static const AuthorityKeys KEYS = MakeAuthorityKeys("Trusted");
  return KEYS;
}

const AuthorityKeys& Insider() {
  // A second, separate key set: tokens signed with it are well formed, but they do not lead to
  // Trusted().caFile, which is what the cases with an insider's authority rely on.
  static const AuthorityKeys KEYS = MakeAuthorityKeys("Insider");
  return KEYS;
}

bool Holds(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Gives two lower-case digits per byte, the form in which the token column is read and written
// here. Byte 0xA7 gives 10 and 7, so "a7".
std::string Hex(const std::string& bytes) {
  static constexpr char DIGITS[] = "0123456789abcdef";
  std::string text;
  for (const char byte : bytes) {
    // Where char is signed, 0xA7 would be -89, and shifting that gives a negative index into
    // DIGITS; the cast keeps both indexes within 0 to 15.
    const auto value = static_cast<unsigned char>(byte);
    text += DIGITS[value >> 4];
    text += DIGITS[value & 0x0F];
  }
  return text;
}

// The reverse of Hex(), for a token read out of the database. An odd digit at the end is dropped
// ("a7f" gives the one byte 0xA7), and a pair such as "zz" makes std::stoi throw.
std::string Unhex(const std::string& text) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < text.size(); i += 2)
    bytes += static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16));
  return bytes;
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  // The search resumes one character after the last match, not after its end, so overlapping
  // matches count too: "aa" occurs twice in "aaa".
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

// Counts newlines, so a last line without one is not counted: "a\nb" gives 1.
std::size_t Lines(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Runs the same commands against a folder or a server database. The tests go through the desk
// program for what a user does, and through Sql(), Value() and RewriteRecord() for what an insider
// does straight on the database, so the SQL written in the tests must be valid in both SQLite and
// PostgreSQL. The helpers assert for themselves, but a failed ASSERT in a helper ends only that
// helper: the test that called it carries on.
class AnchorDesk : public DeskFixture, public ::testing::WithParamInterface<AnchorBackend> {
 public:  // the insider's moves below reach these too
  void SetUp() override {
    DeskFixture::SetUp();
    // A folder needs no preparation: the server database is made only for the other parameter.
    if (GetParam() == ON_FOLDER) return;
    server_ = testsupport::FreshServerDatabase();
    // A machine without the server skips the case, while a server that is there but does not come
    // up fails it on the next line. Skipping in SetUp keeps the test body from running.
    if (server_.status == testsupport::ServerStatus::kNotInstalled) GTEST_SKIP() << server_.message;
    ASSERT_EQ(server_.status, testsupport::ServerStatus::kReady) << server_.message;
  }

  // A fresh archive for the next case: a new database on the server, or no folder.
  void Fresh() {
    if (GetParam() == ON_SERVER) {
      server_ = testsupport::FreshServerDatabase();
      ASSERT_EQ(server_.status, testsupport::ServerStatus::kReady) << server_.message;
    } else {
      // Does nothing if the folder is not there yet, as on the first round of a loop. The fetched
      // report and the copy counter are kept, so later rounds neither fetch again nor reuse a file
      // name.
      std::filesystem::remove_all(ArchivePath());
    }
  }

  // The archive as the commands name it.
  std::string Location() const { return GetParam() == ON_FOLDER ? ArchivePath() : server_.uri; }

  // `count` copies of the logger's report imported into `where` (by default the case's
  // archive), one record each.
  void Import(int count, const std::string& where = "") {
    // The report is fetched once per test, at the first import, and copied for each later one.
    if (report_.empty()) {
      VanfetchReport({});
      report_ = bench.dir() + "/fetched.txt";
    }
    std::vector<std::string> args = {"import", where.empty() ? Location() : where};
    for (int i = 0; i < count; ++i) {
      // The counter runs on over the whole test because copy_file throws when the target exists:
      // Import(3) makes copy0 to copy2, and an Import(1) after it makes copy3.
      const std::string copy = bench.dir() + "/copy" + std::to_string(copies_++) + ".txt";
      std::filesystem::copy_file(report_, copy);
      args.push_back(copy);
    }
    const ProgramRun run = Desk(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
  }

  // `keys` must be the set the authority signs with if the anchor is to succeed, since a token
  // that does not lead to the given caFile is refused and not kept. The exit code is left to the
  // caller.
  ProgramRun Anchor(const TestAuthority& authority, const AuthorityKeys& keys = Trusted()) {
    return Desk({"anchor", Location(), "--tsa", authority.Url(), "--tsa-ca", keys.caFile});
  }

  // Without --tsa-ca in `more`, verify checks the chain itself and only reports the tokens as not
  // checked. The tests use that difference to show what the chain alone can and cannot see.
  ProgramRun Verify(const std::vector<std::string>& more = {}) {
    std::vector<std::string> args = {"verify", Location()};
    args.insert(args.end(), more.begin(), more.end());
    return Desk(args);
  }

  // Checks against the trusted authority even when a test has anchored with the insider's, as an
  // auditor holding only the trusted caFile would.
  ProgramRun VerifyTokens() { return Verify({"--tsa-ca", Trusted().caFile}); }

  // SQL run on the archive's database behind the desk's back.
  void Sql(const std::string& sql) {
    // `sql` may hold several statements separated by semicolons, which both branches accept;
    // RewriteRecord() sends its whole rewrite as one such string.
    if (GetParam() == ON_SERVER) {
      PostgresConnection connection;
      std::string error;
      ASSERT_TRUE(PostgresConnect(server_.uri, connection, error)) << error;
      ASSERT_EQ(PostgresRunScript(connection, sql, error), POSTGRES_OK) << error << ": " << sql;
      return;
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((ArchivePath() + "/archive.db").c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int code = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    // The message is copied before it is freed, and the database closed before the assertion,
    // because a failing ASSERT returns at once and would skip both.
    const std::string why = error != nullptr ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(code, SQLITE_OK) << why << ": " << sql;
  }

  // The first value a query gives, as text.
  std::string Value(const std::string& sql) {
    // Failures are reported with EXPECT because gtest's ASSERT macros can be used only in
    // functions returning void. A query with no row, or a NULL, gives an empty string.
    std::string value;
    if (GetParam() == ON_SERVER) {
      PostgresConnection connection;
      std::string error;
      EXPECT_TRUE(PostgresConnect(server_.uri, connection, error)) << error;
      PostgresRows rows;
      EXPECT_EQ(PostgresRun(connection, sql, {}, rows, error), POSTGRES_OK) << error;
      if (PostgresRowCount(rows) > 0) value = PostgresText(rows, 0, 0);
      return value;
    }
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open((ArchivePath() + "/archive.db").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
      const auto* text = sqlite3_column_text(statement, 0);
      // The text belongs to the statement and is gone once that is finalized, so it is copied
      // here. The statement must in turn be finalized before sqlite3_close, which refuses to close
      // while one is open.
      if (text != nullptr) value = reinterpret_cast<const char*>(text);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return value;
  }

  // The insider's consistent rewrite: one value of record `id` changed and the digest of every
  // position from it on worked out again, the chain's end with them, so that the chain holds
  // together.
  void RewriteRecord(int64_t id) {
    // Works in two passes: first the chain and its records are read through the archive's own
    // interface and the archive is closed, then the digests are worked out in memory and written
    // with one run of SQL. The digests come from RecordDigest() and ChainRowDigest(), the
    // archive's own functions, which is why the result still passes its check.
    std::vector<ChainRow> rows;
    std::vector<MissionRecord> records;
    Archive archive;
    ArchiveMessage message{};
    ASSERT_EQ(OpenArchive(Location().c_str(), ArchiveOptions{}, archive, message), ARCHIVE_OK)
        << message.text;
    ReadChainRows(
        archive, ChainQuery{},
        [](const ChainRow& row, void* context) -> int16_t {
          // The callback has no captures, so that it can be passed as a plain function pointer;
          // the vector reaches it through `context`.
          static_cast<std::vector<ChainRow>*>(context)->push_back(row);
          return 0;
        },
        &rows, message);
    for (const ChainRow& row : rows) {
      // Rows of other kinds get an unused record as well, so that records[i] belongs to rows[i] in
      // the loop below.
      records.emplace_back();
      if (row.kind == CHAIN_MISSION) {
        ASSERT_EQ(ShowRecord(archive, row.recordId, records.back(), message), ARCHIVE_OK);
      }
    }
    CloseArchive(archive);
    std::string sql;
    bool rewriting = false;
    std::string previous;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      ChainRow& row = rows[i];
      MissionRecord& record = records[i];
      const bool changed = row.kind == CHAIN_MISSION && row.recordId == id;
      // Once set it stays set: every digest takes in the one before it, so a change in one row
      // changes all the rows after it, audit and anchor rows included.
      rewriting = rewriting || changed;
      if (rewriting) {
        // Must be the same value as the 7.4 written into the SQL below, or the stored record would
        // not match its new digest.
        if (changed) record.maximum = 7.4;
        if (row.kind == CHAIN_MISSION) {
          // The record has to carry its new predecessor before it is digested, since the link is
          // part of what the digest covers. The result is then copied to the chain row, because
          // the same digest is stored in both tables.
          std::snprintf(record.previousDigest, sizeof record.previousDigest, "%s",
                        previous.c_str());
          ASSERT_TRUE(RecordDigest(record, record.recordDigest));
          std::memcpy(row.digest, record.recordDigest, sizeof row.digest);
          // A later record keeps its measurement, its maximum being set to itself, and gets only
          // new digests.
          sql += "UPDATE missions SET maximum = " + std::string(changed ? "7.4" : "maximum") +
                 ", previous_digest = '" + previous + "', record_digest = '" + row.digest +
                 "' WHERE id = " + std::to_string(row.recordId) + ";";
        } else {
          std::snprintf(row.previousDigest, sizeof row.previousDigest, "%s", previous.c_str());
          ASSERT_TRUE(ChainRowDigest(row, row.digest));
        }
        sql += "UPDATE chain_rows SET previous_digest = '" + previous + "', row_digest = '" +
               row.digest + "' WHERE position = " + std::to_string(row.position) + ";";
      }
      // Followed for untouched rows too, so that the first rewritten row links to the digest that
      // really stands before it.
      previous = row.digest;
    }
    ASSERT_TRUE(rewriting) << "no record " << id;
    // The head keeps the digest of the last row; left at the old value it would no longer agree
    // with the rewritten chain.
    sql += "UPDATE chain_head SET last_digest = '" + previous + "'";
    Sql(sql);
  }

  // Value() gives text, and std::stoll throws if that is empty, so the table must exist, as it
  // does after any import.
  int64_t Tokens() { return std::stoll(Value("SELECT count(*) FROM anchor_tokens")); }

 private:
  testsupport::ServerDatabase server_;
  std::string report_;
  int copies_ = 0;
};

TEST_P(AnchorDesk, AnchorsTheHeadShowsItAndVerifiesIt) {
  // Each record adds two rows to the chain, its own and an audit row, so three records put the
  // head at position 6. Anchoring then adds an anchor row, position 7.
  Import(3);
  TestAuthority authority(Trusted(), AUTHORITY_GOOD);
  const ProgramRun anchored = Anchor(authority);
  ASSERT_EQ(anchored.exitCode, 0) << anchored.err;
  EXPECT_TRUE(OneLine(anchored.out)) << anchored.out;
  EXPECT_TRUE(Holds(anchored.out, "position 6 (audit row) anchored at ")) << anchored.out;
  EXPECT_TRUE(Holds(anchored.out, ", token 1")) << anchored.out;
  // The head is under a token already: nothing is asked, nothing kept.
  const ProgramRun again = Anchor(authority);
  EXPECT_EQ(again.exitCode, 0) << again.err;
  EXPECT_TRUE(Holds(again.out, "holds nothing new since token 1")) << again.out;
  EXPECT_EQ(authority.Requests(), 1);
  EXPECT_EQ(Tokens(), 1);

  const ProgramRun checked = VerifyTokens();
  EXPECT_EQ(checked.exitCode, 0) << checked.out << checked.err;
  EXPECT_TRUE(Holds(checked.out, "1 anchor token checked against " + Trusted().caFile));
  const ProgramRun unchecked = Verify();
  EXPECT_EQ(unchecked.exitCode, 0) << unchecked.err;
  EXPECT_TRUE(Holds(unchecked.out, "1 anchor token not checked")) << unchecked.out;

  // Record 4 comes after position 6, so token 1 covers record 2 but not this one.
  Import(1);
  const ProgramRun under = Desk({"show", Location(), "2"});
  EXPECT_TRUE(Holds(under.out, "\nanchored:        since ")) << under.out;
  EXPECT_TRUE(Holds(under.out, "(token 1)\n")) << under.out;
  const ProgramRun after = Desk({"show", Location(), "4"});
  EXPECT_TRUE(Holds(after.out, "\nanchored:        not yet (under no time-stamp token)\n"))
      << after.out;
}

TEST_P(AnchorDesk, AHeadKeptApartIsPrintedAsALineAndASlipAndCheckedBack) {
  Import(2);
  const ProgramRun printed = Desk({"anchor", Location(), "--print"});
  ASSERT_EQ(printed.exitCode, 0) << printed.err;
  ASSERT_TRUE(OneLine(printed.out)) << printed.out;
  // The size() - 1 relies on the ASSERT before it. The newline is cut off so that the same text
  // can be parsed here and passed as one --head argument below.
  const std::string line = printed.out.substr(0, printed.out.size() - 1);
  KeptHead head;
  std::string why;
  ASSERT_EQ(ParseKeptHead(line, head, why), ANCHOR_OK) << why;
  EXPECT_EQ(head.position, 4) << "two records, each with its trail row";

  const ProgramRun slip = Desk({"anchor", Location(), "--pdf", bench.dir() + "/head.pdf"});
  ASSERT_EQ(slip.exitCode, 0) << slip.err;
  const std::string pdf = ReadFile(bench.dir() + "/head.pdf");
  // Searching backwards from 0 can match only at the very start, so this asks whether the file
  // begins with the PDF signature.
  EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
  EXPECT_TRUE(Holds(pdf, "/Count 1")) << "one page";

  Import(1);  // the chain goes on: the head kept apart is still in it
  const ProgramRun holds = Verify({"--head", line});
  EXPECT_EQ(holds.exitCode, 0) << holds.out << holds.err;
  EXPECT_TRUE(Holds(holds.out, "the head kept apart (position 4 (audit row)) matches the chain"));
  // Record 1 lies before position 4, so the rewrite changes the digest at position 4 as well. The
  // kept line still has the old one, which the insider cannot reach.
  RewriteRecord(1);
  EXPECT_EQ(Verify().exitCode, 0) << "the chain alone cannot see a consistent rewrite";
  const ProgramRun broken = Verify({"--head", line});
  EXPECT_EQ(broken.exitCode, 1);
  EXPECT_TRUE(Holds(broken.out, "the head kept apart (position 4 (audit row)) no longer matches"))
      << broken.out;
}

// The insider's rewrite of one record passes the chain's own check, and is named by the first
// token over it, the tokens before it untouched.
TEST_P(AnchorDesk, AConsistentRewriteIsNamedByTheTokenOverIt) {
  struct Case {
    int64_t record;
    const char* named;
  };
  // Token 1 covers records 1 to 3 and token 2 everything up to record 5. Record 2 is under both
  // and must be put to token 1, the earliest over it; record 4 is under token 2 only, and token 1
  // must still verify.
  for (const Case& c : {Case{2, "record 2 changed after it was anchored at "},
                        Case{4, "record 4 changed after it was anchored at "}}) {
    SCOPED_TRACE(c.record);
    Fresh();
    TestAuthority authority(Trusted(), AUTHORITY_GOOD);
    Import(3);
    ASSERT_EQ(Anchor(authority).exitCode, 0);
    Import(2);
    ASSERT_EQ(Anchor(authority).exitCode, 0);
    // Shows that both tokens are good before the rewrite, so that what is found afterwards comes
    // from the rewrite alone.
    ASSERT_EQ(VerifyTokens().exitCode, 0);
    RewriteRecord(c.record);
    const ProgramRun alone = Verify();
    EXPECT_EQ(alone.exitCode, 0) << alone.out << alone.err;
    const ProgramRun checked = VerifyTokens();
    EXPECT_EQ(checked.exitCode, 1);
    EXPECT_TRUE(Holds(checked.out, c.named)) << checked.out;
    const std::string token = c.record == 2 ? ", token 1\n" : ", token 2\n";
    EXPECT_TRUE(Holds(checked.out, token)) << checked.out;
    // Only the changed record is named, once.
    EXPECT_EQ(Lines(checked.out), 3u) << checked.out;
    EXPECT_TRUE(Holds(checked.err, ": 1 problem")) << checked.err;
  }
}

TEST_P(AnchorDesk, TheInsidersFurtherMovesAreNamed) {
  struct Case {
    const char* what;
    // A plain function pointer, so the moves are lambdas without captures and get the fixture as
    // an argument. That is why they can use only its public members.
    void (*move)(AnchorDesk& desk);
    const char* named;
  };
  // The positions in the messages follow from the setup in the loop: three records fill 1 to 6,
  // token 1 covers 6 and its anchor row is 7, the fourth record fills 8 and 9, token 2 covers 9
  // and its anchor row is 10. Deleting token 1 leaves a gap in the numbering. Deleting token 2
  // leaves none, and it is the anchor row at 10 that still tells of it.
  const Case cases[] = {
      {"token deleted",
       [](AnchorDesk& d) { d.Sql("DELETE FROM anchor_tokens WHERE sequence = 1"); },
       "token 1 is missing from the sequence"},
      {"the last token deleted",
       [](AnchorDesk& d) { d.Sql("DELETE FROM anchor_tokens WHERE sequence = 2"); },
       "the token over position 9, recorded at position 10 (anchor row), is missing from the "
       "archive"},
      {"token moved",
       [](AnchorDesk& d) { d.Sql("UPDATE anchor_tokens SET position = 2 WHERE sequence = 1"); },
       "token 1 was moved: it covers position 6, not position 2"},
      {"broken signature",
       [](AnchorDesk& d) {
         const std::string kept =
             Unhex(d.Value("SELECT token FROM anchor_tokens WHERE sequence = 2"));
         d.Sql("UPDATE anchor_tokens SET token = '" + Hex(WithBrokenSignature(kept)) +
               "' WHERE sequence = 2");
       },
       "token 2 does not verify to the trust anchor: "},
      {"token over another digest",
       [](AnchorDesk& d) {
         // Signed with the trusted keys, so the signature holds and only the digest inside the
         // token is wrong.
         TestAuthority authority(Trusted(), AUTHORITY_GOOD);
         d.Sql("UPDATE anchor_tokens SET token = '" +
               Hex(authority.TokenFor(std::string(64, 'c'))) + "' WHERE sequence = 2");
       },
       "token 2 covers another digest than the one kept beside it"},
      {"the rewrite anchored again by the insider's own authority",
       [](AnchorDesk& d) {
         d.RewriteRecord(2);
         // With the tokens gone the rewritten chain counts as not anchored, so the anchor command
         // asks again and numbers its token from 1.
         d.Sql("DELETE FROM anchor_tokens");
         TestAuthority own(Insider(), AUTHORITY_GOOD);
         ASSERT_EQ(d.Anchor(own, Insider()).exitCode, 0);
       },
       "token 1 does not verify to the trust anchor: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    TestAuthority authority(Trusted(), AUTHORITY_GOOD);
    Import(3);
    ASSERT_EQ(Anchor(authority).exitCode, 0);
    Import(1);
    ASSERT_EQ(Anchor(authority).exitCode, 0);
    c.move(*this);
    const ProgramRun checked = VerifyTokens();
    EXPECT_EQ(checked.exitCode, 1) << checked.out;
    EXPECT_TRUE(Holds(checked.out, c.named)) << checked.out;
  }
}

// Every way an authority fails: one line, exit 1, nothing kept, and the archive as it was.
TEST_P(AnchorDesk, AnAuthorityThatFailsCostsOneLineAndNothingIsKept) {
  // One archive serves all the failures in turn, so a token left by any of them would show in the
  // next count, and the Verify() at the end speaks for them all.
  Import(2);
  const struct {
    AuthorityMode mode;
    const char* says;
  } cases[] = {
      {AUTHORITY_GARBAGE_BODY, "is not a time-stamp response"},
      {AUTHORITY_HTML_PAGE, ""},
      {AUTHORITY_REFUSING, "rejection"},
      {AUTHORITY_OTHER_DIGEST, "covers another digest"},
      {AUTHORITY_SILENT, ""},  // past the bound
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    TestAuthority authority(Trusted(), c.mode);
    const ProgramRun run =
        DeskRefuses({"anchor", Location(), "--tsa", authority.Url(), "--tsa-ca", Trusted().caFile});
    EXPECT_TRUE(Holds(run.err, "vandesk anchor: ")) << run.err;
    EXPECT_TRUE(Holds(run.err, c.says)) << run.err;
    EXPECT_EQ(Tokens(), 0);
  }
  const ClosedPort closed;
  const ProgramRun unreachable =
      DeskRefuses({"anchor", Location(), "--tsa", closed.Url(), "--tsa-ca", Trusted().caFile});
  EXPECT_TRUE(Holds(unreachable.err, "could not be reached")) << unreachable.err;
  // A good token from an authority the trust anchor does not name is not kept either.
  TestAuthority insider(Insider(), AUTHORITY_GOOD);
  DeskRefuses({"anchor", Location(), "--tsa", insider.Url(), "--tsa-ca", Trusted().caFile});
  EXPECT_EQ(Tokens(), 0);
  EXPECT_EQ(Verify().exitCode, 0);
}

// watch anchors after the download, beside the desk; with a failing authority the desk still
// archives its logger and says once why there is no anchor.
TEST_P(AnchorDesk, WatchAnchorsAtItsCadenceAndGoesOnWhenTheAuthorityFails) {
  const struct {
    AuthorityMode mode;
    bool anchors;
  } cases[] = {{AUTHORITY_GOOD, true}, {AUTHORITY_GARBAGE_BODY, false}, {AUTHORITY_SILENT, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    // Each round needs an empty archive: the counts below and position 2 hold only for the first
    // record.
    Fresh();
    TestAuthority authority(Trusted(), c.mode);
    // With --anchor-every 1 the single record that --once archives is enough to make an anchor
    // due. Unlike the anchor command, watch exits 0 even when the authority fails.
    const ProgramRun run = Desk({"watch", Location(), "--once", "--tsa", authority.Url(),
                                 "--tsa-ca", Trusted().caFile, "--anchor-every", "1"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(OneLine(run.out)) << "the desk's line for its logger: " << run.out;
    EXPECT_EQ(Value("SELECT count(*) FROM missions"), "1");
    EXPECT_EQ(Tokens(), c.anchors ? 1 : 0);
    const std::string says =
        c.anchors ? "vandesk: position 2 (audit row) anchored at " : "vandesk: anchor failed: ";
    EXPECT_TRUE(Holds(run.err, says)) << run.err;
    // Both expected lines hold the word once, in "anchored at" or "anchor failed", so a second
    // anchor message, or a reason that repeats the word, fails here.
    EXPECT_EQ(Occurrences(run.err, "anchor"), 1u) << "one line: " << run.err;
    if (!c.anchors) {
      EXPECT_TRUE(Holds(run.err, "; trying again in 30 s\n")) << run.err;
    }
  }
  // The cadence the good anchor was taken at: records past it under no token are named.
  Fresh();
  TestAuthority authority(Trusted(), AUTHORITY_GOOD);
  ASSERT_EQ(Desk({"watch", Location(), "--once", "--tsa", authority.Url(), "--tsa-ca",
                  Trusted().caFile, "--anchor-every", "1"})
                .exitCode,
            0);
  // The watch run left record 1 under token 1, and these two records follow with no anchoring.
  // Verify is given no cadence, so the "every record" it reports comes from the archive itself.
  Import(2);
  const ProgramRun checked = VerifyTokens();
  EXPECT_EQ(checked.exitCode, 1);
  EXPECT_TRUE(Holds(checked.out,
                    "record 2 under no token, past the cadence the archive was "
                    "anchored at (every record)\n"))
      << checked.out;
}

TEST_P(AnchorDesk, MigrateCarriesTheTokensAndTheyVerifyOnTheServer) {
  if (GetParam() == ON_FOLDER) GTEST_SKIP() << "a folder's archive moves onto a server";
  // The folder is named outright because Location() is the server here, the place the archive
  // moves to.
  Import(3, ArchivePath());
  TestAuthority authority(Trusted(), AUTHORITY_GOOD);
  ASSERT_EQ(Desk({"anchor", ArchivePath(), "--tsa", authority.Url(), "--tsa-ca", Trusted().caFile})
                .exitCode,
            0);
  const ProgramRun moved = Desk({"migrate", ArchivePath(), Location()});
  ASSERT_EQ(moved.exitCode, 0) << moved.err;
  EXPECT_TRUE(Holds(moved.out, "3 records, 9 files, 1 anchor tokens moved to ")) << moved.out;
  const ProgramRun checked = VerifyTokens();
  EXPECT_EQ(checked.exitCode, 0) << checked.out << checked.err;
  EXPECT_TRUE(Holds(checked.out, "1 anchor token checked against ")) << checked.out;
  // The rewrite is made in the server's database, so finding it shows that the tokens carried over
  // still guard the records there, not merely that they were copied.
  RewriteRecord(2);
  EXPECT_TRUE(Holds(VerifyTokens().out, "record 2 changed after it was anchored at "));
}

// Where the archive has accounts, anchoring is asked of the table of who may do what (an
// operator's or an admin's action), and the anchor row records who anchored.
TEST_P(AnchorDesk, WithAccountsAnAnchorNeedsAnAccountThatMayAnchor) {
  Import(1);
  // Passwords go in on standard input, one per line, in the order the command asks for them.
  // `args` is taken by value, so the caller's list does not gain the added option.
  const auto as = [&](std::vector<std::string> args, const std::string& passwords) {
    args.insert(args.end(), {"--password-fd", "0"});
    return bench.Run(VANDESK, args, passwords);
  };
  const std::string admin = "Admin-pass-0001\n";
  ASSERT_EQ(
      as({"user", "add", Location(), "ada", "--full-name", "Ada Admin", "--role", "admin"}, admin)
          .exitCode,
      0);
  // Ada's password comes first, since she is the one acting, and the new account's second. The
  // first account was added without --user, there being none to name yet.
  ASSERT_EQ(as({"user", "add", Location(), "rita", "--full-name", "Rita Reviewer", "--role",
                "reviewer", "--user", "ada"},
               admin + "Reviewer-pass-05\n")
                .exitCode,
            0);
  TestAuthority authority(Trusted(), AUTHORITY_GOOD);
  const std::vector<std::string> anchor = {"anchor",        Location(), "--tsa",
                                           authority.Url(), "--tsa-ca", Trusted().caFile};
  const ProgramRun nobody = DeskRefuses(anchor);
  EXPECT_TRUE(Holds(nobody.err, "the archive has accounts: name yours with --user")) << nobody.err;
  std::vector<std::string> asRita = anchor;
  asRita.insert(asRita.end(), {"--user", "rita"});
  const ProgramRun reviewer =
      as(asRita, "Reviewer-pass-05\nReviewer-new-0006\nReviewer-new-0006\n");
  EXPECT_EQ(reviewer.exitCode, 1);
  EXPECT_TRUE(Holds(reviewer.err, "anchor needs the operator or admin role")) << reviewer.err;
  // No request reached the authority, so both refusals came before anything was sent out.
  EXPECT_EQ(authority.Requests(), 0);
  EXPECT_EQ(Tokens(), 0);
  std::vector<std::string> asAda = anchor;
  asAda.insert(asAda.end(), {"--user", "ada"});
  const ProgramRun run = as(asAda, admin);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Tokens(), 1);
  EXPECT_TRUE(Holds(Value("SELECT fields FROM chain_rows WHERE kind = 'anchor'"), "account=ada"));
  EXPECT_EQ(VerifyTokens().exitCode, 0);
}

TEST_P(AnchorDesk, RefusesBadOptionsWithOneLine) {
  Import(1);
  const std::string ca = Trusted().caFile;
  // One mistake per entry: a missing or lone option, an address of the wrong kind, a directory
  // where a certificate file belongs, two outputs at once, a cadence of zero or not a number, a
  // cut-off head line. Nothing needs to listen on the ports named, since the options are to be
  // refused before any request.
  const std::vector<std::vector<std::string>> refused = {
      {"anchor", Location()},
      {"anchor", Location(), "--tsa", "http://127.0.0.1:9/"},
      {"anchor", Location(), "--tsa-ca", ca},
      {"anchor", Location(), "--tsa", "ftp://127.0.0.1/", "--tsa-ca", ca},
      {"anchor", Location(), "--tsa", "http://127.0.0.1:9/", "--tsa-ca", bench.dir()},
      {"anchor", Location(), "--print", "--pdf", "-"},
      {"anchor", Location(), "--pdf", ""},
      {"anchor"},
      {"watch", Location(), "--anchor-every", "1"},
      {"watch", Location(), "--tsa", "http://127.0.0.1:9/", "--tsa-ca", ca},
      {"watch", Location(), "--tsa", "http://127.0.0.1:9/", "--anchor-after", "5"},
      {"watch", Location(), "--tsa", "http://127.0.0.1:9/", "--tsa-ca", ca, "--anchor-every", "0"},
      {"watch", Location(), "--tsa", "http://127.0.0.1:9/", "--tsa-ca", ca, "--anchor-after", "x"},
      {"watch", Location(), "--tsa", "http://user:pw@127.0.0.1:9/", "--tsa-ca", ca,
       "--anchor-every", "1"},
      {"watch", Location(), "--tsa", "http://127.0.0.1:9/", "--tsa-ca", bench.dir(),
       "--anchor-every", "1"},
      {"verify", Location(), "--head", "vandesk-head position=1"},
      {"verify", Location(), "--tsa-ca", bench.dir() + "/no-such.pem"},
  };
  for (const std::vector<std::string>& args : refused)
    DeskRefuses(args);
  EXPECT_EQ(Tokens(), 0);
  // The one record is from the import above, so none of the refused watch commands got as far as
  // archiving.
  EXPECT_EQ(Value("SELECT count(*) FROM missions"), "1");
}

// Runs every TEST_P above once for each value. A new backend has to be added here as well as to
// the enum, or no test will run on it.
INSTANTIATE_TEST_SUITE_P(Backends, AnchorDesk, ::testing::Values(ON_FOLDER, ON_SERVER),
                         BackendName);

}  // namespace
