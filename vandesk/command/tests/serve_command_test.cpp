// serve's words: the archive and options in any order, loopback when nothing else is asked, and
// the refusals in the words of every other command.
#include "vandesk/command/serve_command.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Puts the command's own name at position 0, as in a real argv, and passes 1 so that reading
// starts at the word after it. `args` is a copy, so a caller's table row is left without the extra
// word.
bool Read(std::vector<const char*> args, ServeOptions& options, std::string& why) {
  args.insert(args.begin(), "serve");
  return ReadServeRequest(static_cast<int>(args.size()), const_cast<char**>(args.data()), 1,
                          options, why);
}

TEST(ServeCommand, ListensOnLoopbackUnlessTold) {
  ServeOptions options;
  std::string why;
  ASSERT_TRUE(Read({"/srv/archive"}, options, why)) << why;
  EXPECT_EQ(options.archive, "/srv/archive");
  EXPECT_TRUE(options.tokenFile.empty());
  // The default is parsed rather than compared as text, which pins the host and the loopback flag
  // but leaves the port open.
  ListenAddress address;
  ASSERT_TRUE(ParseListenAddress(options.listen, address, why));
  EXPECT_EQ(address.host, "127.0.0.1");
  EXPECT_TRUE(address.loopback);
}

TEST(ServeCommand, OptionsInEitherFormAndOrder) {
  ServeOptions options;
  std::string why;
  ASSERT_TRUE(Read({"--listen=[::1]:9000", "archive", "--token-file", "t"}, options, why)) << why;
  EXPECT_EQ(options.listen, "[::1]:9000");
  EXPECT_EQ(options.archive, "archive");
  EXPECT_EQ(options.tokenFile, "t");
  // `options` still holds the first call's values here, so the checks below look only at fields
  // this second line of words sets itself.
  ASSERT_TRUE(Read({"a", "--tls-cert=c.pem", "--tls-key", "k.pem", "--session-idle", "5",
                    "--behind-proxy=https://desk.example.org"},
                   options, why))
      << why;
  EXPECT_EQ(options.tlsCertificate, "c.pem");
  EXPECT_EQ(options.tlsKey, "k.pem");
  EXPECT_EQ(options.sessionIdle, "5");
  EXPECT_EQ(options.behindProxy, "https://desk.example.org");
}

TEST(ServeCommand, TheTablesUnitCelsiusUnlessTold) {
  struct Case {
    std::vector<const char*> args;
    bool read;
    char unit;
  };
  // The letter is case-sensitive, so 'f' is refused though 'F' is read, and the last row ends
  // where the value should be. The 0 of a refused row is never compared.
  const Case cases[] = {{{"archive"}, true, 'C'},
                        {{"archive", "--unit", "F"}, true, 'F'},
                        {{"--unit=C", "archive"}, true, 'C'},
                        {{"archive", "--unit", "f"}, false, 0},
                        {{"archive", "--unit", "K"}, false, 0},
                        {{"archive", "--unit"}, false, 0}};
  for (const Case& c : cases) {
    // Both are fresh for each row: a `why` kept from an earlier refusal would let the non-empty
    // check below pass without a new message.
    ServeOptions options;
    std::string why;
    EXPECT_EQ(Read(c.args, options, why), c.read) << c.args.back() << ": " << why;
    if (c.read) {
      EXPECT_EQ(options.unit, c.unit) << c.args.back();
    } else {
      EXPECT_FALSE(why.empty());
    }
  }
  ServeOptions options;
  std::string why;
  ASSERT_FALSE(Read({"archive", "--unit", "K"}, options, why));
  EXPECT_EQ(why, "--unit must be C or F, not 'K'");
}

}  // namespace
