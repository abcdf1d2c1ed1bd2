// The archive's commands as a user runs them, on a folder and on a server alike: one table of
// cases run on both; a folder's archive moved onto a server with its chain as it was, and a
// damaged one refused; and a password given in the URI shown by no command, errors included.
// The server is the test program's throwaway one; the server cases skip without PostgreSQL.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/throwaway_postgres.h"
#include "vandesk/command/tests/desk_process.h"
#include "vandesk/command/tests/server_desk_fixture.h"
#include "vandesk/postgres/postgres_connection.h"
#include "vandesk/postgres/postgres_statement.h"

namespace {

constexpr const char* PASSWORD = "Dock7SecretPw";

std::size_t Lines(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

bool Holds(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The server desk fixture with a password role and a fetched report at hand.
class ServerDesk : public ServerDeskFixture {
 protected:
  // A role of this test's own with a password, owning the database; a URI as that role.
  std::string PasswordUri(const std::string& password) {
    const std::string role = "desk_" + server.name;
    PostgresConnection admin;
    std::string error;
    EXPECT_TRUE(PostgresConnect(server.uri, admin, error)) << error;
    EXPECT_EQ(PostgresRunScript(
                  admin,
                  "DO $$ BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = '" + role +
                      "') THEN CREATE ROLE " + role + " LOGIN PASSWORD '" + PASSWORD +
                      "'; END IF; END $$; ALTER DATABASE " + server.name + " OWNER TO " + role,
                  error),
              POSTGRES_OK)
        << error;
    return testsupport::ServerUri(server, role, password, server.name);
  }

  // A report vanfetch wrote of the logger in the reader, a day after the PC time the bench
  // gives (a report the archive holds already, byte for byte, is not imported again); its path.
  std::string FetchedReport() {
    std::string text = VanfetchReport({});
    const std::size_t at = text.find("\nCurrent PC Time: ");
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos) {
      text.replace(at + 1, text.find('\n', at + 1) - at - 1,
                   "Current PC Time: 07/04/2030  12:34:56");
    }
    return WriteText("fetched-later.txt", text);
  }
};

// ---- One table of cases on both backends ----------------------------------------------------

enum Backend : uint8_t { BACKEND_FOLDER, BACKEND_SERVER };

class BothBackends : public ServerDesk, public ::testing::WithParamInterface<Backend> {
 protected:
  void SetUp() override {
    if (GetParam() == BACKEND_FOLDER) {
      DeskFixture::SetUp();
      return;
    }
    ServerDesk::SetUp();
  }
  std::string Where() const { return GetParam() == BACKEND_FOLDER ? ArchivePath() : server.uri; }
};

struct CommandCase {
  const char* what;
  std::vector<std::string> args;  // after the command's name; "@" is the archive
  int exitCode;
  std::size_t lines;   // of standard output
  const char* outHas;  // a part of standard output ("" for none)
};

// Run on an archive of one download (record 1) and one imported report (record 2).
const CommandCase COMMAND_CASES[] = {
    {"list", {"list", "@"}, 0, 3, SAMPLE_SERIAL},
    {"list --csv", {"list", "@", "--csv"}, 0, 3, "id,name,serial"},
    {"list --json", {"list", "@", "--json"}, 0, 4, "\"imported\":1"},
    {"list --serial", {"list", "@", "--serial", "1111111111111111"}, 0, 1, ""},
    {"show imported", {"show", "@", "2"}, 0, 0, "imported"},
    {"show missing", {"show", "@", "9"}, 1, 0, ""},
    {"export", {"export", "@", "--csv", "-"}, 0, 3, "record_digest"},
    {"verify", {"verify", "@"}, 0, 2, "2 records, 6 files checked"},
};

TEST_P(BothBackends, EveryCommandOnTheSameArchive) {
  const ProgramRun watch = Desk({"watch", Where(), "--once"});
  ASSERT_EQ(watch.exitCode, 0) << watch.err;
  ASSERT_TRUE(OneLine(watch.out)) << watch.out;
  const ProgramRun import = Desk({"import", Where(), FetchedReport()});
  ASSERT_EQ(import.exitCode, 0) << import.err;
  ASSERT_TRUE(OneLine(import.out)) << import.out;
  for (const CommandCase& c : COMMAND_CASES) {
    std::vector<std::string> args = c.args;
    std::replace(args.begin(), args.end(), std::string("@"), Where());
    const ProgramRun run = Desk(args);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.what << ": " << run.err;
    if (c.lines != 0) {
      EXPECT_EQ(Lines(run.out), c.lines) << c.what << ": " << run.out;
    }
    EXPECT_TRUE(Holds(run.out, c.outHas)) << c.what << ": " << run.out;
    if (c.exitCode != 0) {
      EXPECT_TRUE(OneLine(run.err)) << c.what << ": " << run.err;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Archives, BothBackends, ::testing::Values(BACKEND_FOLDER, BACKEND_SERVER),
                         [](const ::testing::TestParamInfo<Backend>& backend) {
                           return backend.param == BACKEND_FOLDER ? "Folder" : "Server";
                         });

// ---- migrate ---------------------------------------------------------------------------------

class Migrate : public ServerDesk {
 protected:
  // A folder's archive of two downloads and one imported report.
  void FolderOfThree() {
    for (int i = 0; i < 2; ++i)
      ASSERT_EQ(Desk({"watch", ArchivePath(), "--once"}).exitCode, 0);
    ASSERT_EQ(Desk({"import", ArchivePath(), FetchedReport()}).exitCode, 0);
  }
  std::string Export(const std::string& where) {
    const ProgramRun run = Desk({"export", where, "--csv", "-"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return run.out;
  }
};

TEST_F(Migrate, MovesTheChainWithItsIdsDigestsAndFiles) {
  FolderOfThree();
  const ProgramRun moved = Desk({"migrate", ArchivePath(), server.uri});
  ASSERT_EQ(moved.exitCode, 0) << moved.err;
  EXPECT_TRUE(Holds(moved.out, "3 records, 9 files moved")) << moved.out;
  // Row for row the same: ids, names, files, their SHA-256s and the chain's digests.
  EXPECT_EQ(Export(server.uri), Export(ArchivePath()));
  const ProgramRun verify = Desk({"verify", server.uri});
  EXPECT_EQ(verify.exitCode, 0) << verify.out << verify.err;
  EXPECT_TRUE(Holds(verify.out, "3 records, 9 files checked")) << verify.out;
  // The server's files are the folder's bytes.
  const ProgramRun show = Desk({"show", server.uri, "1"});
  EXPECT_EQ(show.exitCode, 0) << show.err;
  // Moved once only: the server is no longer empty, and the folder is left as it was.
  const ProgramRun again = Desk({"migrate", ArchivePath(), server.uri});
  EXPECT_EQ(again.exitCode, 1);
  EXPECT_TRUE(OneLine(again.err)) << again.err;
  EXPECT_TRUE(Holds(again.err, "holds 3 records already")) << again.err;
  EXPECT_EQ(Desk({"verify", ArchivePath()}).exitCode, 0);
}

TEST_F(Migrate, RefusesADamagedFolderAndMovesNothing) {
  FolderOfThree();
  const std::vector<std::string> pdfs = ArchiveFiles(".pdf");
  ASSERT_FALSE(pdfs.empty());
  std::ofstream(ArchivePath() + "/" + pdfs[0], std::ios::app) << "tampered";
  const ProgramRun moved = Desk({"migrate", ArchivePath(), server.uri});
  EXPECT_EQ(moved.exitCode, 1);
  ASSERT_TRUE(OneLine(moved.err)) << moved.err;
  EXPECT_TRUE(Holds(moved.err, "fails verify")) << moved.err;
  EXPECT_TRUE(Holds(moved.err, pdfs[0])) << moved.err;
  const ProgramRun list = Desk({"list", server.uri, "--csv"});
  EXPECT_EQ(list.exitCode, 0) << list.err;
  EXPECT_EQ(Lines(list.out), 1u) << list.out;  // the header only
}

// The last record deleted and the chain's end moved back: the one chain still holds its
// position, and its files are named by no record. verify names them and keeps them; migrate
// moves no such folder.
TEST_F(Migrate, RefusesAFolderWithFilesNoRecordNames) {
  FolderOfThree();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((ArchivePath() + "/archive.db").c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db,
                         "DELETE FROM missions WHERE id = 3; UPDATE chain_head SET last_id = 2, "
                         "last_digest = (SELECT record_digest FROM missions WHERE id = 2)",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  const ProgramRun verify = Desk({"verify", ArchivePath()});
  EXPECT_EQ(verify.exitCode, 1);
  EXPECT_TRUE(Holds(verify.out, "3 files named by no record: records may have been lost"))
      << verify.out;
  EXPECT_EQ(ArchiveFiles(".pdf").size(), 3u) << "nothing removed";
  const ProgramRun moving = Desk({"migrate", ArchivePath(), server.uri});
  EXPECT_EQ(moving.exitCode, 1);
  ASSERT_TRUE(OneLine(moving.err)) << moving.err;
  EXPECT_TRUE(Holds(moving.err, "fails verify")) << moving.err;
  EXPECT_EQ(Lines(Desk({"list", server.uri, "--csv"}).out), 1u);  // the header only
}

TEST_F(Migrate, RefusesAFolderReachedThroughALink) {
  FolderOfThree();
  const std::vector<std::string> pdfs = ArchiveFiles(".pdf");
  ASSERT_FALSE(pdfs.empty());
  // The logger's folder moved out and a link to it left in its place: the files are the same
  // bytes, but the archive reads nothing through a link.
  const std::string logger = pdfs[0].substr(0, pdfs[0].find('/'));
  const std::string moved = bench.dir() + "/moved";
  std::filesystem::rename(ArchivePath() + "/" + logger, moved);
  std::filesystem::create_directory_symlink(moved, ArchivePath() + "/" + logger);
  const ProgramRun moving = Desk({"migrate", ArchivePath(), server.uri});
  EXPECT_EQ(moving.exitCode, 1);
  ASSERT_TRUE(OneLine(moving.err)) << moving.err;
  EXPECT_TRUE(Holds(moving.err, "fails verify")) << moving.err;
  EXPECT_EQ(Lines(Desk({"list", server.uri, "--csv"}).out), 1u);  // the header only
}

TEST_F(Migrate, RefusesOperandsTheWrongWayRound) {
  const struct {
    std::vector<std::string> args;
    const char* errHas;
  } cases[] = {
      {{"migrate", ArchivePath()}, "a folder's archive and a server's URI"},
      {{"migrate", server.uri, ArchivePath()}, "not the other way"},
      {{"migrate", ArchivePath(), ArchivePath() + "2"}, "not the other way"},
      {{"migrate", bench.dir() + "/none", server.uri}, "cannot open the archive"},
  };
  for (const auto& c : cases) {
    const ProgramRun run = Desk(c.args);
    EXPECT_EQ(run.exitCode, 1) << c.errHas;
    EXPECT_TRUE(OneLine(run.err)) << run.err;
    EXPECT_TRUE(Holds(run.err, c.errHas)) << run.err;
  }
}

// ---- The password of a URI ---------------------------------------------------------------------

TEST_F(ServerDesk, APasswordInTheUriAppearsInNoOutput) {
  const std::string uri = PasswordUri(PASSWORD);
  const std::string wrong = PasswordUri(std::string(PASSWORD) + "Wrong");
  const std::string unreachable =
      "postgresql://desk:" + std::string(PASSWORD) + "@%2Fnonexistent%2Fsocket:5432/" + server.name;
  const std::string folder = ArchivePath();
  const std::string report = FetchedReport();
  ASSERT_EQ(Desk({"watch", folder, "--once"}).exitCode, 0);
  // Successes and failures of each command: a good password, a wrong one, no server at all.
  const std::vector<std::vector<std::string>> runs = {
      {"watch", uri, "--once"},
      {"import", uri, report},
      {"list", uri},
      {"list", uri, "--json"},
      {"show", uri, "1"},
      {"show", uri, "99"},
      {"verify", uri},
      {"export", uri, "--csv", "-"},
      {"migrate", folder, uri},
      {"watch", wrong, "--once"},
      {"list", wrong},
      {"show", wrong, "1"},
      {"verify", wrong},
      {"export", wrong, "--csv", "-"},
      {"import", wrong, report},
      {"migrate", folder, wrong},
      {"serve", wrong},
      {"list", unreachable},
      {"watch", unreachable, "--once"},
      {"list", uri, "--since", "bad"},
      {"show", uri},
  };
  for (const std::vector<std::string>& args : runs) {
    const ProgramRun run = Desk(args);
    EXPECT_FALSE(Holds(run.out, PASSWORD)) << args[0] << ": " << run.out;
    EXPECT_FALSE(Holds(run.err, PASSWORD)) << args[0] << ": " << run.err;
  }
  // The right password did work, so the runs above were not all refused at the door.
  const ProgramRun verify = Desk({"verify", uri});
  EXPECT_EQ(verify.exitCode, 0) << verify.err;
  EXPECT_TRUE(Holds(verify.out, "2 records")) << verify.out;
}

// Another user's process listing shows the running desk's command line: no password there.
TEST_F(ServerDesk, APasswordInTheUriIsNotInTheProcessListing) {
  const std::string uri = PasswordUri(PASSWORD);
  DeskProcess desk({VANDESK, "watch", uri}, {"STRAND_BENCH=" + bench.bench()});
  ASSERT_TRUE(desk.Started());
  // Downloaded and archived: it now waits for the logger to leave, its command line long read.
  ASSERT_TRUE(desk.WaitForLines(1, 120)) << desk.Err();
  std::ifstream file("/proc/" + std::to_string(desk.Pid()) + "/cmdline", std::ios::binary);
  const std::string listing((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
  EXPECT_TRUE(Holds(listing, "watch")) << "the listing was read";
  EXPECT_FALSE(Holds(listing, PASSWORD)) << listing;
  desk.Signal(SIGTERM);
  EXPECT_EQ(desk.Finish(), 143) << desk.Err();
}

}  // namespace
