// Tokens asked of the tests' own authority and checked, fresh and kept: a good one given back
// and checked again, and every way a token or an authority can fail, each one line with nothing
// given back.
#include "vandesk/anchor/time_stamp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>

#include "vandesk/anchor/tests/test_authority.h"

namespace {

constexpr const char* DIGEST = "3a7bd3e2360a3d29eea436fcfb7e44c735d117c42d1c1835420b6b9942dd4f1b";
constexpr const char* OTHER_DIGEST =
    "0000d3e2360a3d29eea436fcfb7e44c735d117c42d1c1835420b6b9942dd4f1b";
// Short enough for the slow authorities to cost the tests little.
constexpr auto SHORT_BOUND = std::chrono::milliseconds(400);

// The keys of the authority the desk trusts, and of an insider's own authority; made once.
const AuthorityKeys& Trusted() {
  static const AuthorityKeys KEYS = MakeAuthorityKeys("Trusted");
  return KEYS;
}

const AuthorityKeys& Insider() {
  static const AuthorityKeys KEYS = MakeAuthorityKeys("Insider");
  return KEYS;
}

TimeStampAsk AskOf(const std::string& url, const std::string& caFile) {
  TimeStampAsk ask;
  ask.url = url;
  ask.digest = DIGEST;
  ask.caFile = caFile;
  ask.bound = SHORT_BOUND;
  return ask;
}

// A fault is one line and nothing is given back.
void ExpectNothingGiven(const TimeStampToken& token, const std::string& why) {
  EXPECT_FALSE(why.empty());
  EXPECT_EQ(why.find('\n'), std::string::npos) << why;
  EXPECT_TRUE(token.der.empty());
  EXPECT_EQ(token.time, 0);
  EXPECT_TRUE(token.serial.empty());
  EXPECT_TRUE(token.authority.empty());
}

// A good token from the trusted authority, as the desk would keep it.
TimeStampToken GoodToken() {
  TestAuthority authority(Trusted(), AUTHORITY_GOOD);
  TimeStampToken token;
  std::string why;
  EXPECT_EQ(RequestTimeStamp(AskOf(authority.Url(), Trusted().caFile), token, why), ANCHOR_OK)
      << why;
  return token;
}

TEST(TimeStamp, AGoodTokenIsGivenBackWithItsFactsAndChecksWhenKept) {
  const int64_t before = static_cast<int64_t>(std::time(nullptr));
  const TimeStampToken token = GoodToken();
  const int64_t after = static_cast<int64_t>(std::time(nullptr));
  ASSERT_FALSE(token.der.empty());
  EXPECT_GE(token.time, before - 1);
  EXPECT_LE(token.time, after + 1);
  EXPECT_FALSE(token.serial.empty());
  EXPECT_EQ(token.authority, "CN=Trusted time-stamping authority");

  TimeStampToken kept;
  std::string why;
  ASSERT_EQ(CheckKeptTimeStamp(token.der, DIGEST, Trusted().caFile, kept, why), ANCHOR_OK) << why;
  EXPECT_EQ(kept.der, token.der);
  EXPECT_EQ(kept.time, token.time);
  EXPECT_EQ(kept.serial, token.serial);
  EXPECT_EQ(kept.authority, token.authority);
}

// A kept token checked again after an insider's moves.
TEST(TimeStamp, AKeptTokenIsRefusedWhenAnythingAboutItChanged) {
  const TimeStampToken good = GoodToken();
  ASSERT_FALSE(good.der.empty());
  struct Case {
    const char* what;
    std::string der;
    const char* digest;
    std::string caFile;
    AnchorResult expected;
  };
  const Case cases[] = {
      {"checked against an insider's own CA", good.der, DIGEST, Insider().caFile, ANCHOR_UNTRUSTED},
      {"checked against another digest", good.der, OTHER_DIGEST, Trusted().caFile,
       ANCHOR_OTHER_DIGEST},
      {"its signature broken", WithBrokenSignature(good.der), DIGEST, Trusted().caFile,
       ANCHOR_BAD_SIGNATURE},
      {"cut short", good.der.substr(0, good.der.size() - 1), DIGEST, Trusted().caFile,
       ANCHOR_NOT_TIME_STAMP},
      {"a byte more", good.der + '\0', DIGEST, Trusted().caFile, ANCHOR_NOT_TIME_STAMP},
      {"no token at all", "garbage", DIGEST, Trusted().caFile, ANCHOR_NOT_TIME_STAMP},
      {"the digest not hexadecimal", good.der, "3A7B", Trusted().caFile, ANCHOR_BAD_DIGEST},
  };
  for (const Case& c : cases) {
    TimeStampToken token;
    std::string why;
    EXPECT_EQ(CheckKeptTimeStamp(c.der, c.digest, c.caFile, token, why), c.expected) << c.what;
    ExpectNothingGiven(token, why);
  }
}

// An insider's authority, even one whose token carries its CA's certificate, is trusted only
// by its own CA file.
TEST(TimeStamp, ATokenOfAnInsidersAuthorityIsRefusedThoughItCarriesItsCa) {
  TestAuthority insider(Insider(), AUTHORITY_CARRYING_CA);
  TimeStampToken token;
  std::string why;
  EXPECT_EQ(RequestTimeStamp(AskOf(insider.Url(), Trusted().caFile), token, why), ANCHOR_UNTRUSTED);
  ExpectNothingGiven(token, why);
  EXPECT_NE(why.find("does not chain to the trust anchor"), std::string::npos) << why;

  TimeStampToken own;
  ASSERT_EQ(RequestTimeStamp(AskOf(insider.Url(), Insider().caFile), own, why), ANCHOR_OK) << why;
  TimeStampToken kept;
  EXPECT_EQ(CheckKeptTimeStamp(own.der, DIGEST, Trusted().caFile, kept, why), ANCHOR_UNTRUSTED);
  ExpectNothingGiven(kept, why);
}

// A kept token's chain is checked at the token's own time: one made while the authority's
// certificate was valid still checks once it has expired, one dated outside it never does, and
// a fresh one from an authority whose certificate has expired is refused.
TEST(TimeStamp, AKeptTokenIsCheckedAtItsOwnTime) {
  constexpr long HOUR = 3600;
  const AuthorityKeys expired = MakeAuthorityKeys("Expired", -3 * HOUR, -HOUR);
  struct Case {
    long clockShift;
    AnchorResult fresh;
    AnchorResult kept;
  };
  const Case cases[] = {
      {-2 * HOUR, ANCHOR_UNTRUSTED, ANCHOR_OK},         // within the certificate's life
      {-4 * HOUR, ANCHOR_UNTRUSTED, ANCHOR_UNTRUSTED},  // before it began
      {0, ANCHOR_UNTRUSTED, ANCHOR_UNTRUSTED},          // after it ended
  };
  for (const Case& c : cases) {
    TestAuthority authority(expired, AUTHORITY_GOOD, c.clockShift);
    TimeStampToken token;
    std::string why;
    EXPECT_EQ(RequestTimeStamp(AskOf(authority.Url(), expired.caFile), token, why), c.fresh)
        << c.clockShift << ": " << why;
    ExpectNothingGiven(token, why);
    // The token as an authority would have given it, checked as a kept one.
    TestAuthority unchecked(expired, AUTHORITY_GOOD, c.clockShift);
    const std::string der = unchecked.TokenFor(DIGEST);
    EXPECT_EQ(CheckKeptTimeStamp(der, DIGEST, expired.caFile, token, why), c.kept)
        << c.clockShift << ": " << why;
    if (c.kept == ANCHOR_OK) {
      EXPECT_LE(std::abs(token.time - (std::time(nullptr) - 2 * HOUR)), 5) << token.time;
    }
  }
}

TEST(TimeStamp, AnAuthorityThatAnswersWrongGivesOneLineAndNothing) {
  struct Case {
    AuthorityMode mode;
    AnchorResult expected;
  };
  const Case cases[] = {
      {AUTHORITY_OTHER_DIGEST, ANCHOR_OTHER_DIGEST},
      {AUTHORITY_BROKEN_SIGNATURE, ANCHOR_BAD_SIGNATURE},
      {AUTHORITY_REPLAYING, ANCHOR_BAD_NONCE},
      {AUTHORITY_REFUSING, ANCHOR_REFUSED},
      {AUTHORITY_GARBAGE_BODY, ANCHOR_NOT_TIME_STAMP},
      {AUTHORITY_HTML_PAGE, ANCHOR_NOT_TIME_STAMP},
      {AUTHORITY_NOT_FOUND, ANCHOR_NOT_TIME_STAMP},
      {AUTHORITY_NOT_HTTP, ANCHOR_NOT_TIME_STAMP},
      {AUTHORITY_SILENT, ANCHOR_TOO_SLOW},
      {AUTHORITY_TRICKLING, ANCHOR_TOO_SLOW},
  };
  for (const Case& c : cases) {
    TestAuthority authority(Trusted(), c.mode);
    TimeStampToken token;
    std::string why;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(RequestTimeStamp(AskOf(authority.Url(), Trusted().caFile), token, why), c.expected)
        << "mode " << c.mode << ": " << why;
    // The bound holds the whole exchange, however the authority stalls (generously measured:
    // only an exchange that ignored it would take this long).
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << c.mode;
    EXPECT_EQ(authority.Requests(), 1) << c.mode;
    ExpectNothingGiven(token, why);
  }
}

TEST(TimeStamp, TheRefusalAndTheBoundAreSaidInTheLine) {
  TestAuthority refusing(Trusted(), AUTHORITY_REFUSING);
  TimeStampToken token;
  std::string why;
  RequestTimeStamp(AskOf(refusing.Url(), Trusted().caFile), token, why);
  EXPECT_EQ(why, "the time-stamping authority refused the request (rejection: badAlg)");

  TestAuthority silent(Trusted(), AUTHORITY_SILENT);
  RequestTimeStamp(AskOf(silent.Url(), Trusted().caFile), token, why);
  EXPECT_NE(why.find("gave no answer within 400 ms"), std::string::npos) << why;
}

TEST(TimeStamp, AnUnreachableAuthorityOrOneWithoutTlsGivesOneLineAndNothing) {
  const ClosedPort closed;
  TimeStampToken token;
  std::string why;
  EXPECT_EQ(RequestTimeStamp(AskOf(closed.Url(), Trusted().caFile), token, why),
            ANCHOR_UNREACHABLE);
  ExpectNothingGiven(token, why);
  EXPECT_NE(why.find("could not be reached"), std::string::npos) << why;

  // An https:// URL of an authority that speaks plain HTTP: no TLS, no token.
  TestAuthority plain(Trusted(), AUTHORITY_GOOD);
  const std::string https = "https" + plain.Url().substr(4);
  EXPECT_EQ(RequestTimeStamp(AskOf(https, Trusted().caFile), token, why), ANCHOR_UNREACHABLE);
  ExpectNothingGiven(token, why);
  EXPECT_NE(why.find("over TLS"), std::string::npos) << why;
}

// What the caller gives wrong is refused before the authority is asked anything.
TEST(TimeStamp, ABadUrlDigestOrCaFileIsRefusedBeforeAsking) {
  TestAuthority authority(Trusted(), AUTHORITY_GOOD);
  testsupport::TempDir folder("anchor-ca-");
  const std::string empty = folder.Join("empty.pem");
  std::ofstream(empty) << "no certificate here\n";
  const std::string key = folder.Join("key.pem");
  std::ofstream(key) << "-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n";
  struct Case {
    std::string url;
    const char* digest;
    std::string caFile;
    AnchorResult expected;
  };
  const Case cases[] = {
      {"ftp" + authority.Url().substr(4), DIGEST, Trusted().caFile, ANCHOR_BAD_URL},
      {authority.Url(), "3A7BD3E2", Trusted().caFile, ANCHOR_BAD_DIGEST},
      {authority.Url(), DIGEST, folder.Join("missing.pem"), ANCHOR_BAD_CA_FILE},
      {authority.Url(), DIGEST, folder.path(), ANCHOR_BAD_CA_FILE},
      {authority.Url(), DIGEST, empty, ANCHOR_BAD_CA_FILE},
      {authority.Url(), DIGEST, key, ANCHOR_BAD_CA_FILE},
  };
  for (const Case& c : cases) {
    TimeStampAsk ask = AskOf(c.url, c.caFile);
    ask.digest = c.digest;
    TimeStampToken token;
    std::string why;
    EXPECT_EQ(RequestTimeStamp(ask, token, why), c.expected) << c.url << " " << c.caFile;
    ExpectNothingGiven(token, why);
  }
  EXPECT_EQ(authority.Requests(), 0);
}

}  // namespace
