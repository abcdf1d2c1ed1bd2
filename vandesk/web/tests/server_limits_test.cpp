// Clients that would hold the server: a stalled or trickling request, an oversized one, idle
// connections beyond the pool. Each is cut off by its limit, and a proper request still gets
// its page. The times are short limits against generous deadlines, never measurements.
#include "vandesk/web/server_limits.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "vandesk/web/tests/running_server.h"
#include "vandesk/web/tests/sample_archive.h"

namespace {

constexpr int GENEROUS_SECONDS = 60;

ServerLimits Tight() {
  ServerLimits limits;
  limits.threads = 1;
  limits.waiting = 2;
  limits.idleMilliseconds = 500;
  limits.requestMilliseconds = 2000;
  limits.responseMilliseconds = 5000;
  limits.requestBytes = 4096;
  return limits;
}

int PageStatus(std::uint16_t port) {
  httplib::Client client("127.0.0.1", port);
  client.set_connection_timeout(GENEROUS_SECONDS, 0);
  client.set_read_timeout(GENEROUS_SECONDS, 0);
  auto answer = client.Get("/missions");
  return answer ? answer->status : 0;
}

class ServerLimitsTest : public ::testing::Test {
 protected:
  void SetUp() override { FillSampleArchive(source_); }
  MemorySource source_{"sample"};
};

TEST_F(ServerLimitsTest, StalledRequestIsCutOffAndTheNextOneServed) {
  RunningServer server(source_, "127.0.0.1:0", "", Tight());
  ASSERT_TRUE(server.Ok());
  RawConnection stalled(server.Port());
  ASSERT_TRUE(stalled.Send("GET /missions HTTP/1.1\r\nHost: 127"));
  // The one thread is the stalled client's until its request time runs out.
  EXPECT_EQ(PageStatus(server.Port()), 200);
  EXPECT_TRUE(stalled.ClosedWithin(GENEROUS_SECONDS));
  EXPECT_EQ(stalled.Received().find("27000000"), std::string::npos);
}

TEST_F(ServerLimitsTest, TricklingRequestIsCutOffThoughEveryReadSucceeds) {
  RunningServer server(source_, "127.0.0.1:0", "", Tight());
  ASSERT_TRUE(server.Ok());
  RawConnection trickle(server.Port());
  ASSERT_TRUE(trickle.Send("GET /missions HTTP/1.1\r\n"));
  const auto started = std::chrono::steady_clock::now();
  bool open = true;
  // A header byte every 100 ms, well inside any per-read timeout; the request's own deadline
  // ends it (a sent byte then finds the connection closed).
  while (open &&
         std::chrono::steady_clock::now() - started < std::chrono::seconds(GENEROUS_SECONDS)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    open = trickle.Send("X") && !trickle.ClosedWithin(0);
  }
  EXPECT_FALSE(open);
  EXPECT_EQ(PageStatus(server.Port()), 200);
}

TEST_F(ServerLimitsTest, OversizedRequestIsRefused) {
  RunningServer server(source_, "127.0.0.1:0", "", Tight());
  ASSERT_TRUE(server.Ok());
  const std::string huge =
      "GET /missions HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Filler: " + std::string(8000, 'a') +
      "\r\nConnection: close\r\n\r\n";
  const std::string answer = RawExchange(server.Port(), huge, GENEROUS_SECONDS);
  EXPECT_EQ(answer.find("200 OK"), std::string::npos);
  EXPECT_EQ(answer.find("27000000"), std::string::npos);
  const std::string longTarget =
      "GET /missions?serial=" + std::string(9000, 'A') + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  EXPECT_EQ(RawExchange(server.Port(), longTarget, GENEROUS_SECONDS).find("200 OK"),
            std::string::npos);
  EXPECT_EQ(PageStatus(server.Port()), 200);
}

TEST_F(ServerLimitsTest, IdleConnectionsBeyondThePoolDoNotHoldIt) {
  RunningServer server(source_, "127.0.0.1:0", "", Tight());
  ASSERT_TRUE(server.Ok());
  std::vector<std::unique_ptr<RawConnection>> idle;
  for (int each = 0; each < 12; ++each) {
    idle.push_back(std::make_unique<RawConnection>(server.Port()));
  }
  EXPECT_EQ(PageStatus(server.Port()), 200);
  for (auto& connection : idle)
    EXPECT_TRUE(connection->ClosedWithin(GENEROUS_SECONDS));
}

TEST_F(ServerLimitsTest, KeptAliveConnectionIsClosedWhenIdle) {
  RunningServer server(source_, "127.0.0.1:0", "", Tight());
  ASSERT_TRUE(server.Ok());
  RawConnection kept(server.Port());
  ASSERT_TRUE(kept.Send("GET /style.css HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
  EXPECT_TRUE(kept.ClosedWithin(GENEROUS_SECONDS));
  EXPECT_NE(kept.Received().find("200 OK"), std::string::npos);
}

// Clients that connect and never finish a request head, many more than the server has threads:
// a client that sends its request at once is still answered well inside 10 s, with and without
// a token to show, and each of the others is dropped once its head time has run out.
TEST_F(ServerLimitsTest, SilentConnectionsDoNotDelayAWholeRequest) {
  constexpr int SILENT = 200;
  constexpr int BOUND_SECONDS = 10;
  constexpr const char* TOKEN = "silent-token-0123456789";
  for (const bool guarded : {false, true}) {
    RunningServer server(source_, "127.0.0.1:0", guarded ? TOKEN : "");
    ASSERT_TRUE(server.Ok());
    std::vector<std::unique_ptr<RawConnection>> silent;
    for (int each = 0; each < SILENT; ++each) {
      silent.push_back(std::make_unique<RawConnection>(server.Port()));
      if (each % 2 == 1) silent.back()->Send("GET /missions HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    }
    httplib::Client client("127.0.0.1", server.Port());
    client.set_connection_timeout(BOUND_SECONDS, 0);
    client.set_read_timeout(BOUND_SECONDS, 0);
    httplib::Headers headers;
    if (guarded) headers.emplace("Authorization", std::string("Bearer ") + TOKEN);
    auto answer = client.Get("/missions", headers);
    ASSERT_TRUE(answer) << "guarded " << guarded;
    EXPECT_EQ(answer->status, 200) << "guarded " << guarded;
    for (auto& connection : silent)
      EXPECT_TRUE(connection->ClosedWithin(GENEROUS_SECONDS));
  }
}

}  // namespace
