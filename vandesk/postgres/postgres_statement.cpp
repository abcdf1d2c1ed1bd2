// PQexecParams with text parameters and binary ones for bytea, text results; failures sorted by
// their SQLSTATE, and a connection libpq reports as bad taken as lost whatever the code says.
#include "vandesk/postgres/postgres_statement.h"

#include <libpq-fe.h>

#include <charconv>

// Sends SQL through libpq and sorts each result into a PostgresOutcome. Parameters built by the
// small makers become the parallel arrays PQexecParams wants, and Sort then reads the result
// together with the state of the connection. PostgresRows owns the result, and the readers at the
// end take values from it, each asking PostgresIsNull first so that a missing result or a row past
// the end reads as NULL.
void PostgresClear::operator()(PGresult* result) const {
  PQclear(result);
}

PostgresParam TextParam(std::string_view text) {
  return {std::string(text), false, false};
}
PostgresParam BytesParam(std::string_view bytes) {
  return {std::string(bytes), true, false};
}
// Sent as decimal text, so the server converts it to the type the statement expects.
PostgresParam IntParam(std::int64_t number) {
  return {std::to_string(number), false, false};
}
PostgresParam NullParam() {
  return {std::string(), false, true};
}

namespace {

// Whether an SQLSTATE says the session is gone: class 08 (connection exception), or the
// server shutting down, crashing or not yet accepting connections.
bool SessionEnded(std::string_view state) {
  // Class 08 matches on its first two characters, so 08006 counts. The others need the whole code,
  // because class 57 also holds 57014, a cancelled query, after which the session goes on.
  return state.substr(0, 2) == "08" || state == "57P01" || state == "57P02" || state == "57P03";
}

// What a finished statement asks of its caller; one line in `error` unless POSTGRES_OK.
PostgresOutcome Sort(PostgresConnection& connection, const PGresult* result, std::string& error) {
  const ExecStatusType status = PQresultStatus(result);
  // PQresultStatus gives a fatal error for a null result, which libpq returns when it is out of
  // memory or could not send the statement.
  if (result != nullptr && (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)) {
    return POSTGRES_OK;
  }
  error = connection.where + ": " + PostgresErrorLine(connection, "the statement failed");
  // Null when the failure arose in libpq itself and no server code exists; lastState then becomes
  // empty.
  const char* code = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
  connection.lastState = code ? code : "";
  const std::string_view state = connection.lastState;
  // Asked before the other codes, since running a transaction again is no use on a dead session.
  if (PostgresLost(connection) || SessionEnded(state)) return POSTGRES_LOST;
  if (state == "23505") return POSTGRES_DUPLICATE;
  if (state == "40001" || state == "40P01") return POSTGRES_RETRY;  // serialization, deadlock
  if (state == "55P03") return POSTGRES_BUSY;  // lock_not_available: lock_timeout ran out
  return POSTGRES_FAILED;
}

}  // namespace

PostgresOutcome PostgresRun(PostgresConnection& connection, std::string_view sql,
                            const std::vector<PostgresParam>& params, PostgresRows& rows,
                            std::string& error) {
  if (connection.handle == nullptr) {
    error = connection.where + ": not connected";
    return POSTGRES_LOST;
  }
  std::vector<const char*> values;
  std::vector<int> lengths;
  std::vector<int> formats;
  for (const PostgresParam& param : params) {
    // A null pointer is how libpq is told NULL, whatever the length says. The others borrow from
    // `params`, which outlives the call; text is read up to the terminator that std::string
    // supplies, and the length matters only for binary values.
    values.push_back(param.null ? nullptr : param.value.data());
    lengths.push_back(static_cast<int>(param.value.size()));
    formats.push_back(param.binary ? 1 : 0);
  }
  // A string_view need not end in a NUL, and libpq needs one.
  const std::string text(sql);
  // The null types let the server infer each parameter's type, and the final 0 asks for text
  // results. Resetting frees the previous result, so views taken from these rows earlier end here.
  rows.result.reset(PQexecParams(connection.handle.get(), text.c_str(),
                                 static_cast<int>(params.size()), nullptr, values.data(),
                                 lengths.data(), formats.data(), 0));
  return Sort(connection, rows.result.get(), error);
}

PostgresOutcome PostgresRun(PostgresConnection& connection, std::string_view sql,
                            const std::vector<PostgresParam>& params, std::string& error) {
  PostgresRows rows;
  return PostgresRun(connection, sql, params, rows, error);
}

PostgresOutcome PostgresRunScript(PostgresConnection& connection, std::string_view sql,
                                  std::string& error) {
  if (connection.handle == nullptr) {
    error = connection.where + ": not connected";
    return POSTGRES_LOST;
  }
  const std::string text(sql);
  PostgresRows rows;
  // PQexec stops at the first statement that fails and returns only the last result, so that one
  // speaks for the whole script.
  rows.result.reset(PQexec(connection.handle.get(), text.c_str()));
  return Sort(connection, rows.result.get(), error);
}

int PostgresRowCount(const PostgresRows& rows) {
  return rows.result ? PQntuples(rows.result.get()) : 0;
}

bool PostgresIsNull(const PostgresRows& rows, int row, int column) {
  return rows.result == nullptr || row >= PQntuples(rows.result.get()) ||
         column >= PQnfields(rows.result.get()) || PQgetisnull(rows.result.get(), row, column);
}

// The view points into the result and is valid only as long as `rows` keeps it.
std::string_view PostgresText(const PostgresRows& rows, int row, int column) {
  if (PostgresIsNull(rows, row, column)) return {};
  return {PQgetvalue(rows.result.get(), row, column),
          static_cast<std::size_t>(PQgetlength(rows.result.get(), row, column))};
}

bool PostgresInt(const PostgresRows& rows, int row, int column, std::int64_t& number) {
  if (PostgresIsNull(rows, row, column)) return false;
  const std::string_view text = PostgresText(rows, row, column);
  const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), number);
  // The whole text must be a number: "12.5" stops at the point and gives false, with 12 already in
  // `number`, so it counts only on true.
  return failure == std::errc() && end == text.data() + text.size();
}

bool PostgresBytes(const PostgresRows& rows, int row, int column, std::string& bytes) {
  if (PostgresIsNull(rows, row, column)) return false;
  // libpq reads either form the server may send (bytea_output hex or escape).
  std::size_t length = 0;
  const auto* text =
      reinterpret_cast<const unsigned char*>(PQgetvalue(rows.result.get(), row, column));
  // For example the text \x6869 becomes the two bytes "hi". The buffer belongs to libpq's
  // allocator, hence PQfreemem after the copy.
  unsigned char* decoded = PQunescapeBytea(text, &length);
  if (decoded == nullptr) return false;
  bytes.assign(reinterpret_cast<const char*>(decoded), length);
  PQfreemem(decoded);
  return true;
}
