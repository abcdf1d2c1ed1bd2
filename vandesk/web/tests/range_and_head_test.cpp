// What a client asking for part of a resource, or for its headers only, or with an address too
// long to take, is answered: byte ranges of archived files with 206 and Content-Range, the
// whole body with 200 everywhere else, the same headers for HEAD as for GET, and 414.
#include <gtest/gtest.h>

#include <string>

#include "vandesk/web/tests/running_server.h"
#include "vandesk/web/tests/sample_archive.h"

namespace {

// Raw request text goes to a server started for each test, and the raw answer is taken apart by
// hand, so the checks see the exact headers and body sent back. Request's extra argument holds
// whole header lines, each with its own CRLF, because the Connection line follows directly.
// HeadersOf, BodyOf and HeaderValue then pick the parts out of the answer. Expected bodies are not
// written down: ranged and HEAD answers are compared with what a plain GET of the same path
// returns.
std::string Request(const std::string& method, const std::string& target,
                    const std::string& extra = "") {
  return method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extra +
         "Connection: close\r\n\r\n";
}

// The headers of a raw answer, without its status line and the Date header (which may differ
// between two answers).
std::string HeadersOf(const std::string& answer) {
  const std::size_t end = answer.find("\r\n\r\n");
  std::string headers;
  std::size_t line = answer.find("\r\n") + 2;
  // The last header's line end is also the first half of the blank line, so there next equals end,
  // line becomes end + 2 and the loop stops before the body.
  while (line < end) {
    const std::size_t next = answer.find("\r\n", line);
    const std::string text = answer.substr(line, next - line);
    if (text.rfind("Date:", 0) != 0) headers += text + "\n";
    line = next + 2;
  }
  return headers;
}

std::string BodyOf(const std::string& answer) {
  const std::size_t end = answer.find("\r\n\r\n");
  return end == std::string::npos ? "" : answer.substr(end + 4);
}

std::string HeaderValue(const std::string& answer, const std::string& name) {
  // The line break in front keeps "Range" from matching inside "Content-Range". The name must be
  // spelled as the server writes it, and an absent header gives an empty string.
  const std::size_t at = answer.find("\r\n" + name + ": ");
  if (at == std::string::npos) return "";
  const std::size_t from = at + name.size() + 4;
  return answer.substr(from, answer.find("\r\n", from) - from);
}

class RangeAndHeadTest : public ::testing::Test {
 protected:
  void SetUp() override { FillSampleArchive(source_); }
  MemorySource source_{"sample"};
};

TEST_F(RangeAndHeadTest, ArchivedFilesAnswerByteRanges) {
  RunningServer server(source_);
  ASSERT_TRUE(server.Ok());
  const std::string whole =
      BodyOf(RawExchange(server.Port(), Request("GET", "/missions/4/report.pdf")));
  // The ranges below need at least bytes 0 to 9 and something after byte 5.
  ASSERT_GE(whole.size(), 20u);
  const std::string size = std::to_string(whole.size());
  struct Case {
    const char* range;
    std::size_t first;
    std::size_t length;
  };
  // Content-Range names the last byte inclusively, hence first + length - 1: on a 20-byte file
  // bytes=5- is 15 bytes and reads 5-19/20. An end past the file is cut to its last byte, and
  // bytes=-4 asks for the last four.
  const Case cases[] = {
      {"bytes=0-9", 0, 10},
      {"bytes=5-", 5, whole.size() - 5},
      {"bytes=-4", whole.size() - 4, 4},
      {"bytes=3-99999999", 3, whole.size() - 3},
  };
  for (const Case& each : cases) {
    const std::string answer = RawExchange(
        server.Port(),
        Request("GET", "/missions/4/report.pdf", "Range: " + std::string(each.range) + "\r\n"));
    EXPECT_EQ(RawStatus(answer), 206) << each.range;
    EXPECT_EQ(HeaderValue(answer, "Content-Range"),
              "bytes " + std::to_string(each.first) + "-" +
                  std::to_string(each.first + each.length - 1) + "/" + size)
        << each.range;
    EXPECT_EQ(BodyOf(answer), whole.substr(each.first, each.length)) << each.range;
  }
  // Offsets start at 0, so a range starting at size starts just past the last byte and has nothing
  // to give.
  const std::string beyond = RawExchange(
      server.Port(), Request("GET", "/missions/4/report.pdf", "Range: bytes=" + size + "-\r\n"));
  EXPECT_EQ(RawStatus(beyond), 416);
  EXPECT_EQ(HeaderValue(beyond, "Content-Range"), "bytes */" + size);
  // The header's name in any case; ranges this server does not take give the whole file.
  const std::string lower =
      RawExchange(server.Port(), Request("GET", "/missions/4/report.pdf", "range: bytes=0-9\r\n"));
  EXPECT_EQ(RawStatus(lower), 206);
  EXPECT_EQ(BodyOf(lower), whole.substr(0, 10));
  // Not a number, an end before the start, another unit, and two ranges at once: these are
  // ignored, not refused.
  for (const char* range : {"bytes=abc", "bytes=5-3", "items=0-9", "bytes=0-1,4-5"}) {
    const std::string answer = RawExchange(
        server.Port(),
        Request("GET", "/missions/4/report.pdf", "Range: " + std::string(range) + "\r\n"));
    EXPECT_EQ(RawStatus(answer), 200) << range;
    EXPECT_EQ(BodyOf(answer), whole) << range;
  }
  const std::string plain = RawExchange(server.Port(), Request("GET", "/missions/4/report.pdf"));
  EXPECT_EQ(HeaderValue(plain, "Accept-Ranges"), "bytes");
}

TEST_F(RangeAndHeadTest, PagesIgnoreRangesAndSendTheWholeBody) {
  RunningServer server(source_);
  ASSERT_TRUE(server.Ok());
  // The expected status is that of the same path without a Range header, so a start far past the
  // end must not bring a 416 here.
  for (const char* path : {"/missions", "/missions/4", "/missions/4/chart.svg", "/style.css",
                           "/loggers/27000000D4E5F602", "/nowhere"}) {
    const std::string whole = RawExchange(server.Port(), Request("GET", path));
    for (const char* range : {"bytes=0-9", "bytes=0-0,5-9", "bytes=99999999-", "bytes=abc"}) {
      const std::string answer =
          RawExchange(server.Port(), Request("GET", path, "Range: " + std::string(range) + "\r\n"));
      EXPECT_EQ(RawStatus(answer), RawStatus(whole)) << path << " " << range;
      EXPECT_EQ(HeaderValue(answer, "Content-Range"), "") << path << " " << range;
      EXPECT_EQ(BodyOf(answer).size(), BodyOf(whole).size()) << path << " " << range;
    }
  }
}

TEST_F(RangeAndHeadTest, HeadCarriesTheHeadersOfGet) {
  RunningServer server(source_);
  ASSERT_TRUE(server.Ok());
  for (const char* path :
       {"/missions", "/missions/4", "/missions/4/report.pdf", "/missions/4/report.txt",
        "/missions/4/chart.svg", "/style.css", "/missions/999", "/nowhere"}) {
    // With the Range header the PDF's GET is a 206, so its HEAD has to repeat the 206 and the same
    // Content-Range, still without a body.
    for (const char* extra : {"", "Range: bytes=0-9\r\n"}) {
      const std::string get = RawExchange(server.Port(), Request("GET", path, extra));
      const std::string head = RawExchange(server.Port(), Request("HEAD", path, extra));
      EXPECT_EQ(RawStatus(head), RawStatus(get)) << path << " " << extra;
      EXPECT_EQ(HeadersOf(head), HeadersOf(get)) << path << " " << extra;
      EXPECT_EQ(BodyOf(head), "") << path << " " << extra;
    }
  }
}

TEST_F(RangeAndHeadTest, OverlongRequestLineIsAnswered414) {
  RunningServer server(source_);
  ASSERT_TRUE(server.Ok());
  // The rest of the request line adds 30 characters, so the shortest case is a line of 9030. Even
  // the longest must get a readable 414, not just a dropped connection.
  for (const std::size_t length :
       {std::size_t{9000}, std::size_t{17 * 1024}, std::size_t{64 * 1024}}) {
    const std::string answer =
        RawExchange(server.Port(), Request("GET", "/missions?serial=" + std::string(length, 'A')));
    EXPECT_EQ(RawStatus(answer), 414) << length;
  }
}

}  // namespace
