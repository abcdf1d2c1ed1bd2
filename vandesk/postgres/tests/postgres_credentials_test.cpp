// Where a desk's password may come from (the URI, PGPASSWORD, a password file, a service file,
// the whole environment), and that a password given in the URI shows in no message or output,
// whichever way the connection fails.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "vandesk/postgres/postgres_connection.h"
#include "vandesk/postgres/postgres_statement.h"
#include "vandesk/postgres/postgres_uri.h"
#include "vandesk/postgres/tests/server_fixture.h"

namespace {

constexpr const char* PASSWORD = "Wh1sk3rPa55";

// The variables libpq reads, cleared for each case so that the machine's own do not answer.
const char* const LIBPQ_VARIABLES[] = {"PGHOST",       "PGPORT",     "PGUSER",    "PGDATABASE",
                                       "PGPASSWORD",   "PGPASSFILE", "PGSERVICE", "PGSERVICEFILE",
                                       "PGSYSCONFDIR", "HOME"};

// The cases below set up each their own way, so what they use is public.
class CredentialsTest : public ServerTest {
 public:
  using ServerTest::server_;

  void SetUp() override {
    ServerTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    role = server_.name + "_desk";
    Sql("CREATE ROLE " + role + " LOGIN PASSWORD '" + PASSWORD + "'");
    for (const char* name : LIBPQ_VARIABLES)
      cleared.emplace_back(new ScopedEnv(name));
    ASSERT_TRUE(home.ok());
  }

  // A file in the case's own folder, readable by its owner alone (libpq ignores a password
  // file that others may read).
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = home.Join(name);
    std::ofstream(path) << text;
    chmod(path.c_str(), 0600);
    return path;
  }

  std::string ServiceFile() {
    return Write("services.conf", "[desks]\nhost=" + server_.folder +
                                      "\nport=5432\ndbname=" + server_.name + "\nuser=" + role +
                                      "\npassword=" + PASSWORD + "\n");
  }

  std::string role;
  std::vector<std::unique_ptr<ScopedEnv>> cleared;
  std::vector<std::unique_ptr<ScopedEnv>> set;
  testsupport::TempDir home{"credentials"};
};

struct CredentialsCase {
  const char* name;
  // The URI to connect to, after setting up the environment through the test.
  std::function<std::string(CredentialsTest&, std::vector<std::unique_ptr<ScopedEnv>>&)> arrange;
};

TEST_F(CredentialsTest, EachPlaceLibpqReadsGivesThePassword) {
  const CredentialsCase cases[] = {
      {"in the URI",
       [](CredentialsTest& t, auto&) {
         return testsupport::ServerUri(t.server_, t.role, PASSWORD, t.server_.name);
       }},
      {"PGPASSWORD",
       [](CredentialsTest& t, auto& env) {
         env.emplace_back(new ScopedEnv("PGPASSWORD", PASSWORD));
         return testsupport::ServerUri(t.server_, t.role, "", t.server_.name);
       }},
      {"PGPASSFILE",
       [](CredentialsTest& t, auto& env) {
         env.emplace_back(new ScopedEnv(
             "PGPASSFILE", t.Write("passwords", "*:*:*:" + t.role + ":" + PASSWORD + "\n")));
         return testsupport::ServerUri(t.server_, t.role, "", t.server_.name);
       }},
      {"~/.pgpass",
       [](CredentialsTest& t, auto& env) {
         t.Write(".pgpass", "*:*:" + t.server_.name + ":" + t.role + ":" + PASSWORD + "\n");
         env.emplace_back(new ScopedEnv("HOME", t.home.path()));
         return testsupport::ServerUri(t.server_, t.role, "", t.server_.name);
       }},
      {"a service named in the URI",
       [](CredentialsTest& t, auto& env) {
         env.emplace_back(new ScopedEnv("PGSERVICEFILE", t.ServiceFile()));
         return std::string("postgresql://?service=desks");
       }},
      {"PGSERVICE and PGSERVICEFILE",
       [](CredentialsTest& t, auto& env) {
         env.emplace_back(new ScopedEnv("PGSERVICEFILE", t.ServiceFile()));
         env.emplace_back(new ScopedEnv("PGSERVICE", "desks"));
         return std::string("postgresql://");
       }},
      {"PGHOST, PGPORT, PGUSER, PGDATABASE and PGPASSWORD",
       [](CredentialsTest& t, auto& env) {
         env.emplace_back(new ScopedEnv("PGHOST", t.server_.folder));
         env.emplace_back(new ScopedEnv("PGPORT", "5432"));
         env.emplace_back(new ScopedEnv("PGUSER", t.role));
         env.emplace_back(new ScopedEnv("PGDATABASE", t.server_.name));
         env.emplace_back(new ScopedEnv("PGPASSWORD", PASSWORD));
         return std::string("postgres://");
       }},
  };
  for (const CredentialsCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::unique_ptr<ScopedEnv>> env;
    const std::string uri = c.arrange(*this, env);
    PostgresConnection desk;
    std::string error;
    ASSERT_TRUE(PostgresConnect(uri, desk, error)) << error;
    PostgresRows rows;
    ASSERT_EQ(PostgresRun(desk, "SELECT current_user, current_database()", {}, rows, error),
              POSTGRES_OK)
        << error;
    EXPECT_EQ(PostgresText(rows, 0, 0), role);
    EXPECT_EQ(PostgresText(rows, 0, 1), server_.name);
  }
}

TEST_F(CredentialsTest, AMissingOrWrongPasswordIsRefused) {
  PostgresConnection desk;
  std::string error;
  EXPECT_FALSE(
      PostgresConnect(testsupport::ServerUri(server_, role, "", server_.name), desk, error));
  EXPECT_NE(error.find("password"), std::string::npos) << error;
  EXPECT_FALSE(PostgresConnect(
      testsupport::ServerUri(server_, role, "not" + std::string(PASSWORD), server_.name), desk,
      error));
  EXPECT_NE(error.find("password authentication failed"), std::string::npos) << error;
  EXPECT_EQ(error.find(PASSWORD), std::string::npos) << error;
}

// Two halves of a secret: a URI that splits it at its '/' must not show either.
constexpr const char* FRONT = "Qx7Lm";
constexpr const char* BACK = "Zr9Kp";

TEST_F(CredentialsTest, APasswordInTheUriShowsInNoMessageOrOutput) {
  const std::string secret = std::string(FRONT) + BACK;
  const std::string host = server_.host;
  const std::string db = server_.name;
  const std::string nowhere = "%2Fnonexistent%2Fdesk:5432";
  const std::vector<std::string> uris = {
      "postgresql://" + role + ":" + secret + "@" + host + "/" + db,     // wrong password
      "postgresql://" + role + ":" + secret + "@" + nowhere + "/" + db,  // no server there
      "postgresql://" + role + "@" + host + "/" + db + "?password=" + secret,
      "postgresql://" + role + ":" + secret + "%zz@" + host + "/" + db,  // broken escape
      "postgresql://" + role + ":" + FRONT + "/" + BACK + "@" + host + "/" + db,
      "postgresql://" + role + ":" + secret + "@" + host + ":port/" + db,
      "postgresql://" + role + ":" + secret + "@" + host + "/" + db + "?sslmod=on",
      "postgres://" + role + ":" + secret + "@" + host + "/" + db + "?connect_timeout=x",
  };
  CapturedStderr output;
  fprintf(stderr, "probe\n");
  for (const std::string& uri : uris) {
    SCOPED_TRACE(MaskPassword(uri));
    PostgresConnection desk;
    std::string error;
    ASSERT_FALSE(PostgresConnect(uri, desk, error));
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    for (const char* half : {FRONT, BACK}) {
      EXPECT_EQ(error.find(half), std::string::npos) << error;
      EXPECT_EQ(desk.where.find(half), std::string::npos) << desk.where;
    }
  }
  EXPECT_EQ(output.Text(), "probe\n");
}

TEST_F(CredentialsTest, AConnectionShowsItsUriMasked) {
  PostgresConnection desk;
  std::string error;
  ASSERT_TRUE(
      PostgresConnect(testsupport::ServerUri(server_, role, PASSWORD, server_.name), desk, error))
      << error;
  EXPECT_EQ(desk.where, testsupport::ServerUri(server_, role, "***", server_.name));
  // A failing statement's message names the connection the same way.
  EXPECT_EQ(PostgresRun(desk, "SELECT no_such_column", {}, error), POSTGRES_FAILED);
  EXPECT_EQ(error.find(PASSWORD), std::string::npos) << error;
  EXPECT_EQ(error.rfind(desk.where, 0), 0u) << error;
}

}  // namespace
