// Transactions: committed whole or not at all, run again when the server asks, one chain kept by
// writers on many connections at once under the lock, and the pause before connecting again.
#include "vandesk/postgres/postgres_transaction.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "vandesk/postgres/tests/server_fixture.h"

namespace {

constexpr std::int64_t CHAIN_LOCK = 0x6465736b;

class TransactionTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Sql("CREATE TABLE marks (note text)");
  }

  PostgresOutcome Mark(PostgresConnection& connection, std::string& error) {
    return PostgresRun(connection, "INSERT INTO marks VALUES ('marked')", {}, error);
  }
};

TEST_F(TransactionTest, AFailingBodyLeavesNothingAndTheConnectionUsable) {
  int runs = 0;
  std::string error;
  const PostgresOutcome outcome = PostgresTransaction(
      admin_,
      [&](PostgresConnection& c, std::string& e) {
        ++runs;
        const PostgresOutcome marked = Mark(c, e);
        return marked != POSTGRES_OK ? marked : PostgresRun(c, "SELECT 1 / 0", {}, e);
      },
      error);
  EXPECT_EQ(outcome, POSTGRES_FAILED);
  EXPECT_NE(error.find("division by zero"), std::string::npos) << error;
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(Value("SELECT count(*) FROM marks"), "0");
  EXPECT_EQ(PostgresTransaction(
                admin_, [&](PostgresConnection& c, std::string& e) { return Mark(c, e); }, error),
            POSTGRES_OK)
      << error;
  EXPECT_EQ(Value("SELECT count(*) FROM marks"), "1");
}

TEST_F(TransactionTest, ABodyTheServerAsksToRunAgainRunsAgain) {
  int runs = 0;
  std::string error;
  const auto conflictTwice = [&](PostgresConnection& c, std::string& e) {
    const PostgresOutcome marked = Mark(c, e);
    if (marked != POSTGRES_OK || ++runs > 2) return marked;
    return PostgresRun(c, "DO $$ BEGIN RAISE EXCEPTION 'conflict' USING ERRCODE = '40001'; END $$",
                       {}, e);
  };
  EXPECT_EQ(PostgresTransaction(admin_, conflictTwice, error), POSTGRES_OK) << error;
  EXPECT_EQ(runs, 3);
  EXPECT_EQ(Value("SELECT count(*) FROM marks"), "1");  // the two rolled-back runs left nothing

  runs = 0;
  const auto conflictAlways = [&](PostgresConnection&, std::string&) {
    ++runs;
    return POSTGRES_RETRY;
  };
  EXPECT_EQ(PostgresTransaction(admin_, conflictAlways, error), POSTGRES_RETRY);
  EXPECT_EQ(runs, POSTGRES_TRANSACTION_TRIES);
}

TEST_F(TransactionTest, ALostConnectionComesBackAtOnce) {
  PostgresConnection desk;
  std::string error;
  ASSERT_TRUE(PostgresConnect(server_.uri, desk, error)) << error;
  int runs = 0;
  const auto endOwnSession = [&](PostgresConnection& c, std::string& e) {
    ++runs;
    return PostgresRun(c, "SELECT pg_terminate_backend(pg_backend_pid())", {}, e);
  };
  EXPECT_EQ(PostgresTransaction(desk, endOwnSession, error), POSTGRES_LOST);
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(PostgresLost(desk));
}

TEST_F(TransactionTest, TheLockIsHeldUntilTheTransactionEnds) {
  PostgresConnection desk;
  std::string error;
  ASSERT_TRUE(PostgresConnect(server_.uri, desk, error)) << error;
  const std::string tryLock =
      "SELECT pg_try_advisory_xact_lock(" + std::to_string(CHAIN_LOCK) + ")";
  std::string whileHeld;
  const auto lockThenFail = [&](PostgresConnection& c, std::string& e) {
    const PostgresOutcome locked = PostgresLockUntilEnd(c, CHAIN_LOCK, e);
    if (locked != POSTGRES_OK) return locked;
    whileHeld = Value(tryLock);
    return PostgresRun(c, "SELECT 1 / 0", {}, e);
  };
  EXPECT_EQ(PostgresTransaction(desk, lockThenFail, error), POSTGRES_FAILED);
  EXPECT_EQ(whileHeld, "f");
  EXPECT_EQ(Value(tryLock), "t");  // the rollback let it go
}

TEST_F(TransactionTest, ALockWaitEndsAfterTheTimeoutWithoutRunningAgain) {
  PostgresConnection holder, desk;
  std::string error;
  ASSERT_TRUE(PostgresConnect(server_.uri, holder, error)) << error;
  ASSERT_TRUE(PostgresConnect(server_.uri, desk, error)) << error;
  ASSERT_EQ(
      PostgresRun(holder, "SELECT pg_advisory_lock($1::bigint)", {IntParam(CHAIN_LOCK)}, error),
      POSTGRES_OK)
      << error;
  desk.lockTimeoutMs = 100;
  int runs = 0;
  const auto lock = [&](PostgresConnection& c, std::string& e) {
    ++runs;
    return PostgresLockUntilEnd(c, CHAIN_LOCK, e);
  };
  EXPECT_EQ(PostgresTransaction(desk, lock, error), POSTGRES_BUSY);
  EXPECT_NE(error.find("lock timeout"), std::string::npos) << error;
  EXPECT_EQ(runs, 1);
}

// One link of a chain: each row carries the digest of the row before it, as the archive's
// records do; the tip is read after the lock is taken.
PostgresOutcome AppendLink(PostgresConnection& c, std::size_t writer, int n, std::string& e) {
  PostgresOutcome outcome = PostgresLockUntilEnd(c, CHAIN_LOCK, e);
  if (outcome != POSTGRES_OK) return outcome;
  PostgresRows tip;
  outcome = PostgresRun(c, "SELECT seq, digest FROM chain ORDER BY seq DESC LIMIT 1", {}, tip, e);
  if (outcome != POSTGRES_OK) return outcome;
  std::int64_t seq = 0;
  PostgresInt(tip, 0, 0, seq);
  const std::string previous(PostgresText(tip, 0, 1));
  // A moment between reading the tip and adding to it, so that writers without the lock would
  // surely read the same tip.
  outcome = PostgresRun(c, "SELECT pg_sleep(0.002)", {}, e);
  if (outcome != POSTGRES_OK) return outcome;
  return PostgresRun(c, "INSERT INTO chain VALUES ($1, $2, md5($2 || $3))",
                     {IntParam(seq + 1), TextParam(previous),
                      TextParam(std::to_string(writer) + "/" + std::to_string(n))},
                     e);
}

TEST_F(TransactionTest, WritersOnManyConnectionsKeepOneChain) {
  Sql("CREATE TABLE chain (seq bigint PRIMARY KEY, previous text NOT NULL, digest text NOT NULL)");
  constexpr std::size_t WRITERS = 4;
  constexpr int LINKS = 25;
  std::vector<std::vector<std::string>> failures(WRITERS);
  std::vector<std::thread> writers;
  for (std::size_t writer = 0; writer < WRITERS; ++writer) {
    writers.emplace_back([&, writer] {
      PostgresConnection desk;
      std::string error;
      if (!PostgresConnect(server_.uri, desk, error)) {
        failures[writer].push_back(error);
        return;
      }
      for (int n = 0; n < LINKS; ++n) {
        const auto append = [&](PostgresConnection& c, std::string& e) {
          return AppendLink(c, writer, n, e);
        };
        if (PostgresTransaction(desk, append, error) != POSTGRES_OK) {
          failures[writer].push_back(error);
        }
      }
    });
  }
  for (std::thread& writer : writers)
    writer.join();
  for (const auto& failed : failures)
    EXPECT_TRUE(failed.empty()) << failed.front();
  EXPECT_EQ(Value("SELECT count(*) FROM chain"), std::to_string(WRITERS * std::size_t{LINKS}));
  EXPECT_EQ(Value("SELECT max(seq) FROM chain"), std::to_string(WRITERS * std::size_t{LINKS}));
  // Every link names the one before it: no two writers read the same tip.
  EXPECT_EQ(Value("SELECT count(*) FROM chain c JOIN chain p ON p.seq = c.seq - 1 "
                  "WHERE c.previous <> p.digest"),
            "0");
}

}  // namespace
