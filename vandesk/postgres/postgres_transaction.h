// Transactions on a PostgreSQL connection: a body run between BEGIN and COMMIT, and again while
// the server asks for that; a lock held until the transaction ends, which is how writers on many
// desks add to one chain one at a time; and the pause before connecting again.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "vandesk/postgres/postgres_connection.h"
#include "vandesk/postgres/postgres_statement.h"

// How often PostgresTransaction runs a body that the server keeps asking to run again.
inline constexpr int POSTGRES_TRANSACTION_TRIES = 8;

using PostgresBody = std::function<PostgresOutcome(PostgresConnection&, std::string& error)>;

// Runs `body` in a transaction (READ COMMITTED: after waiting for a lock a statement sees what
// the holder committed) whose lock waits end after the connection's lockTimeoutMs (POSTGRES_BUSY),
// and commits it. When the body or the commit is answered POSTGRES_RETRY it is rolled back and run
// again after a short random pause, at most POSTGRES_TRANSACTION_TRIES times; any other failure is
// rolled back and returned. POSTGRES_LOST comes back as it is: the caller connects again and runs
// it again, and since a commit whose answer was lost may have committed, a row that must be there
// once needs a unique key (its second run is POSTGRES_DUPLICATE).
PostgresOutcome PostgresTransaction(PostgresConnection& connection, const PostgresBody& body,
                                    std::string& error);

// Takes the advisory lock `key` for the rest of the transaction, waiting at most the
// transaction's lock timeout (then POSTGRES_BUSY). The server lets it go at commit or rollback, or
// when the connection is lost, so no crash leaves it held.
PostgresOutcome PostgresLockUntilEnd(PostgresConnection& connection, std::int64_t key,
                                     std::string& error);
