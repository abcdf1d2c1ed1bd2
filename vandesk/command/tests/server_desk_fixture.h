// The desk's fixture with a server database at hand, a fresh one on the test program's
// throwaway server: `server` is ready, or the test has skipped where PostgreSQL is missing.
#pragma once

#include <gtest/gtest.h>

#include "tests/support/throwaway_postgres.h"
#include "vandesk/command/tests/desk_fixture.h"

class ServerDeskFixture : public DeskFixture {
 protected:
  void SetUp() override {
    DeskFixture::SetUp();
    server = testsupport::FreshServerDatabase();
    if (server.status == testsupport::ServerStatus::kNotInstalled) GTEST_SKIP() << server.message;
    ASSERT_EQ(server.status, testsupport::ServerStatus::kReady) << server.message;
  }

  testsupport::ServerDatabase server;
};
