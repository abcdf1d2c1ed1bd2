// The server test's set-up and the environment guard.
#include "vandesk/postgres/tests/server_fixture.h"

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

void ServerTest::SetUp() {
  server_ = testsupport::FreshServerDatabase();
  if (server_.status == testsupport::ServerStatus::kNotInstalled) GTEST_SKIP() << server_.message;
  ASSERT_EQ(server_.status, testsupport::ServerStatus::kReady) << server_.message;
  std::string error;
  ASSERT_TRUE(PostgresConnect(server_.uri, admin_, error)) << error;
}

void ServerTest::Sql(const std::string& sql) {
  std::string error;
  ASSERT_EQ(PostgresRunScript(admin_, sql, error), POSTGRES_OK) << sql << ": " << error;
}

std::string ServerTest::Value(const std::string& sql) {
  PostgresRows rows;
  std::string error;
  EXPECT_EQ(PostgresRun(admin_, sql, {}, rows, error), POSTGRES_OK) << sql << ": " << error;
  return std::string(PostgresText(rows, 0, 0));
}

ScopedEnv::ScopedEnv(const std::string& name, const std::string& value) : name_(name) {
  const char* old = getenv(name.c_str());
  had_ = old != nullptr;
  if (had_) old_ = old;
  setenv(name.c_str(), value.c_str(), 1);
}

ScopedEnv::ScopedEnv(const std::string& name) : name_(name) {
  const char* old = getenv(name.c_str());
  had_ = old != nullptr;
  if (had_) old_ = old;
  unsetenv(name.c_str());
}

ScopedEnv::~ScopedEnv() {
  if (had_) {
    setenv(name_.c_str(), old_.c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}

CapturedStderr::CapturedStderr() {
  FILE* file = tmpfile();
  if (file == nullptr) return;
  file_ = dup(fileno(file));
  fclose(file);
  fflush(stderr);
  saved_ = dup(STDERR_FILENO);
  dup2(file_, STDERR_FILENO);
}

CapturedStderr::~CapturedStderr() {
  if (saved_ < 0) return;
  fflush(stderr);
  dup2(saved_, STDERR_FILENO);
  close(saved_);
  close(file_);
}

std::string CapturedStderr::Text() const {
  fflush(stderr);
  std::string text;
  char buffer[4096];
  for (off_t at = 0;;) {
    const ssize_t got = pread(file_, buffer, sizeof buffer, at);
    if (got <= 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
    at += got;
  }
  return text;
}
