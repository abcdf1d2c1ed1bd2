// The throwaway PostgreSQL server of one test program: started on first use by
// scripts/throwaway-postgres (its own temporary folder, a Unix socket there, no TCP port), shared
// by the program's tests, each of which gets a new empty database, and stopped when the program
// ends (or, should it crash, by the script's watcher soon after).
#pragma once

#include <string>

namespace testsupport {

enum class ServerStatus {
  kReady,
  kNotInstalled,  // PostgreSQL is not on this machine: the test skips
  kFailed,        // installed but the server or the database could not be made
};

struct ServerDatabase {
  ServerStatus status = ServerStatus::kFailed;
  std::string uri;      // kReady: the new database, as the superuser (no password needed)
  std::string name;     // kReady: the database's name
  std::string host;     // kReady: "%2Ftmp%2Fpg-…:5432", the socket's folder and port for a URI
  std::string folder;   // kReady: the server's folder
  std::string message;  // otherwise: why, for the skip or the failure
};

// A new database on the program's server, starting the server on the first call. With
// VANTOR_REQUIRE_POSTGRES set in the environment a missing PostgreSQL is a failure, not a skip,
// so a run that must cover the server cannot pass by skipping it.
ServerDatabase FreshServerDatabase();

// A URI for `database` on that server as `user` with `password` (empty: none in the URI).
std::string ServerUri(const ServerDatabase& server, const std::string& user,
                      const std::string& password, const std::string& database);

// Stops the program's server and starts it again with its data, as a restart of a shared server
// in the middle of a run would; false with the script's message.
bool HaltServer(const ServerDatabase& server, std::string& error);
bool ResumeServer(const ServerDatabase& server, std::string& error);

}  // namespace testsupport
