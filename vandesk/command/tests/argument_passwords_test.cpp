// The password of a server URI given on the command line: gone from the argument text that
// process listings show, whole in what the program reads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "vandesk/command/argument_passwords.h"

namespace {

struct Case {
  const char* argument;
  const char* shown;  // the original argument's text afterwards
};

TEST(HideArgumentPasswords, StarsThePasswordAndKeepsTheUriForTheProgram) {
  const Case cases[] = {
      {"postgresql://desk:Secret7@db.example/returns",
       "postgresql://desk:*******@db.example/returns"},
      {"postgres://desk:a%40b@/returns?host=/run/pg",
       "postgres://desk:*****@/returns?host=/run/pg"},
      {"postgresql:///returns?password=Secret7&sslmode=disable",
       "postgresql:///returns?password=*******&sslmode=disable"},
      {"postgresql://desk@db.example/returns", "postgresql://desk@db.example/returns"},
      {"archive/with:colon@sign", "archive/with:colon@sign"},
      {"postgresql://desk@db/returns?sslpassword=Key42",
       "postgresql://desk@db/returns?sslpassword=*****"},
      {"dbname=returns password=Secret7", "dbname=returns password=*******"},
  };
  for (const Case& c : cases) {
    std::vector<char> text(c.argument, c.argument + std::strlen(c.argument) + 1);
    char name[] = "vandesk";
    char* argv[] = {name, text.data(), nullptr};
    ASSERT_TRUE(HideArgumentPasswords(2, argv));
    EXPECT_STREQ(text.data(), c.shown) << c.argument;
    EXPECT_STREQ(argv[1], c.argument) << "the program still reads the whole URI";
    if (argv[1] != text.data()) std::free(argv[1]);  // the program keeps its copy for life
  }
}

}  // namespace
