// Patterns expanded for one download, and the patterns refused before any file is named.
#include "vandesk/naming/file_name_pattern.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "vandesk/naming/archive_name.h"

namespace {

NameFields Download() {
  NameFields fields{};
  std::strcpy(fields.serial, "5E0000000A1B2C21");
  fields.start = {1, 2001, 3, 14, 9, 30, 0};
  fields.downloaded = {1, 2024, 11, 2, 16, 5, 9};
  fields.first = {1, 2001, 3, 14, 9, 40, 0};
  fields.last = {1, 2001, 3, 14, 10, 30, 0};
  fields.samples = 6;
  return fields;
}

std::string Expand(const char* pattern, const NameFields& fields, int16_t expect = NAME_OK) {
  char name[NAME_TEXT_MAX + 1];
  NameMessage message{};
  EXPECT_EQ(ExpandNamePattern(pattern, fields, name, sizeof name, message), expect)
      << pattern << ": " << message.text;
  return name;
}

struct ExpandCase {
  const char* pattern;
  const char* name;
};

TEST(FileNamePattern, ExpandsEveryPlaceholder) {
  const ExpandCase cases[] = {
      {DEFAULT_NAME_PATTERN, "5E0000000A1B2C21/5E0000000A1B2C21_20010314T093000_20241102T160509"},
      {"{first}-{last}_{samples}", "20010314T094000-20010314T103000_6"},
      {"by-day/{downloaded}/{serial}", "by-day/20241102T160509/5E0000000A1B2C21"},
      {"plain", "plain"},
      // Unsafe literal characters are replaced, the pattern's own slashes kept.
      {"dock 3: {serial}", "dock_3__5E0000000A1B2C21"},
      {"caf\xC3\xA9/x*y?", "caf_/x_y_"},
      // A part may not begin with '.', so no name is hidden or mistaken for the archive's own.
      {".hidden/{samples}", "_hidden/6"},
  };
  for (const ExpandCase& c : cases)
    EXPECT_EQ(Expand(c.pattern, Download()), c.name) << c.pattern;
}

TEST(FileNamePattern, UnknownTimesAreNa) {
  NameFields fields = Download();
  fields.start.known = 0;  // a start delay still runs
  fields.first.known = 0;
  fields.samples = 0;
  EXPECT_EQ(Expand("{start}_{first}_{samples}", fields), "na_na_0");
}

TEST(FileNamePattern, ValuesCannotAddFoldersOrLeaveTheArchive) {
  NameFields fields = Download();
  std::strcpy(fields.serial, "../../etc/passwd");
  const std::string name = Expand("{serial}", fields);
  EXPECT_EQ(name, "_._.._etc_passwd");  // each slash replaced, no leading dot
  NameMessage message{};
  EXPECT_EQ(CheckArchiveName(name.c_str(), message), NAME_OK) << message.text;
}

TEST(FileNamePattern, RefusesPatternsThatCannotName) {
  const char* refused[] = {
      "",   "/abs/{serial}", "../{serial}", "a/../b",   "./a", "a//b",
      "a/", "{serial",       "serial}",     "{colour}", "{}",  "{a{serial}}",
  };
  for (const char* pattern : refused) {
    NameMessage message{};
    EXPECT_EQ(CheckNamePattern(pattern, message), NAME_BAD_PATTERN) << pattern;
    EXPECT_NE(message.text[0], '\0') << pattern;
    EXPECT_EQ(std::strchr(message.text, '\n'), nullptr) << message.text;
    Expand(pattern, Download(), NAME_BAD_PATTERN);
  }
}

TEST(FileNamePattern, UnknownPlaceholderIsNamed) {
  NameMessage message{};
  CheckNamePattern("{serial}_{colour}", message);
  EXPECT_NE(std::strstr(message.text, "{colour}"), nullptr) << message.text;
}

TEST(FileNamePattern, TooLongNamesAreRefusedWhole) {
  const std::string longPart(NAME_PART_MAX + 1, 'a');
  Expand(longPart.c_str(), Download(), NAME_TOO_LONG);
  std::string manyParts;
  for (int i = 0; i < 40; ++i)
    manyParts += "{serial}/";
  manyParts += "x";
  Expand(manyParts.c_str(), Download(), NAME_TOO_LONG);
  // A buffer too small for the name gives no part of it.
  char small[8] = "xxxxxxx";
  NameMessage message{};
  EXPECT_EQ(ExpandNamePattern("{serial}", Download(), small, sizeof small, message), NAME_TOO_LONG);
  EXPECT_STREQ(small, "");
}

}  // namespace
