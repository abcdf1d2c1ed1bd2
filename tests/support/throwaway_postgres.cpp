// The program's throwaway server: scripts/throwaway-postgres does the work (where PostgreSQL
// is, who runs it, the socket), this file starts it once, names the databases and stops it.
#include "tests/support/throwaway_postgres.h"

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <mutex>

#include "tests/support/child_process.h"

namespace testsupport {
namespace {

// The script's exit code when PostgreSQL is not installed.
constexpr int kNotInstalledExit = 3;

std::string Script() {
  return VANTOR_THROWAWAY_POSTGRES;
}

// The first line of a command's output.
std::string FirstLine(const std::string& text) {
  return text.substr(0, text.find('\n'));
}

// Runs the script with `args`; a loaded machine may take a while to start a cluster.
Outcome RunScript(const std::vector<std::string>& args) {
  Child child;
  child.argv = Command(Script(), args);
  child.deadline = std::chrono::seconds(240);
  return RunChild(child);
}

// The one server of this process. Its destructor runs at the program's end; a child forked by
// a test that ends through exit() is not the owner and leaves the server alone.
struct ProgramServer {
  std::mutex lock;
  bool tried = false;
  ServerStatus status = ServerStatus::kFailed;
  std::string folder;
  std::string host;
  std::string message;
  pid_t owner = 0;
  std::uint32_t databases = 0;

  ~ProgramServer() {
    if (status == ServerStatus::kReady && getpid() == owner) RunScript({"stop", folder});
  }
};

ProgramServer& Server() {
  static ProgramServer server;
  return server;
}

// Starts the server (once); false with the status and message set when there is none.
bool StartOnce(ProgramServer& server) {
  if (server.tried) return server.status == ServerStatus::kReady;
  server.tried = true;
  server.owner = getpid();
  const Outcome started = RunScript({"start", "--watch", std::to_string(server.owner)});
  if (started.exitCode != 0) {
    const bool missing = started.exitCode == kNotInstalledExit;
    const bool required = getenv("VANTOR_REQUIRE_POSTGRES") != nullptr;
    server.status = missing && !required ? ServerStatus::kNotInstalled : ServerStatus::kFailed;
    server.message = "no throwaway PostgreSQL server: " + FirstLine(started.err);
    return false;
  }
  server.folder = FirstLine(started.out);
  const Outcome uri = RunScript({"uri", server.folder});
  // postgresql://postgres@HOST/postgres: HOST sits between the '@' and the last '/'.
  const std::string text = FirstLine(uri.out);
  const std::size_t at = text.find('@');
  const std::size_t slash = text.rfind('/');
  if (uri.exitCode != 0 || at == std::string::npos || slash == std::string::npos || slash < at) {
    server.message = "the throwaway server gave no URI: " + FirstLine(uri.err);
    RunScript({"stop", server.folder});
    return false;
  }
  server.host = text.substr(at + 1, slash - at - 1);
  server.status = ServerStatus::kReady;
  return true;
}

}  // namespace

ServerDatabase FreshServerDatabase() {
  ProgramServer& server = Server();
  std::lock_guard<std::mutex> held(server.lock);
  ServerDatabase database;
  if (!StartOnce(server)) {
    database.status = server.status;
    database.message = server.message;
    return database;
  }
  database.name = "test_" + std::to_string(++server.databases);
  const Outcome made = RunScript({"database", server.folder, database.name});
  if (made.exitCode != 0) {
    database.message = "could not make database " + database.name + ": " + FirstLine(made.err);
    return database;
  }
  database.status = ServerStatus::kReady;
  database.uri = FirstLine(made.out);
  database.host = server.host;
  database.folder = server.folder;
  return database;
}

std::string ServerUri(const ServerDatabase& server, const std::string& user,
                      const std::string& password, const std::string& database) {
  const std::string credentials = password.empty() ? user : user + ":" + password;
  return "postgresql://" + credentials + "@" + server.host + "/" + database;
}

bool HaltServer(const ServerDatabase& server, std::string& error) {
  const Outcome halted = RunScript({"halt", server.folder});
  error = FirstLine(halted.err);
  return halted.exitCode == 0;
}

bool ResumeServer(const ServerDatabase& server, std::string& error) {
  const Outcome resumed = RunScript({"resume", server.folder});
  error = FirstLine(resumed.err);
  return resumed.exitCode == 0;
}

}  // namespace testsupport
