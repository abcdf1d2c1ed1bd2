// The server as a client meets it: the pages and files at their URLs with their types and
// security headers, only GET and HEAD, nothing reached through a path, and a token beyond
// loopback.
#include "vandesk/web/web_server.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <set>

#include "vandesk/web/tests/running_server.h"
#include "vandesk/web/tests/sample_archive.h"

namespace {

constexpr const char* TOKEN = "sample-token-0123456789";

// GoogleTest builds a new fixture for each test, so an added mission or a forced failure in
// source_ stays within one test. As a member, source_ also outlives the RunningServer that a test
// body holds by reference to it.
class WebServerTest : public ::testing::Test {
 protected:
  void SetUp() override { FillSampleArchive(source_); }

  MemorySource source_{"sample archive"};
};

// Each call makes a new client, so neither a cookie nor a connection carries over from one request
// to the next. The result is empty when no answer came, which is why tests assert it before they
// read it.
httplib::Result Get(std::uint16_t port, const std::string& path,
                    const httplib::Headers& headers = {}) {
  httplib::Client client("127.0.0.1", port);
  client.set_read_timeout(30, 0);
  return client.Get(path.c_str(), headers);
}

// The text in `extra` must be whole header lines, each with its own CRLF, because it stands right
// before the Connection line. A body is appended by the caller, after the blank line that ends the
// result.
std::string Request(const std::string& method, const std::string& target,
                    const std::string& extra = "") {
  return method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extra +
         "Connection: close\r\n\r\n";
}

TEST_F(WebServerTest, PagesAndFilesWithTheirTypes) {
  RunningServer server(source_);
  ASSERT_TRUE(server.Ok());
  struct Expected {
    const char* path;
    const char* type;
    const char* holds;
  };
  // Each row is a path, its exact Content-Type and a piece of text the body must hold. The same
  // logger is asked for with its serial in upper and in lower case, and both must give the page.
  const Expected pages[] = {
      {"/", "text/html; charset=utf-8", "href=\"/missions/6\""},
      {"/missions", "text/html; charset=utf-8", "href=\"/missions/1\""},
      {"/missions/4", "text/html; charset=utf-8", "/missions/4/report.pdf"},
      {"/loggers/27000000D4E5F602", "text/html; charset=utf-8", "<svg"},
      {"/loggers/27000000d4e5f602", "text/html; charset=utf-8", "<svg"},
      {"/missions/4/report.txt", "text/plain; charset=utf-8", "Mission report 4"},
      {"/missions/4/report.pdf", "application/pdf", "%PDF-1.5"},
      {"/missions/4/report.json", "application/json", "{\"mission\": 4}"},
      {"/missions/4/chart.svg", "image/svg+xml", CHART_MARK},
      {"/style.css", "text/css; charset=utf-8", "@media print"},
  };
  for (const Expected& page : pages) {
    auto answer = Get(server.Port(), page.path);
    ASSERT_TRUE(answer) << page.path;
    EXPECT_EQ(answer->status, 200) << page.path;
    EXPECT_EQ(answer->get_header_value("Content-Type"), page.type) << page.path;
    EXPECT_NE(answer->body.find(page.holds), std::string::npos) << page.path;
    EXPECT_EQ(answer->get_header_value("X-Content-Type-Options"), "nosniff") << page.path;
    // get_header_value reads a single value, so the count is checked first: the policy examined
    // next is then the only one sent.
    EXPECT_EQ(answer->get_header_value_count("Content-Security-Policy"), 1u) << page.path;
    EXPECT_NE(answer->get_header_value("Content-Security-Policy").find("default-src 'none'"),
              std::string::npos)
        << page.path;
  }
  auto pdf = Get(server.Port(), "/missions/4/report.pdf");
  ASSERT_TRUE(pdf);
  // The download name is made of the logger's serial and the mission number, not of the last part
  // of the URL.
  EXPECT_EQ(pdf->get_header_value("Content-Disposition"),
            "inline; filename*=UTF-8''27000000D4E5F602_4.pdf");
}

TEST_F(WebServerTest, PagesForbidScripts) {
  RunningServer server(source_);
  ASSERT_TRUE(server.Ok());
  // The unknown path is in the list because an error page must carry the same policy as the real
  // ones.
  for (const char* path : {"/missions", "/missions/3", "/loggers/27000000A1B2C301", "/nowhere"}) {
    auto answer = Get(server.Port(), path);
    ASSERT_TRUE(answer) << path;
    const std::string policy = answer->get_header_value("Content-Security-Policy");
    EXPECT_NE(policy.find("default-src 'none'"), std::string::npos) << path;
    // With no script-src, a browser falls back to default-src, which is 'none' here. A script-src
    // added later would override that fallback, so its absence is part of the rule.
    EXPECT_EQ(policy.find("script-src"), std::string::npos) << path;
    EXPECT_EQ(policy.find("unsafe"), std::string::npos) << path;
    EXPECT_EQ(answer->body.find("<script"), std::string::npos) << path;
  }
  auto hostile = Get(server.Port(), "/missions/3");
  ASSERT_TRUE(hostile);
  // The loop has shown that this page holds no raw script tag; this shows that the file name is
  // there all the same, in escaped form, and was not simply left out.
  EXPECT_NE(hostile->body.find("&lt;script&gt;alert(1)&lt;/script&gt;.txt"), std::string::npos);
}

TEST_F(WebServerTest, HeadAnswersWithoutBody) {
  RunningServer server(source_);
  ASSERT_TRUE(server.Ok());
  // The raw answer is searched because a client library does not look for a body after HEAD, and
  // stray bytes would go unseen.
  const std::string answer = RawExchange(server.Port(), Request("HEAD", "/missions/4/report.pdf"));
  EXPECT_EQ(RawStatus(answer), 200);
  EXPECT_NE(answer.find("Content-Type: application/pdf"), std::string::npos);
  EXPECT_EQ(answer.find("%PDF"), std::string::npos);
}

TEST_F(WebServerTest, OnlyGetAndHead) {
  RunningServer server(source_);
  ASSERT_TRUE(server.Ok());
  // The target is a page that exists for GET, so the word "Mission" in an answer would mean the
  // page was sent despite the refusal. The four bytes of "data" match the Content-Length, which
  // makes each request complete.
  for (const char* method : {"POST", "PUT", "DELETE", "PATCH", "OPTIONS", "TRACE", "CONNECT"}) {
    const std::string answer = RawExchange(
        server.Port(), Request(method, "/missions/4", "Content-Length: 4\r\n") + "data");
    EXPECT_EQ(RawStatus(answer), 405) << method;
    EXPECT_NE(answer.find("Allow: GET, HEAD"), std::string::npos) << method;
    EXPECT_EQ(answer.find("Mission"), std::string::npos) << method;
  }
  // A method the library does not know is no request at all.
  EXPECT_EQ(RawStatus(RawExchange(server.Port(), Request("BREW", "/missions"))), 400);
}

TEST_F(WebServerTest, NoPathReachesTheFileSystem) {
  RunningServer server(source_);
  ASSERT_TRUE(server.Ok());
  // The targets mix plain dot segments, percent-encoded dots and slashes, an encoded NUL, names as
  // the archive's files bear them, and an unknown extension. They go out as raw request lines so
  // that no client tidies the path first.
  const char* targets[] = {
      "/../../../../etc/passwd",
      "/missions/../../etc/passwd",
      "/missions/4/../../../etc/passwd",
      "/missions/4/..%2F..%2F..%2Fetc%2Fpasswd",
      "/missions%2F4%2Freport.txt%2F..%2F..%2Fetc%2Fpasswd",
      "/%2e%2e/%2e%2e/etc/passwd",
      "/style.css/../../etc/passwd",
      "/loggers/..%2F..%2Fetc%2Fpasswd",
      "/loggers/27000000A1B2C301/../../etc/passwd",
      "/missions/4/report.txt%00.pdf",
      "/27000000A1B2C301/27000000A1B2C301_1.txt",
      "/missions/4/27000000D4E5F602_4.pdf",
      "/etc/passwd",
      "/missions/4/report.exe",
  };
  for (const char* target : targets) {
    const std::string answer = RawExchange(server.Port(), Request("GET", target));
    const int status = RawStatus(answer);
    // Both statuses will do, as a target may be refused as malformed or simply match nothing. The
    // two searches that follow look for the usual start of a passwd file and for the text of a
    // sample report.
    EXPECT_TRUE(status == 404 || status == 400) << target << ": " << status;
    EXPECT_EQ(answer.find("root:"), std::string::npos) << target;
    EXPECT_EQ(answer.find("Mission report"), std::string::npos) << target;
  }
  // This path has the right form and only the mission is unknown, so here 404 alone is accepted.
  EXPECT_EQ(RawStatus(RawExchange(server.Port(), Request("GET", "/missions/999/report.txt"))), 404);
}

TEST_F(WebServerTest, AFileThatNoLongerMatchesItsRecordIsNotServed) {
  MemoryMission changed = SampleMission(7, CLEAN_SERIAL, "2024-07-01T08:00", 1, 2, 0);
  // The bytes are replaced after SampleMission has built the mission, so its record still
  // describes the earlier ones. The server must notice this when the file is asked for, answer 409
  // without the bytes, and log it.
  changed.fileBytes[SERVED_PDF] = "%PDF-1.5\n% altered after archiving\n";
  source_.Add(changed);
  RunningServer server(source_);
  ASSERT_TRUE(server.Ok());
  auto answer = Get(server.Port(), "/missions/7/report.pdf");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 409);
  EXPECT_EQ(answer->body.find("altered"), std::string::npos);
  EXPECT_NE(server.Log().find("no longer matches"), std::string::npos);
}

TEST_F(WebServerTest, ErrorsSayWhatAndShowNothingElse) {
  RunningServer server(source_);
  ASSERT_TRUE(server.Ok());
  EXPECT_EQ(Get(server.Port(), "/missions/999")->status, 404);
  EXPECT_EQ(Get(server.Port(), "/loggers/27000000000000FF")->status, 404);
  EXPECT_EQ(Get(server.Port(), "/loggers/notaserial")->status, 404);
  auto bad = Get(server.Port(), "/missions?since=last-week");
  EXPECT_EQ(bad->status, 400);
  EXPECT_NE(bad->body.find("YYYY-MM-DD"), std::string::npos);
  // From here on the source fails, so the checks that need a working archive have to come before
  // this line.
  source_.FailEveryCall("database disk image is malformed");
  auto failed = Get(server.Port(), "/missions");
  EXPECT_EQ(failed->status, 500);
  EXPECT_EQ(failed->body.find("malformed"), std::string::npos);  // the log has it, not the page
  EXPECT_NE(server.Log().find("malformed"), std::string::npos);
}

TEST_F(WebServerTest, LoopbackAnswersOnlyItsOwnNames) {
  RunningServer server(source_);
  ASSERT_TRUE(server.Ok());
  // The connection goes to loopback but the Host header names another site, as happens when a
  // foreign name is made to resolve to 127.0.0.1. The server must refuse by the name, and the
  // answer must hold no serial.
  const std::string rebound =
      "GET /missions HTTP/1.1\r\nHost: attacker.example:8080\r\nConnection: close\r\n\r\n";
  const std::string answer = RawExchange(server.Port(), rebound);
  EXPECT_EQ(RawStatus(answer), 403);
  EXPECT_EQ(answer.find("27000000"), std::string::npos);
  // The port in this Host header is fixed text, not server.Port(), and the request must still be
  // answered: the name decides.
  EXPECT_EQ(Get(server.Port(), "/missions", {{"Host", "localhost:8080"}})->status, 200);
}

TEST_F(WebServerTest, KeysetPagesCoverEveryFilteredMissionOnce) {
  MemorySource large("large");
  FillLargeArchive(large, 450);
  RunningServer server(large);
  ASSERT_TRUE(server.Ok());
  std::set<std::int64_t> seen;
  std::string path = "/missions?serial=27000000A1B2C301";  // ids 3, 6, ... 450: 150 missions
  std::int32_t pages = 0;
  // The limit of ten pages ends the test if a "before" link ever leads back to a page already
  // seen.
  while (!path.empty() && pages < 10) {
    auto answer = Get(server.Port(), path);
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->status, 200) << path;
    const std::string& body = answer->body;
    // Each row's first cell links the mission under its number.
    for (std::size_t at = body.find("<td><a href=\"/missions/"); at != std::string::npos;
         at = body.find("<td><a href=\"/missions/", at + 1)) {
      // 23 is the length of the searched text, so the id runs from there to the closing quote of
      // the link.
      const std::string id = body.substr(at + 23, body.find('"', at + 23) - at - 23);
      // Only a link whose text is its own number counts. For id 450 the five characters after it
      // must be the quote, the bracket and 450 again; other links to a mission are passed over.
      if (body.compare(at + 23 + id.size(), id.size() + 2, "\">" + id) != 0) continue;
      EXPECT_EQ(std::stoll(id) % 3, 0);
      EXPECT_TRUE(seen.insert(std::stoll(id)).second) << id << " shown twice";
    }
    // The page writes the ampersand as an HTML entity, while the request built below needs the
    // plain character. The searched text is 51 characters long, so the number starts at next + 51,
    // and stoll stops at the quote after it.
    const std::size_t next = body.find("href=\"/missions?serial=27000000A1B2C301&amp;before=");
    path = next == std::string::npos ? ""
                                     : "/missions?serial=27000000A1B2C301&before=" +
                                           std::to_string(std::stoll(body.substr(next + 51)));
    ++pages;
  }
  // 150 missions on two pages means that a page holds at least 75 and fewer than 150 rows; a page
  // size outside that range changes this number.
  EXPECT_EQ(pages, 2);
  EXPECT_EQ(seen.size(), 150u);
}

class GuardedServerTest : public WebServerTest {};

TEST_F(GuardedServerTest, EveryRequestNeedsTheToken) {
  // Port 0 lets the system choose a free port. The address is loopback, so this also shows that a
  // given token is demanded there too.
  RunningServer server(source_, "127.0.0.1:0", TOKEN);
  ASSERT_TRUE(server.Ok());
  // The unknown path and the style sheet must also give 401: without the token an answer does not
  // tell which paths exist.
  for (const char* path :
       {"/", "/missions", "/missions/4", "/missions/4/report.pdf", "/missions/4/chart.svg",
        "/loggers/27000000D4E5F602", "/style.css", "/nowhere"}) {
    auto answer = Get(server.Port(), path);
    ASSERT_TRUE(answer) << path;
    EXPECT_EQ(answer->status, 401) << path;
    EXPECT_EQ(answer->body.find("27000000"), std::string::npos) << path;
    EXPECT_EQ(answer->body.find("Mission"), std::string::npos) << path;
    EXPECT_EQ(answer->get_header_value("X-Content-Type-Options"), "nosniff") << path;
  }
  EXPECT_EQ(
      Get(server.Port(), "/missions", {{"Authorization", "Bearer wrong-0123456789abc"}})->status,
      401);
  EXPECT_EQ(Get(server.Port(), "/missions", {{"Cookie", "vandesk_session=guess"}})->status, 401);
  EXPECT_EQ(
      Get(server.Port(), "/missions", {{"Authorization", std::string("Bearer ") + TOKEN}})->status,
      200);
  // Without the token a write is refused as unknown, not as a write.
  EXPECT_EQ(RawStatus(RawExchange(server.Port(), Request("POST", "/missions"))), 401);
}

TEST_F(GuardedServerTest, SignInLinkWorksOnceAndSetsTheSessionCookie) {
  RunningServer server(source_, "127.0.0.1:0", TOKEN);
  ASSERT_TRUE(server.Ok());
  const std::string link = "/login?code=" + server.Gate().SignInCode();
  // The client does not follow redirects unless told to, so the 303 and its cookie can be read
  // here.
  auto signedIn = Get(server.Port(), link);
  ASSERT_TRUE(signedIn);
  EXPECT_EQ(signedIn->status, 303);
  const std::string cookie = signedIn->get_header_value("Set-Cookie");
  EXPECT_NE(cookie.find("HttpOnly"), std::string::npos);
  EXPECT_NE(cookie.find("SameSite=Strict"), std::string::npos);
  EXPECT_EQ(cookie.find(TOKEN), std::string::npos);  // the cookie is no copy of the token
  // The part of Set-Cookie before the first semicolon is the name=value pair, which is what a
  // browser sends back; the attributes stay behind.
  const std::string pair = cookie.substr(0, cookie.find(';'));
  EXPECT_EQ(Get(server.Port(), "/missions/4", {{"Cookie", pair}})->status, 200);
  // The code was spent by the first request, so the same link is refused now. An empty code must
  // not pass for a spent one either.
  EXPECT_EQ(Get(server.Port(), link)->status, 401);
  EXPECT_EQ(Get(server.Port(), "/login?code=")->status, 401);
}

}  // namespace
