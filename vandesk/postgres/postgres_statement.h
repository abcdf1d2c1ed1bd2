// Statements on a PostgreSQL connection: parameters passed apart from the SQL ($1, $2, …, never
// spliced into it), results read as text, bytea as bytes, and every failure sorted into what a
// caller does next. Transactions and the chain lock are in postgres_transaction.h.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vandesk/postgres/postgres_connection.h"

typedef struct pg_result PGresult;

// What a statement's failure asks of the caller.
enum PostgresOutcome : std::uint8_t {
  POSTGRES_OK,
  POSTGRES_DUPLICATE,  // a unique key is already taken: the row is there already
  POSTGRES_RETRY,      // a serialization failure or a deadlock: run the transaction again
  POSTGRES_BUSY,       // a lock stayed taken past the connection's lock timeout
  POSTGRES_LOST,       // the connection is gone: connect again, then run the transaction again
  POSTGRES_FAILED,     // anything else: the statement or the data is wrong, running it again won't
                       // help
};

struct PostgresParam {
  std::string value;
  bool binary = false;  // bytes for a bytea column, passed as they are
  bool null = false;
};

PostgresParam TextParam(std::string_view text);
PostgresParam BytesParam(std::string_view bytes);
PostgresParam IntParam(std::int64_t number);
PostgresParam NullParam();

struct PostgresClear {
  void operator()(PGresult* result) const;
};

// The rows a statement returned, each value as the server's text.
struct PostgresRows {
  std::unique_ptr<PGresult, PostgresClear> result;
};

// Runs one statement with its parameters; its rows in `rows` (none for a statement that returns
// none). On anything but POSTGRES_OK, one line in `error`.
PostgresOutcome PostgresRun(PostgresConnection& connection, std::string_view sql,
                            const std::vector<PostgresParam>& params, PostgresRows& rows,
                            std::string& error);

// The same without rows to read.
PostgresOutcome PostgresRun(PostgresConnection& connection, std::string_view sql,
                            const std::vector<PostgresParam>& params, std::string& error);

// Runs a script of several statements without parameters (a schema step), in one implicit
// transaction unless it opens its own.
PostgresOutcome PostgresRunScript(PostgresConnection& connection, std::string_view sql,
                                  std::string& error);

int PostgresRowCount(const PostgresRows& rows);
bool PostgresIsNull(const PostgresRows& rows, int row, int column);
// The value's text; empty for NULL.
std::string_view PostgresText(const PostgresRows& rows, int row, int column);
// A bigint or integer column; false when it is NULL or no number.
bool PostgresInt(const PostgresRows& rows, int row, int column, std::int64_t& number);
// A bytea column's bytes; false when it is NULL or cannot be decoded.
bool PostgresBytes(const PostgresRows& rows, int row, int column, std::string& bytes);
