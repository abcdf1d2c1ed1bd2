// Files the desk reads that are named on its command line, given as a FIFO nobody writes to:
// each is refused at once in one line instead of leaving the desk waiting in open().
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "vandesk/command/tests/desk_fixture.h"

namespace {

class FifoInputs : public DeskFixture {};

TEST_F(FifoInputs, EveryNamedFileThatIsAFifoIsRefusedAtOnce) {
  const std::string fifo = bench.dir() + "/fifo";
  if (mkfifo(fifo.c_str(), 0600) != 0) GTEST_SKIP() << "mkfifo is not permitted here";
  VanfetchReport({});
  const ProgramRun made = Desk({"import", ArchivePath(), bench.dir() + "/fetched.txt"});
  ASSERT_EQ(made.exitCode, 0) << made.err;
  const std::vector<std::string> cases[] = {
      {"serve", ArchivePath(), "--listen", "127.0.0.1:0", "--token-file", fifo},
      {"watch", ArchivePath(), "--once", "--rearm", fifo},
      {"import", ArchivePath(), fifo},
  };
  for (const std::vector<std::string>& args : cases) {
    testsupport::Child child;
    child.argv = testsupport::Command(VANDESK, args);
    child.setEnv = {"STRAND_BENCH=" + bench.bench()};
    // Refusing takes no time; a desk still running after this waits in open().
    child.deadline = std::chrono::seconds(30);
    const testsupport::Outcome outcome = testsupport::RunChild(child);
    EXPECT_EQ(outcome.exitCode, 1) << Words(args) << outcome.err;
    EXPECT_NE(outcome.err.find("not a regular file"), std::string::npos) << Words(args);
    EXPECT_TRUE(OneLine(outcome.err)) << Words(args) << outcome.err;
  }
}

}  // namespace
