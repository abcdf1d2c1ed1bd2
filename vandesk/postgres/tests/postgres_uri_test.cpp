// Which archives are server URIs, and the password masked wherever a URI may carry one.
#include "vandesk/postgres/postgres_uri.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct UriCase {
  const char* uri;
  bool isServer;
  const char* masked;
};

// clang-format off
const UriCase URI_CASES[] = {
  {"postgresql://desk:s3cret@db.example/archive", true, "postgresql://desk:***@db.example/archive"},
  {"postgres://desk:s3cret@db.example:5433/archive", true, "postgres://desk:***@db.example:5433/archive"},
  {"postgresql://desk@db.example/archive", true, "postgresql://desk@db.example/archive"},
  {"postgresql://db.example:5433/archive", true, "postgresql://db.example:5433/archive"},
  {"postgresql://", true, "postgresql://"},
  {"postgresql://desk:@db.example/archive", true, "postgresql://desk:***@db.example/archive"},
  // A bare '@', '/' or '?' inside the password: all of it hidden.
  {"postgresql://desk:p@ss/w?rd@db.example/archive", true, "postgresql://desk:***@db.example/archive"},
  {"postgresql://desk:p%40ss@db.example/archive", true, "postgresql://desk:***@db.example/archive"},
  // Parameters: password= hidden however its name is written, every other one kept.
  {"postgresql://db.example/archive?password=s3cret", true, "postgresql://db.example/archive?password=***"},
  {"postgresql://db.example/archive?sslmode=require&password=s3cret&connect_timeout=5", true,
   "postgresql://db.example/archive?sslmode=require&password=***&connect_timeout=5"},
  {"postgresql://db.example/archive?pass%77ord=s3cret", true, "postgresql://db.example/archive?pass%77ord=***"},
  {"postgresql://desk:a@db.example/archive?password=b", true, "postgresql://desk:***@db.example/archive?password=***"},
  {"postgresql://db.example/archive?passwords=kept", true, "postgresql://db.example/archive?passwords=kept"},
  // Every setting the client library keeps secret, not the password alone.
  {"postgresql://desk@db.example/archive?sslpassword=keyphrase&sslmode=verify-full", true,
   "postgresql://desk@db.example/archive?sslpassword=***&sslmode=verify-full"},
  {"postgresql://db.example/archive?ssl%70assword=k&oauth_client_secret=c", true,
   "postgresql://db.example/archive?ssl%70assword=***&oauth_client_secret=***"},
  // A value holding '@' hides no earlier parameter from the mask.
  {"postgres://desk@db.example/desk?password=one@db.example/desk?pas", true,
   "postgres://desk@db.example/desk?password=***"},
  {"postgres://desk@db/desk?password=one&x=y@z", true, "postgres://desk@db/desk?password=***&x=y@z"},
  // Nor does a '?' in the user part.
  {"postgresql://de?sk:two@db?password=o%40s", true, "postgresql://de?sk:***@db?password=***"},
  // A key/value string: its secrets masked, bare or quoted.
  {"dbname=desk password=s3cret host=db.example", false, "dbname=desk password=*** host=db.example"},
  {"host=db sslpassword = 'a b\\' c' password=x\\ y", false, "host=db sslpassword = *** password=***"},
  // Archive directories, and schemes that are not the server's.
  {"/srv/archive", false, "/srv/archive"},
  {"archive:desk:s3cret@x", false, "archive:desk:s3cret@x"},
  {"postgresql:/db", false, "postgresql:/db"},
  {"mysql://desk:s3cret@db.example/archive", false, "mysql://desk:s3cret@db.example/archive"},
};
// clang-format on

TEST(PostgresUri, TellsServersFromDirectoriesAndMasksEveryPassword) {
  for (const UriCase& c : URI_CASES) {
    SCOPED_TRACE(c.uri);
    EXPECT_EQ(IsPostgresUri(c.uri), c.isServer);
    EXPECT_EQ(MaskPassword(c.uri), c.masked);
  }
}

TEST(PostgresUri, GivesTheHiddenPasswordsDecoded) {
  EXPECT_EQ(UriPasswords("postgresql://desk:p%40ss@db.example/archive?password=x%26y&sslmode=on"),
            (std::vector<std::string>{"p@ss", "x&y"}));
  EXPECT_EQ(UriPasswords("postgresql://desk:@db.example/archive"), std::vector<std::string>{""});
  EXPECT_TRUE(UriPasswords("postgresql://desk@db.example:5432/archive").empty());
  EXPECT_TRUE(UriPasswords("/srv/archive:x@y").empty());
  // The key's passphrase is no sign-in password.
  EXPECT_EQ(UriPasswords("postgresql://db.example/archive?sslpassword=k&password=p"),
            std::vector<std::string>{"p"});
}

TEST(PostgresUri, TellsAKeyValueStringFromAFolder) {
  EXPECT_TRUE(LooksLikeKeyValueString("dbname=desk password=s3cret"));
  EXPECT_TRUE(LooksLikeKeyValueString("host=db\tdbname=desk"));
  EXPECT_FALSE(LooksLikeKeyValueString("./returns 2024"));
  EXPECT_FALSE(LooksLikeKeyValueString("by-day/a=b"));
  EXPECT_FALSE(LooksLikeKeyValueString("postgresql://db/x?application_name=a b"));
}

}  // namespace
