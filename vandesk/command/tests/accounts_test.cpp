// The archive's accounts as people use them, on a folder and on a server alike: the first
// admin, an admin's changes, sign-ins that fail (counted, locked, in the trail), a password set
// by an admin changed at its first use, every refusal one line with nothing changed, the trail
// read back, and no password anywhere a person or another program could look: outputs, the
// process's command line and environment, the database and its WAL.
#include <fcntl.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "vandesk/base/hex_text.h"
#include "vandesk/command/tests/desk_process.h"
#include "vandesk/command/tests/server_desk_fixture.h"
#include "vandesk/postgres/postgres_connection.h"
#include "vandesk/postgres/postgres_statement.h"

namespace {

// Runs the vandesk program as people do and compares its exact output, exit codes and trail. The
// Accounts tests run once on a folder and once on a server: the fixture puts the archive's place
// in for "@" and feeds passwords through standard input, in the order the program asks them.
// AccountsMoved needs both kinds of archive at once and covers migrate and restore. Each password
// below is a distinct text, so the last searches can tell which one leaked.
constexpr const char* ADMIN_PW = "Admin-pass-0001";
constexpr const char* OPERATOR_PW = "Operator-pass-02";
constexpr const char* OPERATOR_NEW_PW = "Operator-new-003";
constexpr const char* REVIEWER_PW = "Reviewer-pass-04";
// Belongs to no account, so a sign-in with it must fail for every name.
constexpr const char* WRONG_PW = "Wrong-pass-00005";
constexpr const char* REVIEWER_NEW_PW = "Reviewer-new-0006";

// The parameter of the Accounts tests: which kind of archive the same steps run on.
enum Backend : uint8_t { BACKEND_FOLDER, BACKEND_SERVER };

bool Holds(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// One password a line in the order of the prompts: Lines({ADMIN_PW, OPERATOR_PW}) answers first
// the admin's own password, then the new account's.
std::string Lines(std::initializer_list<const char*> passwords) {
  std::string text;
  for (const char* password : passwords)
    text += std::string(password) + "\n";
  return text;
}

std::string Sha256Of(const std::string& text) {
  // 64 hex digits and the terminating zero.
  char digest[65] = {};
  EXPECT_TRUE(Sha256Hex(text, digest));
  return digest;
}

class Accounts : public ServerDeskFixture, public ::testing::WithParamInterface<Backend> {
 protected:
  void SetUp() override {
    if (GetParam() == BACKEND_FOLDER) {
      // Skips ServerDeskFixture's own SetUp, so the folder runs start no server.
      DeskFixture::SetUp();
      return;
    }
    ServerDeskFixture::SetUp();
  }
  std::string Where() const { return GetParam() == BACKEND_FOLDER ? ArchivePath() : server.uri; }

  // vandesk with its passwords on standard input (--password-fd 0); "@" is the archive.
  ProgramRun As(std::vector<std::string> args, const std::string& passwords) const {
    // Replaces only arguments that are "@" as a whole; one inside a longer argument stays.
    std::replace(args.begin(), args.end(), std::string("@"), Where());
    args.push_back("--password-fd");
    args.push_back("0");
    return bench.Run(VANDESK, args, passwords);
  }
  // For commands run without signing in; they get no password descriptor.
  ProgramRun Plain(std::vector<std::string> args) const {
    std::replace(args.begin(), args.end(), std::string("@"), Where());
    return Desk(args);
  }

  // A report vanfetch wrote of the logger in the reader; its path.
  // A report vanfetch wrote, its PC time a minute later at each call: the archive refuses a
  // report it holds already, and two downloads within a second give the same bytes.
  std::string FetchedReport() const {
    std::string text = VanfetchReport({});
    // The newline in front makes the match start a line; at + 1 below then steps over it, and the
    // replacement ends before the next newline, so the report keeps its line count.
    const std::size_t at = text.find("\nCurrent PC Time: ");
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos) {
      char line[64];
      // The first report says 12:00:56, the second 12:01:56. The minutes wrap at 60, so a test may
      // take at most 60 reports before one repeats.
      std::snprintf(line, sizeof line, "Current PC Time: 07/04/2030  12:%02d:56", fetched++ % 60);
      text.replace(at + 1, text.find('\n', at + 1) - at - 1, line);
    }
    // The counter has moved on by now: the first file is fetched-1.txt with minute 00.
    return WriteText("fetched-" + std::to_string(fetched) + ".txt", text);
  }
  // Mutable because FetchedReport is const and still has to count its calls.
  mutable int fetched = 0;

  // The trail as CSV, one line an event after the header.
  std::string Trail() const { return Plain({"audit", "@", "--csv", "-"}).out; }

  // An admin, an operator whose password the admin set, and a reviewer.
  void AddPeople() {
    // No --user: the archive has no accounts yet, so only the new admin's password is asked. From
    // the next call on, the admin signs in first and her password leads the list.
    ProgramRun run = As({"user", "add", "@", "ada", "--full-name", "Ada Admin", "--role", "admin"},
                        Lines({ADMIN_PW}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    run = As({"user", "add", "@", "otto", "--full-name", "Otto Operator", "--role", "operator",
              "--user", "ada"},
             Lines({ADMIN_PW, OPERATOR_PW}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    run = As({"user", "add", "@", "rita", "--full-name", "Rita Reviewer", "--role", "reviewer",
              "--user", "ada"},
             Lines({ADMIN_PW, REVIEWER_PW}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
  }

  // Every text the archive keeps: the database and its WAL for a folder, every row's text on a
  // server.
  std::string EverythingKept() const {
    if (GetParam() == BACKEND_FOLDER) {
      std::string bytes;
      // SQLite keeps recent commits in the WAL until a checkpoint, so the database file alone
      // could miss the newest rows. A file that is not there adds nothing.
      for (const char* name : {"/archive.db", "/archive.db-wal"}) {
        std::ifstream file(ArchivePath() + name, std::ios::binary);
        bytes.append(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
      }
      return bytes;
    }
    PostgresConnection connection;
    std::string error;
    EXPECT_TRUE(PostgresConnect(server.uri, connection, error)) << error;
    std::string text;
    // Each query folds its whole table into one value, which is why only row 0, column 0 is read.
    // The escape encoding leaves printable ASCII as it is, so a password inside a stored file
    // would still be found.
    for (const char* sql :
         {"SELECT string_agg(fields, '') FROM chain_rows",
          "SELECT string_agg(name || full_name || password_hash, '') FROM accounts",
          "SELECT string_agg(encode(content, 'escape'), '') FROM archive_files"}) {
      PostgresRows rows;
      EXPECT_EQ(PostgresRun(connection, sql, {}, rows, error), POSTGRES_OK) << error;
      text += std::string(PostgresText(rows, 0, 0));
    }
    return text;
  }
};

TEST_P(Accounts, TheFirstIsAnAdminAndAnAdminMakesEveryChange) {
  // An operator first is refused, and makes no archive.
  ProgramRun run = As({"user", "add", "@", "otto", "--full-name", "Otto", "--role", "operator"},
                      Lines({OPERATOR_PW}));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "vandesk user: the first account of an archive must be an admin\n");
  // That this works with "ada" as a first admin also shows that the refused operator left no
  // account behind.
  AddPeople();
  run = Plain({"user", "list", "@"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out,
            "ada\tAda Admin\tadmin\tenabled\n"
            "otto\tOtto Operator\toperator\tenabled, password to change\n"
            "rita\tRita Reviewer\treviewer\tenabled, password to change\n");
  // The operator changes the password the admin set at its first use, then works as itself.
  run =
      As({"import", "@", "--user", "otto", FetchedReport()}, Lines({OPERATOR_PW, OPERATOR_NEW_PW}));
  // Two passwords were given: the one the admin set, then its replacement.
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // VANDESK_USER names the account where --user is not given.
  run = bench.Run(
      "/usr/bin/env",
      {"VANDESK_USER=otto", VANDESK, "import", Where(), "--password-fd", "0", FetchedReport()},
      Lines({OPERATOR_NEW_PW}));
  // Only the new password was on the input, so the change has lasted. FetchedReport's later minute
  // makes this a second record and not a repeat.
  ASSERT_EQ(run.exitCode, 0) << run.err;
  run = As(
      {"user", "roles", "@", "rita", "--role", "reviewer", "--role", "approver", "--user", "ada"},
      Lines({ADMIN_PW}));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string trail = Trail();
  // The commas around each piece tie it to whole CSV fields. The first account was added before
  // any existed, so its actor is the operating system's user, and this expects the tests to run as
  // root. The new roles are quoted because their list holds a comma.
  for (const char* event : {",root,account added,,ada,", ",ada,account added,,otto,",
                            ",otto,password change,", ",otto,import,1,", ",otto,import,2,",
                            ",ada,role change,,rita,reviewer,\"reviewer, approver\","}) {
    EXPECT_TRUE(Holds(trail, event)) << event << "\n" << trail;
  }
  // The chain must still check out after all these account changes and imports.
  run = Plain({"verify", "@"});
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
}

TEST_P(Accounts, EveryRefusalIsOneLineAndChangesNothing) {
  AddPeople();
  // One report serves all the cases, as none of them may get as far as importing it.
  const std::string report = FetchedReport();
  // A disabled account beside them.
  ASSERT_EQ(
      As({"user", "add", "@", "dora", "--full-name", "Dora", "--role", "operator", "--user", "ada"},
         Lines({ADMIN_PW, OPERATOR_PW}))
          .exitCode,
      0);
  // Disabled only now, after a normal creation, so that the account's password is valid and the
  // refusal can come only from its state.
  ASSERT_EQ(As({"user", "disable", "@", "dora", "--user", "ada"}, Lines({ADMIN_PW})).exitCode, 0);
  // The reviewer's first sign-in changes the password the admin set.
  ASSERT_EQ(
      As({"user", "password", "@", "rita", "--user", "rita"}, Lines({REVIEWER_PW, REVIEWER_NEW_PW}))
          .exitCode,
      0);
  // One refused command: its arguments, its input and the exact line expected. A null `line` means
  // that only the form is checked, one line and exit code 1.
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string passwords;
    const char* line;
  };
  const Case cases[] = {
      {"no --user",
       {"import", "@", report},
       "",
       "vandesk import: the archive has accounts: name yours with --user or VANDESK_USER\n"},
      {"a wrong password",
       {"user", "disable", "@", "rita", "--user", "ada"},
       Lines({WRONG_PW}),
       "vandesk user: wrong account name or password\n"},
      {"an unknown account",
       {"user", "disable", "@", "rita", "--user", "nobody"},
       Lines({WRONG_PW}),
       "vandesk user: wrong account name or password\n"},
      {"a disabled account",
       {"import", "@", "--user", "dora", report},
       Lines({OPERATOR_PW}),
       "vandesk import: account dora is disabled\n"},
      {"a role that may not",
       {"user", "unlock", "@", "otto", "--user", "rita"},
       Lines({REVIEWER_NEW_PW}),
       "vandesk user: account unlock needs the admin role; rita has reviewer\n"},
      {"the last admin disabled",
       {"user", "disable", "@", "ada", "--user", "ada"},
       Lines({ADMIN_PW}),
       "vandesk user: account ada is the last enabled admin and keeps enabled\n"},
      {"a name taken",
       {"user", "add", "@", "rita", "--full-name", "R", "--role", "operator", "--user", "ada"},
       Lines({ADMIN_PW, OPERATOR_PW}),
       "vandesk user: the name rita is taken: accounts are never deleted nor their names "
       "reused\n"},
      {"a full name past its limit",
       {"user", "add", "@", "tom", "--full-name", std::string(129, 'T'), "--role", "operator",
        "--user", "ada"},
       Lines({ADMIN_PW, OPERATOR_PW}),
       nullptr},
      {"a name of capitals",
       {"user", "add", "@", "Tom", "--full-name", "Tom", "--role", "operator", "--user", "ada"},
       Lines({ADMIN_PW, OPERATOR_PW}),
       nullptr},
      {"a password too short",
       {"user", "password", "@", "rita", "--user", "ada"},
       Lines({ADMIN_PW, "short"}),
       nullptr},
      {"a report from - with passwords on 0",
       {"import", "@", "--user", "otto", "-"},
       Lines({OPERATOR_PW}),
       "vandesk import: a report from - and --password-fd 0 cannot share it\n"},
  };
  for (const Case& c : cases) {
    // Taken afresh for each case, since an earlier failed sign-in has already made the trail
    // longer.
    const std::string listBefore = Plain({"user", "list", "@"}).out;
    const std::string trailBefore = Trail();
    const ProgramRun run = As(c.args, c.passwords);
    EXPECT_EQ(run.exitCode, 1) << c.what;
    EXPECT_EQ(run.out, "") << c.what;
    EXPECT_TRUE(OneLine(run.err)) << c.what << ": " << run.err;
    if (c.line != nullptr) {
      // Compared whole, prefix and newline included, so a changed wording must be changed here
      // too.
      EXPECT_EQ(run.err, c.line) << c.what;
    }
    // The listing shows names, roles and states. A single wrong password stays below the lock's
    // five, so even that case leaves it alike.
    EXPECT_EQ(Plain({"user", "list", "@"}).out, listBefore) << c.what;
    const std::string trailAfter = Trail();
    // A failed sign-in adds its row to the trail, naming the account or "unknown account".
    if (Holds(run.err, "wrong account name or password") || Holds(run.err, "disabled")) {
      // An assertion and not an expectation, because the substr below needs the longer text.
      ASSERT_GT(trailAfter.size(), trailBefore.size()) << c.what;
      // New events come at the end, so what follows the old length is exactly what this case
      // added.
      const std::string added = trailAfter.substr(trailBefore.size());
      EXPECT_TRUE(Holds(added, "failed sign-in")) << c.what << ": " << added;
      // The trail says that a password was wrong, never which one was typed.
      EXPECT_FALSE(Holds(added, WRONG_PW)) << c.what;
      if (Holds(c.what, "unknown")) {
        EXPECT_TRUE(Holds(added, ",unknown account,")) << added;
      }
    } else {
      EXPECT_EQ(trailAfter, trailBefore) << c.what;
    }
  }
}

TEST_P(Accounts, FiveFailuresLockAnAccountUntilAnAdminUnlocksIt) {
  AddPeople();
  // The fifth failure still gets the ordinary answer: the account is locked while that failure is
  // being recorded, and only the sixth try meets the lock.
  for (int i = 0; i < 5; ++i) {
    const ProgramRun run = As({"verify", "@", "--user", "rita"}, Lines({WRONG_PW}));
    EXPECT_EQ(run.err, "vandesk verify: wrong account name or password\n");
  }
  // Locked: even the right password is refused.
  ProgramRun run = As({"verify", "@", "--user", "rita"}, Lines({REVIEWER_PW}));
  // The try has to come within the 60 s of the first lock, or the right password would be accepted
  // again.
  EXPECT_EQ(run.err, "vandesk verify: account rita is locked after failed sign-ins\n");
  EXPECT_TRUE(Holds(Plain({"user", "list", "@"}).out,
                    "rita\tRita Reviewer\treviewer\tenabled, "
                    "locked until "));
  const std::string trail = Trail();
  // The row names both the length of the lock and the count that led to it.
  EXPECT_TRUE(Holds(trail, ",rita,lock,,,,for 60 s after 5 failed sign-ins,")) << trail;
  run = As({"user", "unlock", "@", "rita", "--user", "ada"}, Lines({ADMIN_PW}));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Its password was set by the admin: it is changed at this first good sign-in.
  run = As({"verify", "@", "--user", "rita"}, Lines({REVIEWER_PW, REVIEWER_NEW_PW}));
  // Two passwords were needed: neither the lock nor the unlocking had taken away the duty to
  // change the one the admin set.
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // verify with --user is in the trail; without it, verify writes nothing.
  EXPECT_TRUE(Holds(Trail(), ",rita,verify,")) << Trail();
  // Compared as whole texts, so any event written by the plain verify would show.
  const std::string before = Trail();
  EXPECT_EQ(Plain({"verify", "@"}).exitCode, 0);
  EXPECT_EQ(Trail(), before);
}

TEST_P(Accounts, DeletedAccountsLeaveTheArchiveWithAccountsAndVerifyNamesThem) {
  AddPeople();
  // The rows are deleted behind the program's back, straight in the database, as no command of the
  // program deletes accounts.
  if (GetParam() == BACKEND_FOLDER) {
    const ProgramRun run =
        bench.Run("/usr/bin/sqlite3", {ArchivePath() + "/archive.db", "DELETE FROM accounts"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
  } else {
    PostgresConnection connection;
    std::string error;
    ASSERT_TRUE(PostgresConnect(server.uri, connection, error)) << error;
    ASSERT_EQ(PostgresRunScript(connection, "DELETE FROM accounts", error), POSTGRES_OK);
  }
  // This refusal is reached only where the archive still counts as having accounts, so emptying
  // the table does not bring back the operating system's user as actor.
  ProgramRun run = Plain({"import", "@", FetchedReport()});
  EXPECT_EQ(run.err,
            "vandesk import: the archive has accounts: name yours with --user or VANDESK_USER\n");
  run = Plain({"verify", "@"});
  EXPECT_EQ(run.exitCode, 1);
  // The names can no longer come from the emptied table; verify has them from what the chain
  // recorded.
  for (const char* name : {"ada", "otto", "rita"}) {
    EXPECT_TRUE(Holds(run.out, std::string("account ") + name + " is missing")) << run.out;
  }
}

TEST_P(Accounts, NoPasswordInAnyOutputProcessListingOrDatabase) {
  AddPeople();
  const std::string passwords = Lines({OPERATOR_PW, OPERATOR_NEW_PW});
  // The passwords reach the process as its standard input, so its arguments hold only the
  // descriptor's number.
  const std::string input = WriteText("passwords", passwords);
  DeskProcess watch(
      {VANDESK, "watch", Where(), "--user", "otto", "--password-fd", "0", "--timeout", "30"},
      {"STRAND_BENCH=" + bench.bench()}, input);
  ASSERT_TRUE(watch.Started());
  // A first line of output shows that the process is past its sign-in, so both passwords have been
  // through its memory by the time it is inspected.
  ASSERT_TRUE(watch.WaitForLines(1, 60)) << watch.Err();
  // Read while the process runs, as the entries go with it. Both files separate their parts by
  // zero bytes, hence the binary reading into a string that keeps them.
  for (const char* file : {"cmdline", "environ"}) {
    std::ifstream in("/proc/" + std::to_string(watch.Pid()) + "/" + file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An empty read would let the search below pass without having looked at anything.
    EXPECT_FALSE(bytes.empty()) << file;
    for (const char* password : {OPERATOR_PW, OPERATOR_NEW_PW}) {
      EXPECT_FALSE(Holds(bytes, password)) << file;
    }
  }
  watch.Signal(SIGTERM);
  // Ended before its output is collected, so that what it prints on stopping is searched as well.
  watch.Finish();
  std::string seen = watch.Out() + watch.Err() + Trail() + Plain({"user", "list", "@"}).out;
  // A failed sign-in belongs to the search too: the wrong password must not be kept either.
  const ProgramRun wrong = As({"verify", "@", "--user", "otto"}, Lines({WRONG_PW}));
  // The store is read last, so it includes the rows of the failed sign-in just made.
  seen += wrong.out + wrong.err + EverythingKept();
  for (const char* password :
       {ADMIN_PW, OPERATOR_PW, OPERATOR_NEW_PW, REVIEWER_PW, REVIEWER_NEW_PW, WRONG_PW}) {
    EXPECT_FALSE(Holds(seen, password)) << password;
  }
  // Shows that the watch really worked as otto, so the search covered a real session and not an
  // early refusal.
  EXPECT_TRUE(Holds(Trail(), ",otto,download recorded,1,")) << Trail();
}

TEST_P(Accounts, TheTrailRecordsDownloadsImportsAndRearmsByWhoDidThem) {
  const std::string profile = WriteText("usual.profile", CELSIUS_PROFILE);
  // No account is added in this test, so no password is asked and the operating system's user
  // acts.
  ProgramRun run = Plain({"watch", "@", "--once", "--rearm", profile});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // VANDESK_USER set for other archives does not stand in the way of one without accounts.
  run =
      bench.Run("/usr/bin/env", {"VANDESK_USER=otto", VANDESK, "import", Where(), FetchedReport()});
  // The variable names an account, yet the import goes through without a password; --user would
  // have been refused here.
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Without accounts, the operating system's user acts.
  const std::string user = Plain({"audit", "@"}).out.substr(27);
  // The output ends in a newline, which is cut off below by size() - 1; the check that it is not
  // empty keeps that subtraction from wrapping.
  const std::string whoami = bench.Run("/usr/bin/id", {"-un"}).out;
  ASSERT_FALSE(whoami.empty());
  // rfind from position 0 matches only at the start: the actor must come first in what is left of
  // the line.
  EXPECT_EQ(user.rfind(whoami.substr(0, whoami.size() - 1) + "  download recorded  record 1", 0),
            0u)
      << user;
  // Record 1 is the watched download and record 2 the import, so this listing must hold the first
  // one's events and no import.
  const std::string one = Plain({"audit", "@", "--record", "1", "--csv", "-"}).out;
  EXPECT_TRUE(Holds(one, ",download recorded,1,")) << one;
  EXPECT_TRUE(Holds(one,
                    ",re-arm,1,,,\"unit C, start delay 0 min, sample rate 10 min, roll-over "
                    "yes, low 5 C, high 25 C\","))
      << one;
  // The digest is that of the profile's text as written above, so the trail proves which settings
  // were used even if the file changes later.
  EXPECT_TRUE(Holds(one, "profile_sha256=" + Sha256Of(CELSIUS_PROFILE))) << one;
  EXPECT_TRUE(Holds(one, "profile_file=" + profile)) << one;
  EXPECT_TRUE(Holds(one, "clock_set=20")) << one;
  EXPECT_FALSE(Holds(one, ",import,")) << one;
  EXPECT_TRUE(Holds(Plain({"audit", "@", "--record", "2"}).out, "  import  record 2  ")) << one;
  // Dates: everything today, nothing before 2000.
  EXPECT_EQ(Plain({"audit", "@", "--until", "2000-01-01"}).out, "");
  EXPECT_EQ(Plain({"audit", "@", "--since", "2000-01-01"}).out, Plain({"audit", "@"}).out);
  // The printed trail: a PDF, the same bytes for the same trail.
  const auto printed = [&](const std::string& name) {
    const ProgramRun print = Plain({"audit", "@", "--pdf", bench.dir() + "/" + name});
    EXPECT_EQ(print.exitCode, 0) << print.err;
    std::ifstream file(bench.dir() + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  };
  const std::string pdf = printed("trail.pdf");
  EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
  // Holds only while printing adds no event to the trail and the PDF carries no time of its own
  // printing.
  EXPECT_EQ(printed("again.pdf"), pdf);
  run = Plain({"audit", "@", "--record", "x"});
  EXPECT_EQ(run.err, "vandesk audit: --record 'x': not a record's id\n");
}

// Names the runs Folder and Server, so a failure tells which kind of archive it happened on.
INSTANTIATE_TEST_SUITE_P(Archives, Accounts, ::testing::Values(BACKEND_FOLDER, BACKEND_SERVER),
                         [](const ::testing::TestParamInfo<Backend>& backend) {
                           return backend.param == BACKEND_FOLDER ? "Folder" : "Server";
                         });

}  // namespace

namespace {

// Takes no parameter: each test starts from a folder and ends on the server, so both must be
// there.
class AccountsMoved : public ServerDeskFixture {};

// Moves a folder with accounts, a changed password and one download to an empty server, then
// checks that people, trail and sign-ins are the same there.
TEST_F(AccountsMoved, MigrateCarriesTheAccountsAndTheTrail) {
  const std::string folder = ArchivePath();
  // Like Accounts::As, but the places are written out, since one command here names two archives.
  const auto as = [&](std::vector<std::string> args, const std::string& passwords) {
    args.push_back("--password-fd");
    args.push_back("0");
    return bench.Run(VANDESK, args, passwords);
  };
  ASSERT_EQ(as({"user", "add", folder, "ada", "--full-name", "Ada Admin", "--role", "admin"},
               Lines({ADMIN_PW}))
                .exitCode,
            0);
  ASSERT_EQ(as({"user", "add", folder, "otto", "--full-name", "Otto", "--role", "operator",
                "--user", "ada"},
               Lines({ADMIN_PW, OPERATOR_PW}))
                .exitCode,
            0);
  // This sign-in replaces the password the admin set, so the hash that has to move is no longer
  // the first one.
  ASSERT_EQ(as({"watch", folder, "--once", "--user", "otto"}, Lines({OPERATOR_PW, OPERATOR_NEW_PW}))
                .exitCode,
            0);
  // Only an admin moves the archive.
  ProgramRun run = as({"migrate", folder, server.uri, "--user", "otto"}, Lines({OPERATOR_NEW_PW}));
  // The rules treat migrate as a backup, so the message names that action.
  EXPECT_EQ(run.err, "vandesk migrate: backup needs the admin role; otto has operator\n");
  run = as({"migrate", folder, server.uri, "--user", "ada"}, Lines({ADMIN_PW}));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Desk({"user", "list", server.uri}).out, Desk({"user", "list", folder}).out);
  const std::string moved = Desk({"audit", server.uri, "--csv", "-"}).out;
  const std::string kept = Desk({"audit", folder, "--csv", "-"}).out;
  // The folder's trail is read after the move, so this also shows that the migrate event stands on
  // the server alone, behind the copied rows.
  EXPECT_EQ(moved.rfind(kept, 0), 0u) << moved;  // the same rows, times and positions
  EXPECT_TRUE(Holds(moved.substr(kept.size()), ",ada,migrate,")) << moved;
  run = Desk({"verify", server.uri});
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  // The moved password signs in on the server.
  run = as({"verify", server.uri, "--user", "otto"}, Lines({OPERATOR_NEW_PW}));
  // One password was enough: the new hash and the cleared duty to change it both came along.
  EXPECT_EQ(run.exitCode, 0) << run.err;
}

// Goes through a backup folder instead of a direct move. The server is still empty, so the
// accounts that decide who may restore can only be those in the copy.
TEST_F(AccountsMoved, RestoreOntoAServerIsAnAdminsAndInItsTrail) {
  const std::string folder = ArchivePath();
  const auto as = [&](std::vector<std::string> args, const std::string& passwords) {
    args.push_back("--password-fd");
    args.push_back("0");
    return bench.Run(VANDESK, args, passwords);
  };
  ASSERT_EQ(as({"user", "add", folder, "ada", "--full-name", "Ada Admin", "--role", "admin"},
               Lines({ADMIN_PW}))
                .exitCode,
            0);
  ASSERT_EQ(as({"user", "add", folder, "otto", "--full-name", "Otto", "--role", "operator",
                "--user", "ada"},
               Lines({ADMIN_PW, OPERATOR_PW}))
                .exitCode,
            0);
  ASSERT_EQ(as({"watch", folder, "--once", "--user", "otto"}, Lines({OPERATOR_PW, OPERATOR_NEW_PW}))
                .exitCode,
            0);
  const std::string copy = bench.dir() + "/backup";
  // Taken after otto changed his password, so the copy knows the new one.
  ASSERT_EQ(as({"backup", folder, copy, "--user", "ada"}, Lines({ADMIN_PW})).exitCode, 0);
  ProgramRun run = as({"restore", copy, server.uri, "--user", "otto"}, Lines({OPERATOR_NEW_PW}));
  EXPECT_EQ(run.exitCode, 1);
  // The message names otto's role, so his password was accepted and the refusal came from the
  // rules.
  EXPECT_EQ(run.err, "vandesk restore: restore needs the admin role; otto has operator\n");
  // Refused before the server was opened: the admin's restore finds it empty.
  run = as({"restore", copy, server.uri, "--user", "ada"}, Lines({ADMIN_PW}));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Compared with the original folder and not with the copy, which covers the backup and the
  // restore in one step.
  EXPECT_EQ(Desk({"user", "list", server.uri}).out, Desk({"user", "list", folder}).out);
  EXPECT_TRUE(Holds(Desk({"audit", server.uri, "--csv", "-"}).out, ",ada,restore,"));
}

}  // namespace
