// The web view on an archive kept by a PostgreSQL server (a throwaway server of the test
// program's own, on a Unix socket): its records and files read from the database, the session
// read-only, and the password of the URI shown nowhere. Skipped where PostgreSQL is missing.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>

#include "tests/support/throwaway_postgres.h"
#include "vandesk/postgres/postgres_connection.h"
#include "vandesk/postgres/postgres_statement.h"
#include "vandesk/web/archive_source.h"
#include "vandesk/web/tests/desk_archive.h"
#include "vandesk/web/tests/running_server.h"
#include "vandesk/web/tests/serving_process.h"

namespace {

constexpr const char* PASSWORD = "W3bV13wPass";

class ServerArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = testsupport::FreshServerDatabase();
    if (server_.status == testsupport::ServerStatus::kNotInstalled) GTEST_SKIP() << server_.message;
    ASSERT_EQ(server_.status, testsupport::ServerStatus::kReady) << server_.message;
    std::string error;
    ASSERT_TRUE(MakeDeskArchive(server_.uri, DeskMissions(), error)) << error;
    // A role of its own with a password, as a quality team's reader would have.
    // Roles belong to the whole server: each test's is named after its database.
    const std::string role = "reader_" + server_.name;
    PostgresConnection admin;
    ASSERT_TRUE(PostgresConnect(server_.uri, admin, error)) << error;
    ASSERT_EQ(
        PostgresRunScript(admin,
                          "CREATE ROLE " + role + " LOGIN PASSWORD '" + std::string(PASSWORD) +
                              "'; GRANT SELECT ON ALL TABLES IN SCHEMA public TO " + role,
                          error),
        POSTGRES_OK)
        << error;
    reader_ = testsupport::ServerUri(server_, role, PASSWORD, server_.name);
    readerName_ = role;
  }

  testsupport::ServerDatabase server_;
  std::string reader_;
  std::string readerName_;
};

TEST_F(ServerArchiveTest, PagesAndFilesComeFromTheDatabase) {
  std::string error;
  std::unique_ptr<ArchiveSource> source = ArchiveSource::Open(reader_, error);
  ASSERT_TRUE(source) << error;
  EXPECT_EQ(source->Name().find(PASSWORD), std::string::npos) << source->Name();
  std::vector<MissionRow> rows;
  bool more = false;
  ASSERT_EQ(source->ListMissions(MissionFilter{}, rows, more, error), SOURCE_OK) << error;
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[0].verify, VERIFY_RECORD_HOLDS);
  MissionDetail detail;
  ASSERT_EQ(source->ShowMission(6, detail, error), SOURCE_OK) << error;
  EXPECT_EQ(detail.verify, VERIFY_HOLDS);
  EXPECT_TRUE(detail.problems.empty()) << detail.problems[0];

  RunningServer served(*source);
  ASSERT_TRUE(served.Ok());
  httplib::Client client("127.0.0.1", served.Port());
  auto pdf = client.Get("/missions/6/report.pdf");
  ASSERT_TRUE(pdf);
  EXPECT_EQ(pdf->status, 200);
  EXPECT_EQ(pdf->body.compare(0, 5, "%PDF-"), 0);
  auto page = client.Get("/missions/6");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_EQ(page->body.find(PASSWORD), std::string::npos);
  EXPECT_EQ(client.Get("/missions/6/chart.svg")->status, 200);
}

TEST_F(ServerArchiveTest, TheSessionIsReadOnly) {
  std::string error;
  std::unique_ptr<ArchiveSource> source = ArchiveSource::Open(server_.uri, error);  // superuser
  ASSERT_TRUE(source) << error;
  MissionRecord record{};
  ArchiveMessage message{};
  ASSERT_EQ(ShowRecord(source->HeldArchive(), 1, record, message), ARCHIVE_OK);
  std::snprintf(record.name, sizeof record.name, "%s", "written/through/the/web");
  Archive& archive = source->HeldArchive();
  EXPECT_NE(AppendRecords(archive, &record, 1, message), ARCHIVE_OK);
  std::vector<MissionRow> rows;
  bool more = false;
  ASSERT_EQ(source->ListMissions(MissionFilter{}, rows, more, error), SOURCE_OK) << error;
  EXPECT_EQ(rows.size(), 6u);
}

TEST_F(ServerArchiveTest, VandeskServePrintsNoPassword) {
  ServingProcess serving({VANDESK_PROGRAM, "serve", reader_, "--listen", "127.0.0.1:0"});
  ASSERT_NE(serving.Port(), 0) << serving.Out();
  EXPECT_EQ(serving.Out().find(PASSWORD), std::string::npos) << serving.Out();
  EXPECT_NE(serving.Out().find(readerName_ + ":***@"), std::string::npos) << serving.Out();
  EXPECT_EQ(serving.Stop(SIGTERM), 0);
  EXPECT_EQ(serving.Err().find(PASSWORD), std::string::npos);

  const std::string wrong = testsupport::ServerUri(server_, readerName_, "not-it", server_.name);
  ServingProcess refused({VANDESK_PROGRAM, "serve", wrong});
  EXPECT_EQ(refused.Wait(), 1);
  EXPECT_EQ(refused.Err().find("not-it"), std::string::npos) << refused.Err();
}

}  // namespace
