// The authority's URL: the forms the desk asks, and every other refused in one line that never
// repeats what may be a password.
#include "vandesk/anchor/authority_url.h"

#include <gtest/gtest.h>

namespace {

TEST(AuthorityUrl, TheFormsTheDeskAsksAreTakenApart) {
  struct Case {
    const char* text;
    bool https;
    const char* host;
    int port;
    const char* path;
  };
  const Case cases[] = {
      {"http://127.0.0.1:8318/tsa", false, "127.0.0.1", 8318, "/tsa"},
      {"http://tsa.example", false, "tsa.example", 80, "/"},
      {"https://tsa.example/", true, "tsa.example", 443, "/"},
      {"https://tsa.example:8443/a/b?c=d", true, "tsa.example", 8443, "/a/b?c=d"},
      {"http://tsa.example?c=d", false, "tsa.example", 80, "/?c=d"},
      {"http://[::1]:318/", false, "::1", 318, "/"},
      {"http://[::1]", false, "::1", 80, "/"},
  };
  for (const Case& c : cases) {
    AuthorityUrl url;
    std::string why;
    ASSERT_EQ(ParseAuthorityUrl(c.text, url, why), ANCHOR_OK) << c.text << ": " << why;
    EXPECT_EQ(url.https, c.https) << c.text;
    EXPECT_EQ(url.host, c.host) << c.text;
    EXPECT_EQ(url.port, c.port) << c.text;
    EXPECT_EQ(url.path, c.path) << c.text;
  }
}

TEST(AuthorityUrl, EveryOtherFormIsRefusedInOneLine) {
  const char* texts[] = {
      "",
      "tsa.example",
      "ftp://tsa.example/",
      "HTTP://tsa.example/",
      "http://",
      "http:///tsa",
      "http://:318/",
      "http://tsa.example:/",
      "http://tsa.example:0/",
      "http://tsa.example:65536/",
      "http://tsa.example:31a/",
      "http://[::1/",
      "http://[::1]x/",
      "http://tsa.example/a b",
      "http://tsa.example/\r\nHost: other",
      "http://tsa.example/#part",
  };
  for (const char* text : texts) {
    AuthorityUrl url;
    std::string why;
    EXPECT_EQ(ParseAuthorityUrl(text, url, why), ANCHOR_BAD_URL) << text;
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(why.find('\n'), std::string::npos) << why;
  }
}

TEST(AuthorityUrl, AUrlWithAPasswordIsRefusedWithoutRepeatingIt) {
  AuthorityUrl url;
  std::string why;
  EXPECT_EQ(ParseAuthorityUrl("https://desk:s3cret-word@tsa.example/", url, why), ANCHOR_BAD_URL);
  EXPECT_EQ(why.find("s3cret-word"), std::string::npos) << why;
  EXPECT_NE(why.find("user name or password"), std::string::npos) << why;
}

}  // namespace
