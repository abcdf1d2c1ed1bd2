// One connection to a PostgreSQL server through libpq, opened from a URI whose missing parts
// (the password among them) come from what libpq reads itself: PGHOST, PGUSER, PGPASSWORD,
// PGSERVICE and PGSERVICEFILE, ~/.pgpass or PGPASSFILE. Whether it was lost, and connecting again.
// Statements and transactions are in postgres_statement.h and postgres_transaction.h.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

typedef struct pg_conn PGconn;

struct PostgresClose {
  void operator()(PGconn* handle) const;
};

struct PostgresConnection {
  std::unique_ptr<PGconn, PostgresClose> handle;
  std::string where;      // the URI with its password masked: what a message may show
  std::string lastState;  // the SQLSTATE of the last statement that failed ("" for none)
  // How long a transaction waits for a lock (PostgresTransaction) before it gives up with
  // POSTGRES_BUSY.
  std::int32_t lockTimeoutMs = 30000;
  // Every transaction of the session read-only (a reader such as the web view), also after a
  // reconnect: the server then refuses any write.
  bool readOnly = false;
};

// Connects to `uri` (postgresql:// or postgres://; "postgresql://" alone takes everything from
// the environment). Unless the URI or PGCONNECT_TIMEOUT says otherwise, a connection attempt
// gives up after 10 s, and a silent server is found out by TCP keep-alives within about a
// minute. False with one line in `error` that shows no password, even one libpq would echo.
bool PostgresConnect(const std::string& uri, PostgresConnection& connection, std::string& error);

// Whether the connection is gone: the server stopped, restarted or ended the session, or the
// network between failed. Statements on it fail until PostgresReconnect succeeds.
bool PostgresLost(const PostgresConnection& connection);

// Connects again with the same parameters; false with one line in `error`.
bool PostgresReconnect(PostgresConnection& connection, std::string& error);

// The connection's last error from libpq as one line ("; " between its lines), its password
// masked, or `fallback` when libpq has none.
std::string PostgresErrorLine(const PostgresConnection& connection, const std::string& fallback);
