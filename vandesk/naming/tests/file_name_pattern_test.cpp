// Patterns expanded for one download, and the patterns refused before any file is named.
#include "vandesk/naming/file_name_pattern.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "vandesk/naming/archive_name.h"

namespace {

NameFields Download() {
  NameFields fields{};
  std::strcpy(fields.serial, "5E0000000A1B2C21");
  fields.start = {true, 2001, 3, 14, 9, 30, 0};
  fields.downloaded = {true, 2024, 11, 2, 16, 5, 9};
  fields.first = {true, 2001, 3, 14, 9, 40, 0};
  fields.last = {true, 2001, 3, 14, 10, 30, 0};
  fields.samples = 6;
  return fields;
}

std::string Expand(const char* pattern, const NameFields& fields, NameResult expect = NAME_OK) {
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
  fields.start.known = false;  // a start delay still runs
  fields.first.known = false;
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
      "",
      "/abs/{serial}",
      "../{serial}",
      "a/../b",
      "./a",
      "a//b",
      "a/",
      "{serial",
      "serial}",
      "{colour}",
      "{}",
      "{a{serial}}",
      // A message quotes the pattern on one line, whatever it holds.
      "\n\x10|\x01/",
      "{\n}",
      "../\r\n",
  };
  for (const char* pattern : refused) {
    NameMessage message{};
    EXPECT_EQ(CheckNamePattern(pattern, message), NAME_BAD_PATTERN) << pattern;
    EXPECT_NE(message.text[0], '\0') << pattern;
    EXPECT_EQ(std::strchr(message.text, '\n'), nullptr) << message.text;
    Expand(pattern, Download(), NAME_BAD_PATTERN);
  }
}

// The start check expands the pattern for the shortest and the longest value of every
// placeholder, so a pattern it accepts cannot be refused once a logger has been downloaded.
TEST(FileNamePattern, RefusesAtStartWhatSomeDownloadCouldNotName) {
  const std::string nearlyFull(NAME_PART_MAX - 10, 'a');
  const struct {
    std::string pattern;
    NameResult result;
  } refused[] = {
      {"\x80/{serial}", NAME_BAD_PATTERN},  // a lone continuation byte: an empty first part
      {"\x80\x80", NAME_BAD_PATTERN},
      {"caf\xC3/{serial}", NAME_BAD_PATTERN},          // a sequence cut short
      {"\xC0\xAF{serial}", NAME_BAD_PATTERN},          // an overlong '/'
      {"\xED\xA0\x80{serial}", NAME_BAD_PATTERN},      // a surrogate
      {"\xF4\x90\x80\x80{serial}", NAME_BAD_PATTERN},  // beyond U+10FFFF
      {"x\xFF{serial}", NAME_BAD_PATTERN},
      // Fits while the start is unknown ("na"), not once it is known.
      {nearlyFull + "{start}", NAME_TOO_LONG},
      // Fits for a few samples, not for the most a count can say.
      {std::string(NAME_PART_MAX - 4, 'a') + "{samples}", NAME_TOO_LONG},
  };
  for (const auto& c : refused) {
    NameMessage message{};
    EXPECT_EQ(CheckNamePattern(c.pattern.c_str(), message), c.result) << c.pattern;
    EXPECT_NE(message.text[0], '\0') << c.pattern;
    EXPECT_EQ(std::strchr(message.text, '\n'), nullptr) << message.text;
  }
  // At the edge: the longest values just fit.
  NameMessage message{};
  const std::string edge = std::string(NAME_PART_MAX - 15, 'a') + "{start}";
  EXPECT_EQ(CheckNamePattern(edge.c_str(), message), NAME_OK) << message.text;
}

TEST(FileNamePattern, AcceptedPatternsNameInsideTheArchiveForAnyValues) {
  NameFields shortest{};
  std::strcpy(shortest.serial, "0000000000000000");
  NameFields longest = Download();
  longest.start = longest.downloaded = longest.first =
      longest.last = {true, 9999, 12, 31, 23, 59, 59};
  longest.samples = INT32_MAX;
  NameFields odd = Download();
  odd.serial[0] = '\0';  // a value that writes nothing still leaves a part
  const char* patterns[] = {DEFAULT_NAME_PATTERN,   "{serial}/{start}", "caf\xC3\xA9/{samples}",
                            "\xE2\x82\xAC/{first}", "{serial}",         ".{serial}/x"};
  for (const char* pattern : patterns) {
    NameMessage message{};
    ASSERT_EQ(CheckNamePattern(pattern, message), NAME_OK) << pattern << ": " << message.text;
    for (const NameFields& fields : {shortest, longest, odd}) {
      const std::string name = Expand(pattern, fields);
      EXPECT_EQ(CheckArchiveName(name.c_str(), message), NAME_OK) << pattern << ": " << name;
    }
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
