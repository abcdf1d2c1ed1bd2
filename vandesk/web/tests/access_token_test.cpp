// The token guarding a server beyond loopback: its file, its comparison, where a request
// carries it, and the sign-in code that works once.
#include "vandesk/web/access_token.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "tests/support/temp_dir.h"

namespace {

// Checks how the token is read from a file, compared, and found in a request, then the gate that
// decides on it. The file and comparison tests need no gate; the last test takes one gate through
// bearer, cookie and sign-in code in turn. This token has 23 characters, above the minimum of 16
// that the file test expects.
constexpr const char* TOKEN = "c0ffee-0123456789abcdef";

std::string WriteFile(const testsupport::TempDir& dir, const std::string& name,
                      const std::string& text, mode_t mode) {
  const std::string path = dir.Join(name);
  std::ofstream(path) << text;
  // Sets the exact mode whatever the umask took away when the file was created.
  chmod(path.c_str(), mode);
  return path;
}

TEST(TokenFile, ReadsFirstLineAndRefusesWhatIsUnsafe) {
  testsupport::TempDir dir("token");
  ASSERT_TRUE(dir.ok());
  std::string token;
  std::string error;
  // The blanks around the token and the whole second line must be gone from the result.
  EXPECT_TRUE(ReadTokenFile(WriteFile(dir, "good", std::string("  ") + TOKEN + " \nsecond\n", 0600),
                            token, error))
      << error;
  EXPECT_EQ(token, TOKEN);

  struct Refused {
    std::string path;
    const char* says;
  };
  // The shared and world files hold a good token, so only their mode can be the reason: 0640 lets
  // the group read, 0604 everyone else.
  const Refused refused[] = {
      {dir.Join("missing"), "cannot be opened"},
      {WriteFile(dir, "shared", TOKEN, 0640), "chmod 600"},
      {WriteFile(dir, "world", TOKEN, 0604), "chmod 600"},
      {WriteFile(dir, "short", "abc123\n", 0600), "shorter than 16"},
      {WriteFile(dir, "empty", "", 0600), "shorter than 16"},
      {WriteFile(dir, "huge", std::string(5000, 'x'), 0600), "4 KiB"},
      {dir.path(), "is a directory"},
  };
  for (const Refused& each : refused) {
    // Cleared so that the message of the row before cannot satisfy the checks below.
    error.clear();
    EXPECT_FALSE(ReadTokenFile(each.path, token, error)) << each.path;
    EXPECT_NE(error.find(each.says), std::string::npos) << error;
    EXPECT_NE(error.find("--token-file"), std::string::npos) << error;
  }
}

TEST(Secrets, CompareWholeTextsOnly) {
  EXPECT_TRUE(SameSecret(TOKEN, TOKEN));
  // One character too many, the first one missing, one letter in the other case, and a bare
  // prefix: a near match must fail like any other.
  for (const std::string& other :
       {std::string(""), std::string(TOKEN) + "x", std::string(TOKEN).substr(1),
        std::string("C0ffee-0123456789abcdef"), std::string(TOKEN).substr(0, 8)}) {
    EXPECT_FALSE(SameSecret(other, TOKEN)) << other;
  }
  EXPECT_FALSE(SameSecret("", ""));  // an empty secret admits nobody
}

TEST(Secrets, RandomHexIsFreshEachTime) {
  const std::string one = RandomHex(16);
  // Two digits for each of the 16 bytes.
  EXPECT_EQ(one.size(), 32u);
  EXPECT_EQ(one.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(one, RandomHex(16));
}

TEST(RequestCredentials, CookieAndBearer) {
  EXPECT_EQ(CookieValue("a=1; vandesk_session=abc; b=2", SESSION_COOKIE), "abc");
  EXPECT_EQ(CookieValue("vandesk_session=abc", SESSION_COOKIE), "abc");
  // The name must match as a whole: one cookie has a letter before it, the other a letter after
  // it.
  EXPECT_EQ(CookieValue("xvandesk_session=abc; vandesk_sessionx=def", SESSION_COOKIE), "");
  EXPECT_EQ(CookieValue("", SESSION_COOKIE), "");
  EXPECT_EQ(BearerToken("Bearer abc"), "abc");
  EXPECT_EQ(BearerToken("Basic abc"), "");
  EXPECT_EQ(BearerToken("bearerabc"), "");
}

TEST(AccessGate, OpenGuardedAndOneTimeSignIn) {
  const AccessGate open;
  // A gate made without a token admits a request that carries no credentials.
  EXPECT_TRUE(open.Admits("", ""));

  AccessGate gate(TOKEN);
  ASSERT_TRUE(gate.Ok());
  EXPECT_FALSE(gate.Admits("", ""));
  EXPECT_TRUE(gate.Admits(std::string("Bearer ") + TOKEN, ""));
  EXPECT_FALSE(gate.Admits("Bearer wrong-token-of-enough-length", ""));
  // A wrong bearer is not rescued by a good cookie: the header says who the client claims to be.
  const std::string cookie = std::string(SESSION_COOKIE) + "=" + gate.Session();
  EXPECT_FALSE(gate.Admits("Bearer wrong", cookie));
  EXPECT_TRUE(gate.Admits("", cookie));
  // The cookie carries the gate's own session value; the token in its place is refused.
  EXPECT_FALSE(gate.Admits("", std::string(SESSION_COOKIE) + "=" + TOKEN));
  EXPECT_NE(gate.Session(), TOKEN);

  EXPECT_FALSE(gate.RedeemSignInCode("not-the-code"));
  EXPECT_TRUE(gate.RedeemSignInCode(gate.SignInCode()));
  EXPECT_FALSE(gate.RedeemSignInCode(gate.SignInCode()));
}

}  // namespace
