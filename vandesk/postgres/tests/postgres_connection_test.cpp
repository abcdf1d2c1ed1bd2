// Connecting, and finding out that a connection was lost: the server ended the session, or
// there was never a server to reach.
#include "vandesk/postgres/postgres_connection.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_dir.h"
#include "vandesk/postgres/postgres_statement.h"
#include "vandesk/postgres/tests/server_fixture.h"

namespace {

using ConnectionTest = ServerTest;

TEST_F(ConnectionTest, ASessionEndedByTheServerIsLostUntilConnectedAgain) {
  PostgresConnection desk;
  std::string error;
  ASSERT_TRUE(PostgresConnect(server_.uri, desk, error)) << error;
  const std::string pid = Value(
      "SELECT pid FROM pg_stat_activity WHERE pid <> pg_backend_pid() "
      "AND datname = current_database()");
  ASSERT_FALSE(pid.empty());
  // With a timeout the call returns once the session has gone, so no statement slips in first.
  ASSERT_EQ(Value("SELECT pg_terminate_backend(" + pid + ", 60000)"), "t");

  EXPECT_FALSE(PostgresLost(desk));  // nothing has told the client yet
  EXPECT_EQ(PostgresRun(desk, "SELECT 1", {}, error), POSTGRES_LOST);
  EXPECT_TRUE(PostgresLost(desk));
  EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  EXPECT_EQ(PostgresRun(desk, "SELECT 1", {}, error), POSTGRES_LOST);

  ASSERT_TRUE(PostgresReconnect(desk, error)) << error;
  EXPECT_FALSE(PostgresLost(desk));
  EXPECT_EQ(PostgresRun(desk, "SELECT 1", {}, error), POSTGRES_OK) << error;
}

TEST_F(ConnectionTest, NoServerAtTheSocketFailsAtOnceWithOneLine) {
  testsupport::TempDir empty("no-server");
  ASSERT_TRUE(empty.ok());
  std::string host;
  for (char c : empty.path())
    host += c == '/' ? std::string("%2F") : std::string(1, c);
  PostgresConnection desk;
  std::string error;
  EXPECT_FALSE(PostgresConnect("postgresql://postgres@" + host + "/archive", desk, error));
  EXPECT_NE(error.find(empty.path() + "/.s.PGSQL.5432"), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  EXPECT_TRUE(PostgresLost(desk));
  EXPECT_EQ(PostgresRun(desk, "SELECT 1", {}, error), POSTGRES_LOST);
}

TEST_F(ConnectionTest, OnlyPostgresUrisAreTaken) {
  for (const char* archive : {"/srv/archive", "archive", "host=/tmp dbname=archive"}) {
    PostgresConnection desk;
    std::string error;
    EXPECT_FALSE(PostgresConnect(archive, desk, error));
    EXPECT_NE(error.find("not a PostgreSQL URI"), std::string::npos) << error;
  }
}

TEST_F(ConnectionTest, TheServersNoticesAreNotWrittenToStandardError) {
  CapturedStderr output;
  fprintf(stderr, "probe\n");
  Sql("CREATE TABLE IF NOT EXISTS desks (name text)");
  Sql("CREATE TABLE IF NOT EXISTS desks (name text)");  // NOTICE: already exists, skipping
  Sql("DO $$ BEGIN RAISE WARNING 'a warning'; END $$");
  EXPECT_EQ(output.Text(), "probe\n");
}

}  // namespace
