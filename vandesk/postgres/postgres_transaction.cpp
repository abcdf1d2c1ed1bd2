// BEGIN with a lock timeout for the transaction alone, the body, COMMIT; ROLLBACK on the way
// out of any failure while the connection still stands.
#include "vandesk/postgres/postgres_transaction.h"

#include <random>
#include <thread>

namespace {

// Ends a failed transaction; a lost connection has ended it already.
void RollBack(PostgresConnection& connection) {
  if (PostgresLost(connection)) return;
  std::string ignored;  // the failure that led here is the one to report
  PostgresRunScript(connection, "ROLLBACK", ignored);
}

// A random pause growing with the attempt, so that two writers that collided do not collide
// again in step.
void PauseBeforeRetry(int attempt) {
  thread_local std::minstd_rand random(std::random_device{}());
  std::uniform_int_distribution<int> milliseconds(5, 50 * (attempt + 1));
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds(random)));
}

// One run of the body: BEGIN, the body, COMMIT.
PostgresOutcome RunOnce(PostgresConnection& connection, const PostgresBody& body,
                        std::string& error) {
  // lock_timeout 0 would mean no limit at all.
  const std::int32_t timeout = connection.lockTimeoutMs > 0 ? connection.lockTimeoutMs : 1;
  const std::string begin =
      "BEGIN ISOLATION LEVEL READ COMMITTED; SET LOCAL lock_timeout = " + std::to_string(timeout);
  PostgresOutcome outcome = PostgresRunScript(connection, begin, error);
  if (outcome != POSTGRES_OK) {
    RollBack(connection);
    return outcome;
  }
  outcome = body(connection, error);
  if (outcome != POSTGRES_OK) {
    RollBack(connection);
    return outcome;
  }
  // A COMMIT that fails has rolled back already.
  return PostgresRunScript(connection, "COMMIT", error);
}

}  // namespace

PostgresOutcome PostgresTransaction(PostgresConnection& connection, const PostgresBody& body,
                                    std::string& error) {
  PostgresOutcome outcome = POSTGRES_RETRY;
  for (int attempt = 0; attempt < POSTGRES_TRANSACTION_TRIES; ++attempt) {
    if (attempt > 0) PauseBeforeRetry(attempt);
    outcome = RunOnce(connection, body, error);
    if (outcome != POSTGRES_RETRY) return outcome;
  }
  return outcome;
}

PostgresOutcome PostgresLockUntilEnd(PostgresConnection& connection, std::int64_t key,
                                     std::string& error) {
  return PostgresRun(connection, "SELECT pg_advisory_xact_lock($1::bigint)", {IntParam(key)},
                     error);
}
