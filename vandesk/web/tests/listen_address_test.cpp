// --listen: what is loopback (served without a token), what is another address, what is refused.
#include "vandesk/web/listen_address.h"

#include <gtest/gtest.h>

namespace {

// Checks the listen address parser and the Host header check against tables of accepted and
// refused texts. In the first table each text goes through ParseListenAddress; a refusal must
// explain itself, and only an accepted text has its host and loopback flag compared. For a refused
// text the last two fields are therefore unused.
struct ListenCase {
  const char* text;
  bool parses;
  const char* host;
  bool loopback;
};

TEST(ListenAddress, LoopbackOtherAndRefused) {
  const ListenCase cases[] = {
      {"127.0.0.1:8080", true, "127.0.0.1", true},
      {"127.45.6.7:0", true, "127.45.6.7", true},
      {"127.255.255.254:65535", true, "127.255.255.254", true},
      {"localhost:8080", true, "127.0.0.1", true},
      {"[::1]:8080", true, "::1", true},
      {"0.0.0.0:8080", true, "0.0.0.0", false},
      {"192.168.1.20:80", true, "192.168.1.20", false},
      {"128.0.0.1:80", true, "128.0.0.1", false},
      {"[::]:8080", true, "::", false},
      {"[::ffff:127.0.0.1]:8080", true, "::ffff:127.0.0.1", false},
      {"127.1:8080", false, "", false},      // only dotted quads
      {"example.org:80", false, "", false},  // names are not looked up
      {"LOCALHOST.:80", false, "", false},
      {"127.0.0.1", false, "", false},  // the port is required
      {"127.0.0.1:65536", false, "", false},
      {"127.0.0.1:-1", false, "", false},
      {"127.0.0.1:", false, "", false},
      {"::1:8080", false, "", false},  // IPv6 needs its brackets
      {"[::1]8080", false, "", false},
      {"[127.0.0.1]:80", false, "", false},
      {"", false, "", false},
  };
  for (const ListenCase& each : cases) {
    ListenAddress address;
    std::string error;
    EXPECT_EQ(ParseListenAddress(each.text, address, error), each.parses) << each.text;
    if (!each.parses) {
      // The message must name the option at fault and stay on one line.
      EXPECT_NE(error.find("--listen"), std::string::npos) << each.text;
      EXPECT_EQ(error.find('\n'), std::string::npos) << each.text;
      // After a refusal the contents of `address` are not part of what is tested.
      continue;
    }
    EXPECT_EQ(address.host, each.host) << each.text;
    EXPECT_EQ(address.loopback, each.loopback) << each.text;
  }
}

TEST(ListenAddress, AuthorityAsUrlsWriteIt) {
  ListenAddress address;
  std::string error;
  ASSERT_TRUE(ParseListenAddress("[::1]:8080", address, error));
  // The host is kept without brackets, as the table above shows, so Authority() has to put them
  // back around an IPv6 address.
  EXPECT_EQ(address.Authority(), "[::1]:8080");
  ASSERT_TRUE(ParseListenAddress("localhost:0", address, error));
  EXPECT_EQ(address.Authority(), "127.0.0.1:0");
}

TEST(ListenAddress, HostHeaderOfLoopback) {
  for (const char* host : {"127.0.0.1:8080", "127.0.0.1", "localhost:8080", "localhost",
                           "[::1]:8080", "[::1]", "127.9.9.9:1"}) {
    // The port is optional here, unlike in --listen, and all of 127.x.x.x counts, not just
    // 127.0.0.1.
    EXPECT_TRUE(IsLoopbackHost(host)) << host;
  }
  // A rebinding attack's page asks with its own name; and nothing malformed passes.
  for (const char* host :
       {"attacker.example:8080", "attacker.example", "localhost.evil:80", "192.168.1.2:8080",
        "[::2]:80", "127.0.0.1:80x", "[::1", "", "127.0.0.1.evil"}) {
    // Two of these begin with a loopback name or address and go on with .evil, so comparing only
    // the start of the text would wrongly let them through.
    EXPECT_FALSE(IsLoopbackHost(host)) << host;
  }
}

}  // namespace
