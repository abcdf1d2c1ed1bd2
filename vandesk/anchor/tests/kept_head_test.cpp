// The head line: what it prints, that every head reads back to itself, and that any other text
// (however close) is refused.
#include "vandesk/anchor/kept_head.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* DIGEST = "3a7bd3e2360a3d29eea436fcfb7e44c735d117c42d1c1835420b6b9942dd4f1b";

TEST(KeptHead, ALineIsTheWordPositionTimeAndDigest) {
  const KeptHead head{17, 1799143200, DIGEST};
  EXPECT_EQ(FormatKeptHead(head),
            std::string("vandesk-head position=17 time=2027-01-05T10:00:00Z sha256=") + DIGEST);
}

TEST(KeptHead, EveryHeadReadsBackToItself) {
  const KeptHead heads[] = {
      {1, 0, DIGEST},                              // the first row, at the epoch
      {999999999999999999, 253402300799, DIGEST},  // the largest of each
      {4, 1835395200, std::string(64, 'f')},       // 2028-02-29, a leap day
      {123456, 1799193599, "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"},
  };
  for (const KeptHead& head : heads) {
    const std::string line = FormatKeptHead(head);
    KeptHead read;
    std::string why;
    ASSERT_EQ(ParseKeptHead(line, read, why), ANCHOR_OK) << line << ": " << why;
    EXPECT_EQ(read.position, head.position);
    EXPECT_EQ(read.time, head.time);
    EXPECT_EQ(read.digest, head.digest);
    EXPECT_EQ(FormatKeptHead(read), line);
  }
}

TEST(KeptHead, AnyOtherTextIsRefusedInOneLine) {
  const std::string good =
      std::string("vandesk-head position=17 time=2027-01-05T10:00:00Z sha256=") + DIGEST;
  const std::string text[] = {
      "",
      good + "\n",
      good + " ",
      " " + good,
      good.substr(0, good.size() - 1),
      good + "0",
      "vandesk-head  position=17 time=2027-01-05T10:00:00Z sha256=" + std::string(DIGEST),
      "vandesk-head position=017 time=2027-01-05T10:00:00Z sha256=" + std::string(DIGEST),
      "vandesk-head position=0 time=2027-01-05T10:00:00Z sha256=" + std::string(DIGEST),
      "vandesk-head position=-1 time=2027-01-05T10:00:00Z sha256=" + std::string(DIGEST),
      "vandesk-head position=+17 time=2027-01-05T10:00:00Z sha256=" + std::string(DIGEST),
      "vandesk-head position=1234567890123456789 time=2027-01-05T10:00:00Z sha256=" +
          std::string(DIGEST),
      "vandesk-head position=17 time=2027-02-30T10:00:00Z sha256=" + std::string(DIGEST),
      "vandesk-head position=17 time=2027-01-05T24:00:00Z sha256=" + std::string(DIGEST),
      "vandesk-head position=17 time=2027-01-05T10:00:60Z sha256=" + std::string(DIGEST),
      "vandesk-head position=17 time=1969-12-31T23:59:59Z sha256=" + std::string(DIGEST),
      "vandesk-head position=17 time=2027-01-05 10:00:00Z sha256=" + std::string(DIGEST),
      "vandesk-head position=17 time=2027-01-05T10:00:00+00:00 sha256=" + std::string(DIGEST),
      "vandesk-head position=17 time=2027-01-05T10:00:00Z sha256=3A7BD3E2360A3D29EEA436FCFB7E44C7"
      "35D117C42D1C1835420B6B9942DD4F1B",
      "vandesk-head position=17 time=2027-01-05T10:00:00Z sha1=" + std::string(DIGEST),
      "vandesk-head time=2027-01-05T10:00:00Z position=17 sha256=" + std::string(DIGEST),
      "vandesk-head position=17 sha256=" + std::string(DIGEST),
      "Vandesk-head position=17 time=2027-01-05T10:00:00Z sha256=" + std::string(DIGEST),
  };
  for (const std::string& line : text) {
    KeptHead head{5, 5, "x"};
    std::string why;
    EXPECT_EQ(ParseKeptHead(line, head, why), ANCHOR_BAD_HEAD) << line;
    EXPECT_EQ(why.find('\n'), std::string::npos);
    EXPECT_NE(why.find("not a head line"), std::string::npos) << why;
    EXPECT_EQ(head.position, 0) << line;
    EXPECT_TRUE(head.digest.empty()) << line;
  }
}

}  // namespace
