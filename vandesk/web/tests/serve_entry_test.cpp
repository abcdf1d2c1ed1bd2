// The serve entry as a program runs it: the lines it starts with, the addresses it refuses, and
// SIGTERM and SIGINT ending it cleanly with 0 while it serves.
#include "vandesk/web/serve_archive.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>

#include "tests/support/temp_dir.h"
#include "vandesk/web/tests/desk_archive.h"
#include "vandesk/web/tests/serving_process.h"

namespace {

std::vector<std::string> Probe(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {WEB_SERVE_PROBE};
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

int Status(std::uint16_t port, const std::string& path, const httplib::Headers& headers = {}) {
  httplib::Client client("127.0.0.1", port);
  client.set_read_timeout(60, 0);
  auto answer = client.Get(path.c_str(), headers);
  return answer ? answer->status : 0;
}

TEST(ServeEntry, SignalsEndItCleanly) {
  for (int signal : {SIGTERM, SIGINT}) {
    ServingProcess serving(Probe({"--listen", "127.0.0.1:0"}));
    ASSERT_NE(serving.Port(), 0) << serving.Out();
    EXPECT_NE(serving.Out().find("Serving sample at http://127.0.0.1:"), std::string::npos);
    EXPECT_EQ(serving.Out().find("Sign in"), std::string::npos);
    EXPECT_EQ(Status(serving.Port(), "/missions"), 200);
    // A connection still open when the signal comes does not keep the server.
    httplib::Client kept("127.0.0.1", serving.Port());
    kept.set_keep_alive(true);
    EXPECT_EQ(kept.Get("/style.css")->status, 200);
    EXPECT_EQ(serving.Stop(signal), 0) << strsignal(signal);
    EXPECT_EQ(serving.Err(), "");
  }
}

TEST(ServeEntry, BeyondLoopbackOnlyWithAToken) {
  testsupport::TempDir dir("serve");
  ASSERT_TRUE(dir.ok());
  for (const char* listen : {"0.0.0.0:0", "[::]:0", "192.0.2.1:0"}) {
    ServingProcess refused(Probe({"--listen", listen}));
    EXPECT_EQ(refused.Wait(), 1) << listen;
    EXPECT_NE(refused.Err().find("--token-file"), std::string::npos) << refused.Err();
    EXPECT_EQ(std::count(refused.Err().begin(), refused.Err().end(), '\n'), 1);
  }
  ServingProcess badAddress(Probe({"--listen", "desk.example:80"}));
  EXPECT_EQ(badAddress.Wait(), 1);
  EXPECT_NE(badAddress.Err().find("not looked up"), std::string::npos) << badAddress.Err();

  const std::string token = dir.Join("token");
  std::ofstream(token) << "probe-token-0123456789\n";
  chmod(token.c_str(), 0644);
  ServingProcess readable(Probe({"--listen", "127.0.0.1:0", "--token-file", token}));
  EXPECT_EQ(readable.Wait(), 1);
  EXPECT_NE(readable.Err().find("chmod 600"), std::string::npos) << readable.Err();
}

TEST(ServeEntry, TokenFileGuardsAndPrintsTheSignInLink) {
  testsupport::TempDir dir("serve");
  ASSERT_TRUE(dir.ok());
  const std::string token = dir.Join("token");
  std::ofstream(token) << "probe-token-0123456789\n";
  chmod(token.c_str(), 0600);
  ServingProcess serving(Probe({"--listen", "127.0.0.1:0", "--token-file", token}));
  ASSERT_NE(serving.Port(), 0) << serving.Out();
  const std::size_t at = serving.Out().find("/login?code=");
  ASSERT_NE(at, std::string::npos) << serving.Out();
  const std::string link = serving.Out().substr(at, 12 + 32);
  EXPECT_EQ(serving.Out().find("probe-token"), std::string::npos);  // the token is never printed
  EXPECT_EQ(Status(serving.Port(), "/missions"), 401);
  EXPECT_EQ(
      Status(serving.Port(), "/missions", {{"Authorization", "Bearer probe-token-0123456789"}}),
      200);
  EXPECT_EQ(Status(serving.Port(), link), 303);
  EXPECT_EQ(Status(serving.Port(), link), 401);
  EXPECT_EQ(serving.Stop(SIGTERM), 0);
}

TEST(ServeEntry, PortInUseIsOneLine) {
  ServingProcess first(Probe({"--listen", "127.0.0.1:0"}));
  ASSERT_NE(first.Port(), 0);
  ServingProcess second(Probe({"--listen", "127.0.0.1:" + std::to_string(first.Port())}));
  EXPECT_EQ(second.Wait(), 1);
  EXPECT_NE(second.Err().find("cannot listen on 127.0.0.1:"), std::string::npos) << second.Err();
  EXPECT_EQ(first.Stop(SIGTERM), 0);
}

}  // namespace

namespace {

// The vandesk program itself on a real archive: the command's words, the archive served
// read-only, and its end.
TEST(VandeskServe, ServesAnArchiveUntilSigterm) {
  testsupport::TempDir dir("serve");
  ASSERT_TRUE(dir.ok());
  std::string error;
  ASSERT_TRUE(MakeDeskArchive(dir.Join("archive"), DeskMissions(), error)) << error;
  ServingProcess serving({VANDESK_PROGRAM, "serve", dir.Join("archive"), "--listen=127.0.0.1:0"});
  ASSERT_NE(serving.Port(), 0) << serving.Out();
  EXPECT_EQ(Status(serving.Port(), "/missions/6"), 200);
  EXPECT_EQ(Status(serving.Port(), "/missions/6/report.pdf"), 200);
  EXPECT_EQ(serving.Stop(SIGTERM), 0);
  EXPECT_EQ(serving.Err(), "");

  struct Refused {
    std::vector<std::string> args;
    const char* says;
  };
  const Refused refused[] = {
      {{"serve"}, "needs the archive"},
      {{"serve", dir.Join("none")}, "cannot open the archive"},
      {{"serve", dir.Join("archive"), "--listen"}, "option '--listen' needs a value"},
      {{"serve", dir.Join("archive"), "--port", "80"}, "unknown option '--port'"},
      {{"serve", dir.Join("archive"), dir.Join("other")}, "one archive"},
      {{"serve", dir.Join("archive"), "--listen", "0.0.0.0:0"}, "--token-file"},
  };
  for (const Refused& each : refused) {
    std::vector<std::string> argv = {VANDESK_PROGRAM};
    argv.insert(argv.end(), each.args.begin(), each.args.end());
    ServingProcess run(argv);
    EXPECT_EQ(run.Wait(), 1) << each.says;
    EXPECT_NE(run.Err().find(each.says), std::string::npos) << run.Err();
    EXPECT_EQ(std::count(run.Err().begin(), run.Err().end(), '\n'), 1) << run.Err();
  }
}

}  // namespace
