// Signatures, references and the certificate as people use them, on a folder and on a server
// alike: a mission reviewed, approved and released by the people the rules allow, each refusal
// one line with nothing signed; a reference changed after the signatures sending it back to
// review with the earlier ones kept; the certificate's text; a signing killed at any moment
// leaving its signature and audit row both or neither; and approvers signing at once.
#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "vandesk/archive/archive.h"
#include "vandesk/archive/archive_accounts.h"
#include "vandesk/archive/archive_chain.h"
#include "vandesk/archive/chain_text.h"
#include "vandesk/command/tests/desk_process.h"
#include "vandesk/command/tests/server_desk_fixture.h"
#include "vandesk/people/password_hash.h"
#include "vandesk/postgres/postgres_connection.h"
#include "vandesk/postgres/postgres_statement.h"

namespace {

// Every account's password in these tests.
constexpr const char* PASSWORD = "correct horse battery";

// Runs vandesk as a separate process to sign, reference, import and certify missions, with each
// test run once per value of this enum. SetUp leaves one archived download as record 1 and six
// accounts sharing one password, and the tests build on that state. Commands that need an account
// go through As, which feeds the password on standard input; Shown and Awaiting then read the
// outcome back from the program's own JSON and CSV. Adding accounts, tampering with rows and
// counting audit rows bypass the command and open the archive or its database directly. The steps
// inside a test keep their order, because each signature decides which one the archive accepts
// next.
enum Backend : uint8_t { BACKEND_FOLDER, BACKEND_SERVER };

// The server fixture is the base for both kinds of archive; the parameter decides whose SetUp runs
// and where each command is pointed. The helpers hide that choice, so a test body never asks which
// archive it has.
class Signing : public ServerDeskFixture, public ::testing::WithParamInterface<Backend> {
 protected:
  void SetUp() override {
    if (GetParam() == BACKEND_FOLDER) {
      // Calling this base by name passes over ServerDeskFixture::SetUp, so the folder runs do not
      // use anything it prepares, such as the server's URI.
      DeskFixture::SetUp();
    } else {
      ServerDeskFixture::SetUp();
    }
    // A skip or a fatal assertion ends only the function it stands in, so a base SetUp that gave
    // up still returns here. Going on would run the commands below on a fixture that is not ready.
    if (IsSkipped() || HasFatalFailure()) return;
    passwordFile = WriteText("password", std::string(PASSWORD) + "\n");
    // This download becomes record 1, the default id of SignAs and Shown. Its shipment reference
    // SH-1 is relied on later: as the old value of a change, as a value that may not be set again,
    // and as text to tamper with.
    const ProgramRun watch = Desk({"watch", Where(), "--once", "--reference", "shipment=SH-1"});
    ASSERT_EQ(watch.exitCode, 0) << watch.err;
    // The account "both" holds two roles, so its refusals come from having reviewed the mission
    // and not from a missing role. Two approvers are there so that one can approve and the other
    // give the disposition.
    AddAccounts({{"admin", "Ada Admin", ROLE_ADMIN},
                 {"olga", "Olga Operator", ROLE_OPERATOR},
                 {"rita", "Rita Reviewer", ROLE_REVIEWER},
                 {"both", "Bo Both", ROLE_REVIEWER | ROLE_APPROVER},
                 {"anna", "Anna Approver", ROLE_APPROVER},
                 {"alex", "Alex Approver", ROLE_APPROVER}});
  }

  // Both vandesk and OpenArchive take this one string, a folder's path or a server's URI.
  std::string Where() const { return GetParam() == BACKEND_FOLDER ? ArchivePath() : server.uri; }

  // A report vanfetch wrote, dated later than the download the fixture archived: the archive
  // refuses a report it holds already, and a download within the same second gives its bytes.
  std::string LaterReport() const {
    std::string text = VanfetchReport({});
    // The newline in the pattern ties the match to the start of a line, so `at` is the newline
    // before it and the line itself begins at `at + 1`.
    const std::size_t at = text.find("\nCurrent PC Time: ");
    EXPECT_NE(at, std::string::npos);
    // EXPECT_NE does not stop the function, so the edit needs its own guard: npos + 1 wraps to 0,
    // and the report's first line would be overwritten instead.
    if (at != std::string::npos) {
      // Replaces the line's text and leaves its newline. With `at` 10 and the next newline at 50,
      // the 39 characters from 11 to 49 go.
      text.replace(at + 1, text.find('\n', at + 1) - at - 1,
                   "Current PC Time: 07/04/2030  12:34:56");
    }
    return WriteText("later.txt", text);
  }

  // The file holding the password's line, for a run's standard input; written once, so that no
  // run reads it while another is given it.
  std::string PasswordFile() const { return passwordFile; }

  struct NewAccount {
    const char* name;
    const char* fullName;
    // Role bits, joined with | when a person holds several.
    uint8_t roles;
  };

  // The accounts with their passwords, as the archive keeps them, each with its account row.
  void AddAccounts(const std::vector<NewAccount>& accounts) {
    Password password;
    for (const char* c = PASSWORD; *c != '\0'; ++c)
      password.Append(*c);
    std::string hash;
    std::string why;
    // PASSWORD_MATCHES is also the status HashPassword gives on success. The password is hashed
    // once and the same hash stored for each account below.
    ASSERT_EQ(HashPassword(password, hash, why), PASSWORD_MATCHES) << why;
    // Opened in the test's own process, not through vandesk, so accounts can be added without an
    // admin's command.
    Archive archive;
    ArchiveMessage message{};
    ASSERT_EQ(OpenArchive(Where().c_str(), {}, archive, message), ARCHIVE_OK) << message.text;
    for (const NewAccount& added : accounts) {
      StoredAccount stored;
      stored.account.name = added.name;
      stored.account.fullName = added.fullName;
      stored.account.roles = added.roles;
      stored.passwordHash = hash;
      ChainRow row = AccountStateRow(added.name, added.fullName, added.roles, true);
      // One account and its one chain row go into the same call, so each account is a commit of
      // its own and a failure leaves the earlier ones in place.
      ASSERT_EQ(CommitAccountChange(archive, &stored, 1, &row, 1, message), ARCHIVE_OK)
          << message.text;
    }
    CloseArchive(archive);
  }

  // vandesk with `args` ("@" the archive), the password on standard input.
  ProgramRun As(std::vector<std::string> args, const std::string& password = PASSWORD) const {
    // Only an argument that is exactly "@" is replaced; one that merely contains the sign is
    // passed as it stands. `args` is a copy, so the caller's list keeps its "@" and can still be
    // printed in a failure message.
    std::replace(args.begin(), args.end(), std::string("@"), Where());
    args.insert(args.end(), {"--password-fd", "0"});
    // The newline is added here, so callers give the bare password.
    return bench.Run(VANDESK, args, password + "\n");
  }

  // An empty `comment` leaves the --comment option out altogether, which is how the test of a
  // rejection without a comment reaches its refusal.
  ProgramRun SignAs(const std::string& user, const std::string& meaning, int64_t id = 1,
                    const std::string& comment = "") const {
    std::vector<std::string> args = {"sign",   "@", std::to_string(id), "--meaning", meaning,
                                     "--user", user};
    if (!comment.empty()) args.insert(args.end(), {"--comment", comment});
    return As(args);
  }

  // Starts a new process on each call, so it sees what the archive holds and not anything this
  // process remembers. If show fails with no output, the parse throws and the test fails there.
  nlohmann::json Shown(int64_t id = 1) const {
    const ProgramRun show = Desk({"show", Where(), std::to_string(id), "--json"});
    EXPECT_EQ(show.exitCode, 0) << show.err;
    return nlohmann::json::parse(show.out);
  }

  // Returns the ids in the order list prints them. The first line is the CSV header and is
  // dropped, so a list with no missions gives an empty vector; from each other line the text
  // before the first comma is taken.
  std::vector<std::string> Awaiting(const std::string& step) const {
    const ProgramRun list = Desk({"list", Where(), "--awaiting", step, "--csv"});
    EXPECT_EQ(list.exitCode, 0) << list.err;
    std::vector<std::string> ids;
    std::istringstream lines(list.out);
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line))
      ids.push_back(line.substr(0, line.find(',')));
    return ids;
  }

  // Set once in SetUp, after the base fixture is ready, and only read afterwards, also by several
  // desks at the same time.
  std::string passwordFile;

  // Runs `sql` on the archive's database behind the archive's back, as a tamperer would.
  void Tamper(const std::string& sql) {
    // The same SQL text is run on SQLite and on PostgreSQL, so callers must keep to statements
    // both accept.
    if (GetParam() == BACKEND_FOLDER) {
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open((ArchivePath() + "/archive.db").c_str(), &db), SQLITE_OK);
      // sqlite3_exec runs all the statements in the string, separated by semicolons; restoring the
      // rows in one call depends on it.
      EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
      sqlite3_close(db);
      return;
    }
    PostgresConnection connection;
    std::string error;
    ASSERT_TRUE(PostgresConnect(server.uri, connection, error)) << error;
    EXPECT_EQ(PostgresRunScript(connection, sql, error), POSTGRES_OK) << error;
  }

  // Whether a refusal is what the rules say: exit 1, one line naming `words`, nothing signed.
  void ExpectRefused(const ProgramRun& run, const std::string& words, std::size_t signatures) {
    // `signatures` is the total record 1 should hold after the refusal, not a number added: once
    // it has been reviewed, a refusal is checked with 1.
    EXPECT_EQ(run.exitCode, 1) << run.out;
    EXPECT_TRUE(OneLine(run.err)) << run.err;
    // rfind with position 0 can match only at the very start, so this tests a prefix.
    EXPECT_EQ(run.err.rfind("vandesk ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(words), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    // Reads record 1 even when the refused command named another record, such as 9.
    EXPECT_EQ(Shown()["signatures"].size(), signatures) << words;
  }
};

TEST_P(Signing, ReviewedApprovedAndReleasedInTheOrderAndByThePeopleTheRulesAllow) {
  EXPECT_EQ(Awaiting("review"), std::vector<std::string>{"1"});
  // Anna holds the approver role, so this refusal and the next come from the order of the steps
  // and not from her role.
  ExpectRefused(SignAs("anna", "approved"), "must be reviewed before it is approved", 0);
  ExpectRefused(SignAs("anna", "released"), "must be approved before its disposition", 0);
  ExpectRefused(SignAs("olga", "reviewed"), "review needs the reviewer role", 0);
  ExpectRefused(SignAs("admin", "reviewed"), "an admin signs nothing", 0);
  ExpectRefused(SignAs("rita", "reviewed", 9), "no record 9", 0);
  // One byte over the 4096 the message names.
  ExpectRefused(SignAs("rita", "reviewed", 1, std::string(4097, 'c')), "at most 4096 bytes", 0);
  ExpectRefused(
      As({"sign", "@", "1", "--meaning", "reviewed", "--user", "rita"}, "wrong password!"),
      "wrong account name or password", 0);

  // The markup and quotes must come back unchanged in the JSON; the comment is compared in full
  // further down.
  const ProgramRun reviewed = SignAs("both", "reviewed", 1, "log <b>complete</b> & \"checked\"");
  ASSERT_EQ(reviewed.exitCode, 0) << reviewed.err;
  EXPECT_NE(reviewed.out.find("record 1: reviewed by Bo Both (both) at "), std::string::npos)
      << reviewed.out;
  EXPECT_EQ(Awaiting("approval"), std::vector<std::string>{"1"});
  // Rita has signed nothing yet, so it is the mission's state that refuses her, not a signature of
  // her own.
  ExpectRefused(SignAs("rita", "reviewed"), "already reviewed", 1);
  ExpectRefused(SignAs("both", "approved"), "both reviewed the mission and may not approve it", 1);
  ASSERT_EQ(SignAs("anna", "approved").exitCode, 0);
  EXPECT_EQ(Awaiting("disposition"), std::vector<std::string>{"1"});
  // Two signatures stand by now, Bo's review and Anna's approval. Bo holds the approver role, but
  // reviewing bars him from the disposition as it did from the approval.
  ExpectRefused(SignAs("both", "released"), "may not give its disposition", 2);
  // The refused rejection must leave the mission awaiting its disposition, since Alex releases it
  // on the next line.
  ExpectRefused(SignAs("alex", "rejected"), "reject needs a comment", 2);
  ASSERT_EQ(SignAs("alex", "released").exitCode, 0);
  EXPECT_TRUE(Awaiting("review").empty());

  const nlohmann::json shown = Shown();
  EXPECT_EQ(shown["review_state"], "released");
  EXPECT_EQ(shown["references"], nlohmann::json({{"shipment", "SH-1"}}));
  ASSERT_EQ(shown["signatures"].size(), 3u);
  EXPECT_EQ(shown["signatures"][0]["comment"], "log <b>complete</b> & \"checked\"");
  EXPECT_EQ(shown["signatures"][1]["full_name"], "Anna Approver");
  EXPECT_EQ(shown["signatures"][2]["meaning"], "released");
  for (const nlohmann::json& signature : shown["signatures"]) {
    EXPECT_EQ(signature["current"], true);
    // Ties each signature to the bytes of the report and to the state of the record; no reference
    // has changed since the first of them, so all three carry the same digest.
    EXPECT_EQ(signature["report_sha256"], shown["report_sha256"]);
    EXPECT_EQ(signature["mission_digest"], shown["record_digest"]);
    // regex_match must cover the whole string, so the offset from UTC is required at its end, as
    // in "2030-07-04 12:34:56 UTC+02:00".
    EXPECT_TRUE(std::regex_match(signature["signed_at"].get<std::string>(),
                                 std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d UTC[+-]\d\d:\d\d)")));
  }
  // Each signature is also an event of the trail, and the chain verifies.
  const ProgramRun verify = Desk({"verify", Where()});
  EXPECT_EQ(verify.exitCode, 0) << verify.out << verify.err;
}

TEST_P(Signing, AReferenceChangedAfterTheSignaturesSendsTheMissionBackToReview) {
  ASSERT_EQ(SignAs("rita", "reviewed").exitCode, 0);
  ASSERT_EQ(SignAs("anna", "approved").exitCode, 0);
  const std::string jsonBefore = Shown()["json_sha256"];
  // Leaving --reason out and giving it empty are refused with different messages, so both are
  // tried.
  ExpectRefused(As({"reference", "@", "1", "shipment=SH-2", "--user", "olga"}), "--reason", 2);
  ExpectRefused(As({"reference", "@", "1", "shipment=SH-2", "--reason", "", "--user", "olga"}),
                "needs a reason", 2);
  ExpectRefused(As({"reference", "@", "1", "shipment=SH-2", "--reason", "x", "--user", "anna"}),
                "needs the operator or reviewer role", 2);
  const ProgramRun changed =
      As({"reference", "@", "1", "shipment=SH-2", "--reason", "label misread", "--user", "olga"});
  ASSERT_EQ(changed.exitCode, 0) << changed.err;
  EXPECT_NE(changed.out.find("shipment SH-2 (was SH-1)"), std::string::npos) << changed.out;
  // An approved mission goes back past approval to the review queue, the first step.
  EXPECT_EQ(Awaiting("review"), std::vector<std::string>{"1"});
  const nlohmann::json shown = Shown();
  EXPECT_EQ(shown["review_state"], "awaiting review");
  EXPECT_EQ(shown["references"]["shipment"], "SH-2");
  // Both signatures are still listed; the change only turns their `current` to false.
  ASSERT_EQ(shown["signatures"].size(), 2u);
  for (const nlohmann::json& signature : shown["signatures"])
    EXPECT_EQ(signature["current"], false);
  // The archived JSON is the download's, whatever the review does.
  EXPECT_EQ(shown["json_sha256"], jsonBefore);
  const ProgramRun text = Desk({"show", Where(), "1"});
  EXPECT_NE(text.out.find("covers an earlier state"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("label misread"), std::string::npos) << text.out;
  // The earlier reviewer may review the mission again in its new state.
  EXPECT_EQ(SignAs("rita", "reviewed").exitCode, 0);
  EXPECT_EQ(Awaiting("approval"), std::vector<std::string>{"1"});
}

TEST_P(Signing, TheCertificateRepeatsTheResultAndEverySignature) {
  ASSERT_EQ(SignAs("rita", "reviewed", 1, "Kühlkette <ok> & fine").exitCode, 0);
  ASSERT_EQ(SignAs("anna", "approved").exitCode, 0);
  // Added after both signatures, so the certificate has to show them as covering an earlier state
  // and the mission as awaiting review again.
  ASSERT_EQ(
      As({"reference", "@", "1", "batch=B-7", "--reason", "added", "--user", "olga"}).exitCode, 0);
  const std::string pdf = bench.dir() + "/certificate.pdf";
  const ProgramRun made = Desk({"certificate", Where(), "1", "--pdf", pdf});
  ASSERT_EQ(made.exitCode, 0) << made.err;
  std::string text;
  const ProgramRun pdftotext = bench.Run("/usr/bin/pdftotext", {pdf, "-"});
  ASSERT_EQ(pdftotext.exitCode, 0) << pdftotext.err;
  // pdftotext breaks lines where the page does, so every run of white space becomes one space;
  // otherwise a phrase split over two lines would not be found.
  text = std::regex_replace(pdftotext.out, std::regex(R"(\s+)"), " ");
  const nlohmann::json shown = Shown();
  for (const std::string& part :
       {std::string("Mission certificate"), std::string(SAMPLE_SERIAL),
        shown["verdict"]["text"].get<std::string>(), std::string("shipment SH-1"),
        std::string("batch B-7"), shown["report_sha256"].get<std::string>(),
        shown["pdf_sha256"].get<std::string>(), shown["json_sha256"].get<std::string>(),
        std::string("Rita Reviewer (rita)"), std::string("Anna Approver (anna)"),
        std::string("Kühlkette <ok> & fine"), std::string("an earlier state of the record"),
        std::string("awaiting review")}) {
    EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
  }
  ExpectRefused(Desk({"certificate", Where(), "9", "--pdf", pdf}), "no record 9", 2);
  // With its date fixed the same archive gives the same bytes, to a file or standard output.
  const std::vector<std::string> fixed = {
      "SOURCE_DATE_EPOCH=1798000000", VANDESK, "certificate", Where(), "1", "--pdf"};
  // env takes the leading NAME=value as a variable for the command that follows, which fixes the
  // date for that run alone.
  std::vector<std::string> toFile = fixed;
  toFile.push_back(pdf);
  ASSERT_EQ(bench.Run("/usr/bin/env", toFile).exitCode, 0);
  std::vector<std::string> toOutput = fixed;
  toOutput.push_back("-");
  const ProgramRun again = bench.Run("/usr/bin/env", toOutput);
  ASSERT_EQ(again.exitCode, 0) << again.err;
  // Equal only if standard output carries the PDF's bytes and nothing else, since a message
  // printed there would be part of `again.out`.
  EXPECT_EQ(again.out, ReadFile(pdf));
}

TEST_P(Signing, RefusesBadInputWithOneLineAndRecordsNothing) {
  // Setting shipment to SH-1 is among the refusals because the record already has that value: a
  // reference change must change something.
  const std::vector<std::vector<std::string>> cases = {
      {"sign", "@", "1", "--user", "rita"},
      {"sign", "@", "1", "--meaning", "signed", "--user", "rita"},
      {"sign", "@", "one", "--meaning", "reviewed", "--user", "rita"},
      {"sign", "@", "--meaning", "reviewed", "--user", "rita"},
      {"sign", "@", "1", "--meaning", "reviewed", "--user", "nobody"},
      {"sign", "@", "1", "--meaning", "reviewed"},
      {"sign", "@", "1", "--meaning", "reviewed", "--comment", "a\x01b", "--user", "rita"},
      {"reference", "@", "1", "colour=red", "--reason", "r", "--user", "olga"},
      {"reference", "@", "1", "note=" + std::string(257, 'n'), "--reason", "r", "--user", "olga"},
      {"reference", "@", "1", "note=x", "--reason", std::string(4097, 'r'), "--user", "olga"},
      {"reference", "@", "9", "note=x", "--reason", "r", "--user", "olga"},
      {"reference", "@", "1", "shipment=SH-1", "--reason", "same", "--user", "olga"},
      {"certificate", "@", "1"},
      {"certificate", "@", "1", "--pdf", bench.dir()},
  };
  // The whole JSON is kept, not just the signatures, so a reference recorded by a refused command
  // would show too.
  const nlohmann::json before = Shown();
  for (const std::vector<std::string>& args : cases) {
    const ProgramRun run = As(args);
    // EXPECT and not ASSERT, so one case that fails does not keep the rest from running.
    EXPECT_EQ(run.exitCode, 1) << Words(args);
    EXPECT_TRUE(OneLine(run.err)) << Words(args) << run.err;
    EXPECT_EQ(run.out, "") << Words(args);
  }
  EXPECT_EQ(Shown(), before);
}

TEST_P(Signing, ImportRecordsTheReferencesItIsGiven) {
  const ProgramRun import = As({"import", "@", "--reference", "product=Vaccine X", "--reference",
                                "batch=B1", LaterReport(), "--user", "olga"});
  ASSERT_EQ(import.exitCode, 0) << import.err;
  const nlohmann::json shown = Shown(2);
  // The two references are compared as a JSON object, whose equality does not depend on the order
  // of its keys.
  EXPECT_EQ(shown["references"], nlohmann::json({{"product", "Vaccine X"}, {"batch", "B1"}}));
  EXPECT_EQ(shown["verdict"]["kind"], "incomplete");
  EXPECT_EQ(shown["review_state"], "awaiting review");
  // Record 1 was never signed, so it waits as well, listed after the newer one. The outer
  // parentheses keep the macro from splitting its argument at the comma inside the braces.
  EXPECT_EQ(Awaiting("review"), (std::vector<std::string>{"2", "1"}));
}

TEST_P(Signing, VerifyNamesASignatureOrReferenceChangedOrMovedInTheDatabase) {
  // The comment "checked" is the text the first case alters, and the import below makes record 2,
  // so that the moved signature points at a record that exists.
  ASSERT_EQ(SignAs("rita", "reviewed", 1, "checked").exitCode, 0);
  ASSERT_EQ(As({"import", "@", LaterReport(), "--user", "olga"}).exitCode, 0);
  const struct {
    const char* what;
    const char* sql;
    const char* named;
  } cases[] = {
      {"a comment changed",
       "UPDATE chain_rows SET fields = replace(fields, 'checked', 'approved') WHERE kind = "
       "'signature'",
       "has changed since it was recorded"},
      {"a signature moved to another record",
       "UPDATE chain_rows SET record_id = 2 WHERE kind = 'signature'", "was moved from record 1"},
      {"a reference changed",
       "UPDATE chain_rows SET fields = replace(fields, 'SH-1', 'SH-9') WHERE kind = 'reference'",
       "has changed since it was recorded"},
  };
  for (const auto& c : cases) {
    // Keeps a copy of the rows as they were, to be put back after the case.
    Tamper("CREATE TABLE kept AS SELECT * FROM chain_rows");
    Tamper(c.sql);
    const ProgramRun verify = Desk({"verify", Where()});
    EXPECT_EQ(verify.exitCode, 1) << c.what;
    EXPECT_NE(verify.out.find(c.named), std::string::npos) << c.what << ": " << verify.out;
    // The rows go back into the original table, because CREATE TABLE AS copies the data but not
    // the constraints. Dropping `kept` lets the next case create it again.
    Tamper("DELETE FROM chain_rows; INSERT INTO chain_rows SELECT * FROM kept; DROP TABLE kept");
    // Shows that the restored rows verify, so a failure in the next case comes from its own
    // change.
    EXPECT_EQ(Desk({"verify", Where()}).exitCode, 0) << c.what;
  }
}

// Whether every signature of record 1 has its audit row, and no audit row of a signing lacks
// its signature.
void ExpectSignaturesAudited(const std::string& where) {
  Archive archive;
  ArchiveMessage message{};
  ASSERT_EQ(OpenArchive(where.c_str(), {}, archive, message), ARCHIVE_OK) << message.text;
  struct Counts {
    int signatures = 0;
    int audited = 0;
  } counts;
  // Limits the reading to record 1, so the rows of accounts and of other records are not counted.
  ChainQuery query;
  query.recordId = 1;
  ASSERT_EQ(ReadChainRows(
                archive, query,
                [](const ChainRow& row, void* context) -> int16_t {
                  // The callback captures nothing and reaches the counters through the context
                  // pointer.
                  Counts& c = *static_cast<Counts*>(context);
                  if (row.kind == CHAIN_SIGNATURE) ++c.signatures;
                  // The event's name tells a signing's audit row from those of other actions, such
                  // as the reference changes made each round.
                  if (row.kind == CHAIN_AUDIT && ChainFieldValue(row, "event") == "signature")
                    ++c.audited;
                  return 0;
                },
                &counts, message),
            ARCHIVE_OK)
      << message.text;
  CloseArchive(archive);
  EXPECT_EQ(counts.signatures, counts.audited);
}

TEST_P(Signing, ASigningKilledAtAnyMomentLeavesItsSignatureAndAuditRowBothOrNeither) {
  // Fixed seeds, one for each kind of archive, so a run repeats the same delays as the last.
  std::mt19937 random(GetParam() == BACKEND_FOLDER ? 28u : 29u);
  // Both ends are included: a kill may come at once or 400 ms after the start.
  std::uniform_int_distribution<int> delayMs(0, 400);
  int signedCount = 0;
  for (int round = 0; round < 12; ++round) {
    // A reference changed each round sends the mission back to review, so it may be signed again.
    ASSERT_EQ(As({"reference", "@", "1", "note=round " + std::to_string(round), "--reason",
                  "next round", "--user", "olga"})
                  .exitCode,
              0);
    DeskProcess desk({VANDESK, "sign", Where(), "1", "--meaning", "reviewed", "--user", "rita",
                      "--password-fd", "0"},
                     {"STRAND_BENCH=" + bench.bench()}, PasswordFile());
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
    desk.Signal(SIGKILL);
    // Finish returns 0 only for a run that ended successfully before the signal reached it. It
    // also waits for the process, so the archive is examined after the desk is gone.
    if (desk.Finish() == 0) ++signedCount;
    ExpectSignaturesAudited(Where());
  }
  const ProgramRun verify = Desk({"verify", Where()});
  EXPECT_EQ(verify.exitCode, 0) << verify.out << verify.err;
  // At least, not exactly: a desk killed after its commit but before its exit has signed without
  // being counted. With 5 runs ended at 0 and one such kill, 6 signatures stand against a count of
  // 5.
  EXPECT_GE(static_cast<int>(Shown()["signatures"].size()), signedCount);
}

TEST_P(Signing, PeopleSigningAtOnceAreTakenInTurnAndTheRulesHold) {
  // With Anna and Alex these make four approvers, all of them allowed to approve, so the race
  // alone decides who does.
  AddAccounts({{"ava", "Ava Approver", ROLE_APPROVER}, {"abe", "Abe Approver", ROLE_APPROVER}});
  constexpr int ROUNDS = 3;
  for (int round = 0; round < ROUNDS; ++round) {
    // Each round on a state of its own: the reference changed and the mission reviewed again.
    ASSERT_EQ(As({"reference", "@", "1", "note=round " + std::to_string(round), "--reason",
                  "next round", "--user", "olga"})
                  .exitCode,
              0);
    ASSERT_EQ(SignAs("rita", "reviewed").exitCode, 0);
    std::vector<std::unique_ptr<DeskProcess>> desks;
    for (const char* approver : {"anna", "alex", "ava", "abe"}) {
      // All four desks are started before any is waited for, so that their signings can overlap.
      desks.push_back(std::make_unique<DeskProcess>(
          std::vector<std::string>{VANDESK, "sign", Where(), "1", "--meaning", "approved", "--user",
                                   approver, "--password-fd", "0"},
          std::vector<std::string>{"STRAND_BENCH=" + bench.bench()}, PasswordFile()));
    }
    int approved = 0;
    // Waited for in the order they were started, which says nothing about who won; the exit codes
    // are therefore only counted.
    for (auto& desk : desks) {
      const int exitCode = desk->Finish();
      if (exitCode == 0) ++approved;
      if (exitCode != 0) {
        EXPECT_NE(desk->Err().find("already approved"), std::string::npos) << desk->Err();
      }
    }
    // Exactly one approval for each state: the other three must find it taken and say so.
    EXPECT_EQ(approved, 1) << "round " << round;
    const nlohmann::json shown = Shown();
    EXPECT_EQ(shown["review_state"], "awaiting disposition");
  }
  // Every signature in the chain's order: a review, then one approval, round after round.
  nlohmann::json signatures = Shown()["signatures"];
  // Signatures of earlier rounds stay listed after the reference changes, so three rounds of two
  // give 6.
  ASSERT_EQ(signatures.size(), 2u * ROUNDS);
  for (std::size_t i = 0; i < signatures.size(); ++i) {
    // Counted from 0, even places are reviews and odd ones approvals: 0 reviewed, 1 approved, up
    // to 5 approved.
    EXPECT_EQ(signatures[i]["meaning"], i % 2 == 0 ? "reviewed" : "approved") << i;
  }
  // Two dispositions at once, each with its comment: both recorded, the later superseding.
  std::vector<std::unique_ptr<DeskProcess>> desks;
  // Either of them may have won the last approval, and both must still succeed, so approving a
  // mission does not bar a person from giving its disposition.
  for (const auto& [approver, meaning] : {std::pair{"anna", "quarantined"}, {"alex", "released"}}) {
    desks.push_back(std::make_unique<DeskProcess>(
        std::vector<std::string>{VANDESK, "sign", Where(), "1", "--meaning", meaning, "--comment",
                                 std::string("by ") + approver, "--user", approver, "--password-fd",
                                 "0"},
        std::vector<std::string>{"STRAND_BENCH=" + bench.bench()}, PasswordFile()));
  }
  for (auto& desk : desks)
    EXPECT_EQ(desk->Finish(), 0) << desk->Err();
  const nlohmann::json shown = Shown();
  signatures = shown["signatures"];
  ASSERT_EQ(signatures.size(), 2u * ROUNDS + 2);
  // The two dispositions follow the 6 earlier signatures, at places 6 and 7, and their positions
  // must rise.
  EXPECT_LT(signatures[2 * ROUNDS]["position"], signatures[2 * ROUNDS + 1]["position"]);
  // Which desk commits last is not fixed, so the state is compared with the last signature's
  // meaning and not with a set word.
  EXPECT_EQ(shown["review_state"], signatures.back()["meaning"]);
}

INSTANTIATE_TEST_SUITE_P(Archives, Signing, ::testing::Values(BACKEND_FOLDER, BACKEND_SERVER),
                         [](const ::testing::TestParamInfo<Backend>& backend) {
                           // Gives the tests names ending in /Folder or /Server, so one kind of
                           // archive can be picked with a filter. The names must differ from value
                           // to value.
                           return backend.param == BACKEND_FOLDER ? "Folder" : "Server";
                         });

}  // namespace
