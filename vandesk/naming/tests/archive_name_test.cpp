// The names the archive accepts for its files, and the numbers of a taken name.
#include "vandesk/naming/archive_name.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Drives CheckArchiveName over lists of good and bad names, including what it answers to an
// overlong one, and NumberedName over the numbers it appends.
TEST(ArchiveName, AcceptsOnlyNamesInsideTheArchive) {
  const char* accepted[] = {"a", "5E00/5E00_na_20241102T160509", "a/b/c-2.txt"};
  const char* refused[] = {"",   "/etc/passwd",          "../a",      "a/../../b", "a/./b", "a//b",
                           "a/", ".vandesk-tmp-1-x.txt", "a/.hidden", "a\nb",      "a\tb"};
  NameMessage message{};
  for (const char* name : accepted)
    EXPECT_EQ(CheckArchiveName(name, message), NAME_OK) << name;
  for (const char* name : refused) {
    EXPECT_EQ(CheckArchiveName(name, message), NAME_BAD_PATTERN) << name;
    EXPECT_EQ(std::strchr(message.text, '\n'), nullptr) << message.text;
  }
  // 440 bytes against a limit of 400: here excess length also answers NAME_BAD_PATTERN, not
  // NAME_TOO_LONG.
  EXPECT_EQ(CheckArchiveName(std::string(NAME_TEXT_MAX + 40, 'a').c_str(), message),
            NAME_BAD_PATTERN);
}

TEST(ArchiveName, NumbersLaterDownloads) {
  char name[16];
  ASSERT_TRUE(NumberedName("x/y", 1, name, sizeof name));
  EXPECT_STREQ(name, "x/y");
  ASSERT_TRUE(NumberedName("x/y", 2, name, sizeof name));
  EXPECT_STREQ(name, "x/y-2");
  ASSERT_TRUE(NumberedName("x/y", 137, name, sizeof name));
  EXPECT_STREQ(name, "x/y-137");
  // The result would need 10 + 1 + 5 = 16 characters and a NUL, 17 bytes for a buffer of 16.
  EXPECT_FALSE(NumberedName("0123456789", 12345, name, sizeof name));
}

}  // namespace
