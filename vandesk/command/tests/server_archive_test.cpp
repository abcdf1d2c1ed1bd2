// The desk on an archive a server keeps, named by its URI: a download archived there with its
// files, found by list, shown, and verified, as in a folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/support/throwaway_postgres.h"
#include "vandesk/command/tests/desk_fixture.h"

namespace {

class ServerArchive : public DeskFixture {};

TEST_F(ServerArchive, TheDeskArchivesOnAServerAsInAFolder) {
  const testsupport::ServerDatabase server = testsupport::FreshServerDatabase();
  if (server.status == testsupport::ServerStatus::kNotInstalled) GTEST_SKIP() << server.message;
  ASSERT_EQ(server.status, testsupport::ServerStatus::kReady) << server.message;
  const std::string expected = VanfetchReport({});

  const ProgramRun watch = Desk({"watch", server.uri, "--once"});
  ASSERT_EQ(watch.exitCode, 0) << watch.err;
  ASSERT_TRUE(OneLine(watch.out)) << watch.out;
  EXPECT_EQ(watch.out.rfind(std::string(SAMPLE_SERIAL) + "  ", 0), 0u) << watch.out;

  const ProgramRun list = Desk({"list", server.uri, "--csv"});
  ASSERT_EQ(list.exitCode, 0) << list.err;
  EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), 2) << list.out;
  const ProgramRun show = Desk({"show", server.uri, "1"});
  ASSERT_EQ(show.exitCode, 0) << show.err;
  EXPECT_NE(show.out.find(std::string("serial:          ") + SAMPLE_SERIAL), std::string::npos);
  const ProgramRun verify = Desk({"verify", server.uri});
  EXPECT_EQ(verify.exitCode, 0) << verify.out << verify.err;
  EXPECT_NE(verify.out.find("1 records, 3 files checked"), std::string::npos) << verify.out;
  // Nothing was written beside the bench: the server holds the files.
  EXPECT_TRUE(ArchiveFiles(".txt").empty());
}

}  // namespace
