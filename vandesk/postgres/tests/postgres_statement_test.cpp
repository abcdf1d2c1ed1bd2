// Statements: parameters that never become SQL, bytes and numbers that come back as they went
// in, and each failure sorted into what the caller does next.
#include "vandesk/postgres/postgres_statement.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "vandesk/postgres/tests/server_fixture.h"

namespace {

using StatementTest = ServerTest;

TEST_F(StatementTest, TextParametersAreValuesNeverSql) {
  Sql("CREATE TABLE notes (body text)");
  const std::string hostile = "it's'); DROP TABLE notes; --\n\"quoted\" \\ back";
  std::string error;
  ASSERT_EQ(PostgresRun(admin_, "INSERT INTO notes VALUES ($1)", {TextParam(hostile)}, error),
            POSTGRES_OK)
      << error;
  EXPECT_EQ(Value("SELECT body FROM notes"), hostile);
}

TEST_F(StatementTest, BytesComeBackAsTheyWentIn) {
  Sql("CREATE TABLE files (content bytea)");
  std::string every;
  for (int round = 0; round < 4; ++round) {
    for (int b = 0; b < 256; ++b)
      every += static_cast<char>(b);
  }
  const std::string large(900 * 1024, '\0');  // as large as a printed report gets
  for (const std::string& content : {every, large, std::string()}) {
    std::string error;
    PostgresRows rows;
    ASSERT_EQ(PostgresRun(admin_, "INSERT INTO files VALUES ($1) RETURNING content",
                          {BytesParam(content)}, rows, error),
              POSTGRES_OK)
        << error;
    std::string back = "not read";
    ASSERT_TRUE(PostgresBytes(rows, 0, 0, back));
    EXPECT_EQ(back, content);
  }
}

TEST_F(StatementTest, NumbersAndNullsComeBackAsTheyWentIn) {
  const std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
  const std::int64_t highest = std::numeric_limits<std::int64_t>::max();
  PostgresRows rows;
  std::string error;
  ASSERT_EQ(PostgresRun(admin_, "SELECT $1::bigint, $2::bigint, $3::bigint, 'x12'",
                        {IntParam(lowest), IntParam(highest), NullParam()}, rows, error),
            POSTGRES_OK)
      << error;
  std::int64_t number = 0;
  ASSERT_TRUE(PostgresInt(rows, 0, 0, number));
  EXPECT_EQ(number, lowest);
  ASSERT_TRUE(PostgresInt(rows, 0, 1, number));
  EXPECT_EQ(number, highest);
  EXPECT_TRUE(PostgresIsNull(rows, 0, 2));
  EXPECT_FALSE(PostgresInt(rows, 0, 2, number));
  EXPECT_FALSE(PostgresInt(rows, 0, 3, number));
  EXPECT_TRUE(PostgresIsNull(rows, 1, 0));  // past the last row
  EXPECT_TRUE(PostgresIsNull(rows, 0, 4));  // past the last column
}

// SQL that fails, and what its failure asks of the caller.
struct FailureCase {
  const char* sql;
  PostgresOutcome outcome;
  const char* state;  // the SQLSTATE the connection keeps
};

TEST_F(StatementTest, FailuresAreSortedByWhatToDoNext) {
  Sql("CREATE TABLE downloads (key text PRIMARY KEY, samples integer CHECK (samples >= 0));"
      "INSERT INTO downloads VALUES ('a', 1)");
  const auto raise = [](const char* code) {
    return std::string("DO $$ BEGIN RAISE EXCEPTION 'raised' USING ERRCODE = '") + code +
           "'; END $$";
  };
  const std::string serialization = raise("40001");
  const std::string deadlock = raise("40P01");
  const std::string lockTimeout = raise("55P03");
  const std::string shutdown = raise("57P01");
  const FailureCase cases[] = {
      {"INSERT INTO downloads VALUES ('a', 2)", POSTGRES_DUPLICATE, "23505"},
      {"INSERT INTO downloads VALUES ('b', -1)", POSTGRES_FAILED, "23514"},
      {"SELEC 1", POSTGRES_FAILED, "42601"},
      {"SELECT 1 / 0", POSTGRES_FAILED, "22012"},
      {serialization.c_str(), POSTGRES_RETRY, "40001"},
      {deadlock.c_str(), POSTGRES_RETRY, "40P01"},
      {lockTimeout.c_str(), POSTGRES_BUSY, "55P03"},
      {shutdown.c_str(), POSTGRES_LOST, "57P01"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.sql);
    std::string error;
    EXPECT_EQ(PostgresRun(admin_, c.sql, {}, error), c.outcome);
    EXPECT_EQ(admin_.lastState, c.state);
    EXPECT_EQ(error.rfind(admin_.where + ": ", 0), 0u) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
  EXPECT_EQ(Value("SELECT count(*) FROM downloads"), "1");
}

TEST_F(StatementTest, AScriptRunsEveryStatementOrNone) {
  std::string error;
  ASSERT_EQ(PostgresRunScript(admin_, "CREATE TABLE a (x int); CREATE TABLE b (y int);", error),
            POSTGRES_OK)
      << error;
  EXPECT_EQ(PostgresRunScript(admin_, "CREATE TABLE c (x int); CREATE TABLE a (x int);", error),
            POSTGRES_FAILED);
  EXPECT_EQ(Value("SELECT string_agg(relname, ',' ORDER BY relname) FROM pg_class "
                  "WHERE relname IN ('a', 'b', 'c')"),
            "a,b");
}

}  // namespace
