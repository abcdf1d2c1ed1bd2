// Connecting through PQconnectdbParams with the URI expanded in place, our defaults placed
// before it so that the URI overrides them; libpq's notices (e.g. "relation already exists,
// skipping") are dropped rather than written to standard error.
#include "vandesk/postgres/postgres_connection.h"

#include <libpq-fe.h>
#include <stdlib.h>

#include <vector>

#include "vandesk/postgres/postgres_uri.h"

void PostgresClose::operator()(PGconn* handle) const {
  PQfinish(handle);
}

namespace {

// Several lines (libpq ends each with '\n', a server error adds DETAIL and HINT lines) as one.
std::string OneLine(const char* text) {
  std::string line;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c == '\n') {
      if (c[1] != '\0') line += "; ";
    } else {
      line += *c;
    }
  }
  while (!line.empty() && (line.back() == ' ' || line.back() == ';'))
    line.pop_back();
  return line;
}

// `text` with every occurrence of `secret` replaced by "***".
void Scrub(std::string& text, const std::string& secret) {
  if (secret.empty()) return;
  for (std::size_t at = text.find(secret); at != std::string::npos;
       at = text.find(secret, at + 3)) {
    text.replace(at, secret.size(), "***");
  }
}

// The password as libpq parsed it from the URI (empty when it carries none); false when libpq
// cannot parse the URI at all.
bool ParsedPassword(const std::string& uri, std::string& password) {
  char* failure = nullptr;
  PQconninfoOption* options = PQconninfoParse(uri.c_str(), &failure);
  PQfreemem(failure);  // its text may quote a malformed password: never shown
  if (options == nullptr) return false;
  for (const PQconninfoOption* option = options; option->keyword != nullptr; ++option) {
    if (std::string_view(option->keyword) == "password" && option->val != nullptr) {
      password = option->val;
    }
  }
  PQconninfoFree(options);
  return true;
}

// Whether the password libpq found is one that MaskPassword hides. Where they differ (a bare
// '/' or '@' in the password makes libpq read part of it as the port or the host), libpq's
// messages could quote what the user meant as the password, so such a URI is refused.
bool PasswordWhereMasked(const std::string& uri, const std::string& password) {
  const std::vector<std::string> masked = UriPasswords(uri);
  if (password.empty() && masked.empty()) return true;
  for (const std::string& hidden : masked) {
    if (hidden == password) return true;
  }
  return false;
}

void IgnoreNotice(void*, const char*) {}

}  // namespace

bool PostgresConnect(const std::string& uri, PostgresConnection& connection, std::string& error) {
  connection.where = MaskPassword(uri);
  if (!IsPostgresUri(uri)) {
    error = connection.where + ": not a PostgreSQL URI (postgresql://… or postgres://…)";
    return false;
  }
  std::string password;
  if (!ParsedPassword(uri, password)) {
    error = connection.where +
            ": not a valid PostgreSQL URI (postgresql://USER@HOST:PORT/DATABASE?PARAMETER=VALUE)";
    return false;
  }
  if (!PasswordWhereMasked(uri, password)) {
    error = connection.where +
            ": the password is not where it can be read: write '@', '/', '?' and '#' in it as "
            "%40, %2F, %3F and %23";
    return false;
  }
  std::vector<const char*> keys = {"fallback_application_name", "keepalives_idle",
                                   "keepalives_interval", "keepalives_count"};
  std::vector<const char*> values = {"vandesk", "30", "10", "3"};
  if (getenv("PGCONNECT_TIMEOUT") == nullptr) {
    keys.push_back("connect_timeout");
    values.push_back("10");
  }
  if (connection.readOnly) {
    keys.push_back("options");
    values.push_back("-c default_transaction_read_only=on");
  }
  keys.push_back("dbname");  // expanded: the URI's own settings override those above
  values.push_back(uri.c_str());
  keys.push_back(nullptr);
  values.push_back(nullptr);
  connection.handle.reset(PQconnectdbParams(keys.data(), values.data(), 1));
  if (connection.handle == nullptr) {
    error = connection.where + ": out of memory for a connection";
    return false;
  }
  if (PQstatus(connection.handle.get()) != CONNECTION_OK) {
    error = connection.where + ": " + PostgresErrorLine(connection, "cannot connect");
    Scrub(error, password);
    connection.handle.reset();
    return false;
  }
  PQsetNoticeProcessor(connection.handle.get(), IgnoreNotice, nullptr);
  return true;
}

bool PostgresLost(const PostgresConnection& connection) {
  return connection.handle == nullptr || PQstatus(connection.handle.get()) == CONNECTION_BAD;
}

bool PostgresReconnect(PostgresConnection& connection, std::string& error) {
  if (connection.handle == nullptr) {
    error = connection.where + ": never connected";
    return false;
  }
  PQreset(connection.handle.get());
  if (PQstatus(connection.handle.get()) != CONNECTION_OK) {
    error = connection.where + ": " + PostgresErrorLine(connection, "cannot connect again");
    return false;
  }
  return true;
}

std::string PostgresErrorLine(const PostgresConnection& connection, const std::string& fallback) {
  if (connection.handle == nullptr) return fallback;
  std::string line = OneLine(PQerrorMessage(connection.handle.get()));
  // The server never quotes a password back, but a message is no place to find out otherwise.
  const char* password = PQpass(connection.handle.get());
  if (password != nullptr) Scrub(line, password);
  return line.empty() ? fallback : line;
}
