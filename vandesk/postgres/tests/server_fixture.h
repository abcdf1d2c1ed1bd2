// A test against the program's throwaway server: a fresh database and a connection to it as the
// superuser. Skips where PostgreSQL is not installed.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/support/throwaway_postgres.h"
#include "vandesk/postgres/postgres_connection.h"
#include "vandesk/postgres/postgres_statement.h"

class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override;

  // Runs SQL as the superuser; fails the test when it does not succeed.
  void Sql(const std::string& sql);
  // The first column of the first row of a query as text ("" when there is none).
  std::string Value(const std::string& sql);

  testsupport::ServerDatabase server_;
  PostgresConnection admin_;
};

// Sets (or, without a value, removes) an environment variable for the life of the object, then
// puts back what was there.
class ScopedEnv {
 public:
  ScopedEnv(const std::string& name, const std::string& value);
  explicit ScopedEnv(const std::string& name);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  bool had_ = false;
  std::string old_;
};

// What the process writes to its standard error while the object lives (libpq writes its
// notices and warnings there unless told otherwise).
class CapturedStderr {
 public:
  CapturedStderr();
  ~CapturedStderr();
  CapturedStderr(const CapturedStderr&) = delete;
  CapturedStderr& operator=(const CapturedStderr&) = delete;

  // Everything written so far.
  std::string Text() const;

 private:
  int saved_ = -1;
  int file_ = -1;
};
