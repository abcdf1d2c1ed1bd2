// scripts/throwaway-tsa as the walk-through and later tests use it: its tokens check against
// its own CA and no other, it listens on loopback only, and it ends with its caller.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/support/child_process.h"
#include "vandesk/anchor/tests/test_authority.h"
#include "vandesk/anchor/time_stamp.h"

namespace {

constexpr const char* DIGEST = "3a7bd3e2360a3d29eea436fcfb7e44c735d117c42d1c1835420b6b9942dd4f1b";

std::string FirstLine(const std::string& text) {
  return text.substr(0, text.find('\n'));
}

// The script's first line of output for `args`; fails the test on a non-zero exit.
std::string Script(const std::vector<std::string>& args) {
  const testsupport::Outcome outcome =
      testsupport::RunCommand(testsupport::Command(VANTOR_THROWAWAY_TSA, args));
  EXPECT_EQ(outcome.exitCode, 0) << args[0] << ": " << outcome.err;
  return FirstLine(outcome.out);
}

bool Exists(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0;
}

TEST(ThrowawayTsa, ItsTokensCheckAgainstItsOwnCaAndNoOther) {
  const std::string folder = Script({"start", "--watch", std::to_string(getpid())});
  ASSERT_TRUE(Exists(folder + "/ca.pem")) << folder;
  const std::string url = Script({"url", folder});
  EXPECT_EQ(url.rfind("http://127.0.0.1:", 0), 0u) << url;

  TimeStampAsk ask;
  ask.url = url;
  ask.digest = DIGEST;
  ask.caFile = Script({"ca", folder});
  TimeStampToken token;
  std::string why;
  EXPECT_EQ(RequestTimeStamp(ask, token, why), ANCHOR_OK) << why;
  EXPECT_EQ(token.authority, "CN=Throwaway time-stamping authority");
  TimeStampToken kept;
  EXPECT_EQ(CheckKeptTimeStamp(token.der, DIGEST, ask.caFile, kept, why), ANCHOR_OK) << why;

  const AuthorityKeys other = MakeAuthorityKeys("Other");
  EXPECT_EQ(CheckKeptTimeStamp(token.der, DIGEST, other.caFile, kept, why), ANCHOR_UNTRUSTED);

  Script({"stop", folder});
  EXPECT_FALSE(Exists(folder));
  ask.caFile = other.caFile;
  EXPECT_EQ(RequestTimeStamp(ask, token, why), ANCHOR_UNREACHABLE) << why;
}

TEST(ThrowawayTsa, ItStopsOnceItsCallerHasEnded) {
  const pid_t caller = fork();
  ASSERT_GE(caller, 0);
  if (caller == 0) {
    pause();
    _exit(0);
  }
  const std::string folder = Script({"start", "--watch", std::to_string(caller)});
  ASSERT_TRUE(Exists(folder + "/ca.pem")) << folder;
  kill(caller, SIGKILL);
  waitpid(caller, nullptr, 0);
  // The watcher looks once a second; a loaded machine may take longer to run the stop.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (Exists(folder) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_FALSE(Exists(folder));
}

TEST(ThrowawayTsa, ItRefusesAFolderItDidNotMake) {
  const testsupport::Outcome outcome =
      testsupport::RunCommand(testsupport::Command(VANTOR_THROWAWAY_TSA, {"stop", "/tmp"}));
  EXPECT_EQ(outcome.exitCode, 1);
  EXPECT_NE(outcome.err.find("is not a throwaway authority's folder"), std::string::npos);
  EXPECT_TRUE(Exists("/tmp"));
}

}  // namespace
