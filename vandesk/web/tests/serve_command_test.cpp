// serve's words: the archive and options in any order, loopback when nothing else is asked.
#include "vandesk/web/serve_command.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

bool Parse(const std::vector<const char*>& args, ServeOptions& options, bool& help,
           std::string& error) {
  return ParseServeOptions(static_cast<int>(args.size()), args.data(), options, help, error);
}

TEST(ServeCommand, ListensOnLoopbackUnlessTold) {
  ServeOptions options;
  bool help = false;
  std::string error;
  ASSERT_TRUE(Parse({"/srv/archive"}, options, help, error)) << error;
  EXPECT_EQ(options.archive, "/srv/archive");
  EXPECT_TRUE(options.tokenFile.empty());
  ListenAddress address;
  ASSERT_TRUE(ParseListenAddress(options.listen, address, error));
  EXPECT_EQ(address.host, "127.0.0.1");
  EXPECT_TRUE(address.loopback);
}

TEST(ServeCommand, OptionsInEitherFormAndOrder) {
  ServeOptions options;
  bool help = false;
  std::string error;
  ASSERT_TRUE(Parse({"--listen=[::1]:9000", "archive", "--token-file", "t"}, options, help, error));
  EXPECT_EQ(options.listen, "[::1]:9000");
  EXPECT_EQ(options.archive, "archive");
  EXPECT_EQ(options.tokenFile, "t");
  ASSERT_TRUE(Parse({"archive", "--help"}, options, help, error));
  EXPECT_TRUE(help);
}

}  // namespace
