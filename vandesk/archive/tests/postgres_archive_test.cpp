// What only a server archive has: a URI whose password no message shows, a connection that is
// lost and found again without a download recorded twice, a server restarted in the middle of
// a run, and desks that open a new archive at the same moment.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "vandesk/archive/archive.h"
#include "vandesk/archive/archive_verify.h"
#include "vandesk/archive/store/archive_state.h"
#include "vandesk/archive/store/store_sql.h"
#include "vandesk/archive/tests/test_archive.h"

namespace {

// Drives the archive on a new PostgreSQL database for each test and looks at the outcome from two
// sides: the results and messages of the archive's own calls, and SQL sent over the separate
// connection that the helper holds. The fixture makes no archive by itself, so a test either calls
// t.Open() first or calls OpenArchive directly to see how an open is refused or reported. Sessions
// and the server are cut between calls, and the record count and a verify run then show what the
// archive holds.
class ServerArchive : public ::testing::Test {
 protected:
  // The macro returns from the function it stands in, so it belongs directly in SetUp; after a
  // skip or a fatal failure here, GoogleTest does not run the test body.
  void SetUp() override { REQUIRE_BACKEND(t); }

  int64_t Records() { return std::stoll(t.Value("SELECT count(*) FROM missions")); }

  // The verify run itself must end in ARCHIVE_OK; what it found comes back separately as a count,
  // which the caller compares.
  int64_t VerifyProblems() {
    VerifySummary summary{};
    EXPECT_EQ(VerifyArchive(t.archive, VerifyOptions{}, nullptr, nullptr, summary, t.message),
              ARCHIVE_OK)
        << t.message.text;
    return summary.problems;
  }

  TestArchive t{BACKEND_POSTGRES};
};

TEST_F(ServerArchive, OpeningSaysWhatIsThere) {
  // Nothing has called t.Open() yet, so the database exists but holds no archive, and the default
  // options must not make one.
  Archive archive;
  ArchiveMessage message{};
  EXPECT_EQ(OpenArchive(t.Location().c_str(), ArchiveOptions{}, archive, message),
            ARCHIVE_NOT_FOUND);
  EXPECT_NE(std::strstr(message.text, "its database is empty"), nullptr) << message.text;

  ASSERT_EQ(t.Open(), ARCHIVE_OK) << t.message.text;
  EXPECT_EQ(t.archive.state->folderFd, -1);
  EXPECT_EQ(ArchiveLocationText(t.archive), t.Location());
  // The version is changed over the helper's connection; t.Open() closes the archive and opens it
  // again, and so meets the new number.
  t.Sql("UPDATE schema_version SET version = 99");
  EXPECT_EQ(t.Open(), ARCHIVE_TOO_NEW);
  EXPECT_NE(std::strstr(t.message.text, "schema 99"), nullptr) << t.message.text;

  // Each %2F decodes to a slash, and libpq takes a host that begins with a slash as a socket
  // directory. The URI names no port, so the socket file expected in the message ends in the
  // default 5432.
  const std::string nowhere = "postgresql://postgres@%2Fnonexistent%2Fserver/archive";
  EXPECT_EQ(OpenArchive(nowhere.c_str(), ArchiveOptions{}, archive, message), ARCHIVE_UNREACHABLE);
  EXPECT_NE(std::strstr(message.text, "/nonexistent/server/.s.PGSQL.5432"), nullptr)
      << message.text;
  // libpq's own error texts carry line breaks, so this holds only if they are taken out before the
  // message is kept.
  EXPECT_EQ(std::strchr(message.text, '\n'), nullptr) << message.text;
}

TEST_F(ServerArchive, APasswordInTheUriShowsInNoMessage) {
  constexpr const char* PASSWORD = "Ch41nL1nk";
  // The role needs rights on the schema because the archive's tables are made over its own
  // connection further down. Roles belong to the whole server and not to one database, so the name
  // can be created only once per server.
  t.Sql("CREATE ROLE desk LOGIN PASSWORD '" + std::string(PASSWORD) +
        "';"
        "GRANT ALL ON SCHEMA public TO desk");
  const std::string uri = t.Location();
  const std::string host = uri.substr(uri.find('@') + 1);  // "%2F…:5432/test_N"
  const std::string right = "postgresql://desk:" + std::string(PASSWORD) + "@" + host;
  // The wrong password is the right one with "not" in front, so one search for PASSWORD finds a
  // leak of either.
  const std::string wrong = "postgresql://desk:not" + std::string(PASSWORD) + "@" + host;
  Archive archive;
  ArchiveMessage message{};
  ArchiveOptions options;
  options.create = 1;
  EXPECT_EQ(OpenArchive(wrong.c_str(), options, archive, message), ARCHIVE_UNREACHABLE);
  EXPECT_NE(std::strstr(message.text, "password authentication failed"), nullptr) << message.text;
  EXPECT_EQ(std::strstr(message.text, PASSWORD), nullptr) << message.text;

  ASSERT_EQ(OpenArchive(right.c_str(), options, archive, message), ARCHIVE_OK) << message.text;
  EXPECT_EQ(std::string(ArchiveLocationText(archive)), "postgresql://desk:***@" + host);
  MissionRecord record{};
  // A new archive has no record 7, which brings out a failure message from an archive that is
  // open, after the one from a failed connection above.
  EXPECT_EQ(ShowRecord(archive, 7, record, message), ARCHIVE_NOT_FOUND);
  EXPECT_EQ(std::strstr(message.text, PASSWORD), nullptr) << message.text;
  CloseArchive(archive);
  // Nothing of the connection is kept in the archive.
  EXPECT_EQ(t.Value("SELECT count(*) FROM pg_tables WHERE schemaname = 'public'"), "9");
}

// Ends the archive's own sessions, as a server that restarts or a network that fails would.
void EndArchiveSessions(TestArchive& t) {
  // The timeout of 60000 milliseconds makes the server wait for each session to end, so the next
  // archive call meets a session already gone. The helper's own session is left out because it
  // runs this query in the same database. A count of "0" would mean there was no session to lose,
  // and the test would prove nothing.
  EXPECT_NE(t.Value("SELECT count(pg_terminate_backend(pid, 60000)) FROM pg_stat_activity "
                    "WHERE datname = current_database() AND pid <> pg_backend_pid()"),
            "0");
}

TEST_F(ServerArchive, ALostSessionIsSaidOnceAndTheNextCallRecordsTheDownloadOnce) {
  ASSERT_EQ(t.Open(), ARCHIVE_OK) << t.message.text;
  char key[DOWNLOAD_KEY_SIZE];
  ASSERT_TRUE(NewDownloadKey(key));
  SampleFiles sample;
  MissionRecord record = SampleRecord();
  EndArchiveSessions(t);
  // The first call after the cut reports the loss and records nothing; it does not quietly try
  // again.
  EXPECT_EQ(ArchiveDownloadOnce(t.archive, key, "x/a", sample.files, 3, record, t.message),
            ARCHIVE_UNREACHABLE);
  EXPECT_EQ(std::strchr(t.message.text, '\n'), nullptr) << t.message.text;
  EXPECT_EQ(Records(), 0);
  // The same Archive is used without being opened again, so the call itself has to find the server
  // anew.
  ASSERT_EQ(ArchiveDownloadOnce(t.archive, key, "x/a", sample.files, 3, record, t.message),
            ARCHIVE_OK)
      << t.message.text;
  // Repeating a key that is already recorded succeeds as well, but the count below stays at 1.
  ASSERT_EQ(ArchiveDownloadOnce(t.archive, key, "x/a", sample.files, 3, record, t.message),
            ARCHIVE_OK)
      << t.message.text;
  EXPECT_EQ(Records(), 1);
  EXPECT_EQ(VerifyProblems(), 0);
}

TEST_F(ServerArchive, AServerStoppedAndStartedAgainLosesAndDoublesNothing) {
  ASSERT_EQ(t.Open(), ARCHIVE_OK) << t.message.text;
  SampleFiles sample;
  int64_t recorded = 0;
  for (int i = 0; i < 6; ++i) {
    MissionRecord record = SampleRecord();
    ASSERT_EQ(ArchiveDownload(t.archive, "x/a", sample.files, 3, record, t.message), ARCHIVE_OK)
        << t.message.text;
    ++recorded;
  }
  std::string error;
  ASSERT_TRUE(testsupport::HaltServer(t.Database(), error)) << error;
  // One key serves the call made while the server is down and all the tries after it, so a try
  // whose answer was lost could not add a second record.
  char key[DOWNLOAD_KEY_SIZE];
  ASSERT_TRUE(NewDownloadKey(key));
  MissionRecord record = SampleRecord();
  // The outcome is set aside and checked only once the server runs again, so the server is resumed
  // whatever this call returned.
  const int16_t whileDown =
      ArchiveDownloadOnce(t.archive, key, "x/a", sample.files, 3, record, t.message);
  const std::string said = t.message.text;
  ASSERT_TRUE(testsupport::ResumeServer(t.Database(), error)) << error;
  EXPECT_EQ(whileDown, ARCHIVE_UNREACHABLE) << said;
  EXPECT_EQ(said.find('\n'), std::string::npos) << said;
  // The desk keeps trying the download in hand with its key until it is recorded.
  ArchiveResult result = ARCHIVE_UNREACHABLE;
  // At most 50 tries with 200 milliseconds after each, about 10 seconds of waiting in all; any
  // result other than ARCHIVE_UNREACHABLE ends the loop at once.
  for (int attempt = 0; attempt < 50 && result == ARCHIVE_UNREACHABLE; ++attempt) {
    result = ArchiveDownloadOnce(t.archive, key, "x/a", sample.files, 3, record, t.message);
    if (result == ARCHIVE_UNREACHABLE) std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  ASSERT_EQ(result, ARCHIVE_OK) << t.message.text;
  // Six downloads before the halt and one after it make 7.
  EXPECT_EQ(Records(), recorded + 1);
  EXPECT_EQ(VerifyProblems(), 0);
}

TEST_F(ServerArchive, DesksOpeningANewArchiveAtOnceMakeItOnce) {
  constexpr int DESKS = 6;
  std::vector<int16_t> results(DESKS, -1);
  std::vector<std::string> messages(DESKS);
  std::vector<std::thread> desks;
  for (std::size_t desk = 0; desk < DESKS; ++desk) {
    // The index is captured by value because the loop moves on while the threads run. Each thread
    // writes only its own slot of vectors sized beforehand, so no lock is needed.
    desks.emplace_back([&, desk] {
      Archive archive;
      ArchiveMessage message{};
      ArchiveOptions options;
      options.create = 1;
      results[desk] = OpenArchive(t.Location().c_str(), options, archive, message);
      messages[desk] = message.text;
      CloseArchive(archive);
    });
  }
  // The slots may be read only after every thread has been joined.
  for (std::thread& desk : desks)
    desk.join();
  for (std::size_t desk = 0; desk < DESKS; ++desk) {
    EXPECT_EQ(results[desk], ARCHIVE_OK) << messages[desk];
  }
  EXPECT_EQ(t.Value(SQL_READ_VERSION), std::to_string(CurrentSchemaVersion()));
  // A second row would mean that two desks had each written the schema.
  EXPECT_EQ(t.Value("SELECT count(*) FROM schema_version"), "1");
}

}  // namespace
