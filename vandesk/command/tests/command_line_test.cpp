// The command line's pieces: options from a table in both forms, "--" and "-", the refusals;
// list's dates and serials; an archive's location.
#include "vandesk/command/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vandesk/command/archive_location.h"
#include "vandesk/command/record_filter_options.h"

namespace {

// Checks the option parser, the date and serial filters and the archive location against literal
// results. Each reader returns whether it accepted the text and leaves either a result or a reason
// in a string. The parser's cases run through one loop that flattens a parse into text. This table
// serves both the parse and the flattening, since a parsed option names itself by an index into
// it.
const std::vector<OptionSpec> TABLE = {{"--once", false}, {"--name", true}};

struct Line {
  std::vector<std::string> args;
  bool ok;
  std::string expect;  // "operands|option=value,..." or the failure
};

// Looks each index up in TABLE, so a wrong index shows as a wrong name. Operand a with --once and
// --name x gives "a |--once=,--name=x,": an option without a value keeps its "=".
std::string Describe(const ParsedCommand& parsed) {
  std::string text;
  for (const std::string& operand : parsed.operands)
    text += operand + " ";
  text += "|";
  for (const ParsedOption& option : parsed.options)
    text +=
        std::string(TABLE[static_cast<std::size_t>(option.index)].name) + "=" + option.value + ",";
  return text;
}

TEST(CommandLine, ReadsOptionsAndOperandsByTheTable) {
  // The rows fix the edges: --name=a=b splits at the first "=" only, and "--" ends the options
  // without becoming an operand itself, so the --once after it is one.
  const Line lines[] = {
      {{"a", "--once", "--name", "x/{serial}"}, true, "a |--once=,--name=x/{serial},"},
      {{"--name=a=b", "dir"}, true, "dir |--name=a=b,"},
      {{"-", "--", "--once"}, true, "- --once |"},
      {{"--nme", "x"}, false, "unknown option '--nme'"},
      {{"-x"}, false, "unknown option '-x'"},
      {{"a", "--name"}, false, "option '--name' needs a value"},
      {{"--once=1"}, false, "option '--once' takes no value"},
  };
  for (const Line& line : lines) {
    std::vector<char*> argv;
    // The argument vector needs writable characters and the row is const; these copies own them
    // and must outlive the parse.
    std::vector<std::string> copies = line.args;
    for (std::string& arg : copies)
      argv.push_back(arg.data());
    ParsedCommand parsed;
    std::string why;
    const bool ok =
        ParseCommandLine(static_cast<int>(argv.size()), argv.data(), 0, TABLE, parsed, why);
    EXPECT_EQ(ok, line.ok) << line.expect;
    EXPECT_EQ(ok ? Describe(parsed) : why, line.expect);
  }
}

TEST(CommandLine, ReadsDatesAsLocalSpansAndSerialsInEitherCase) {
  RecordFilter filter{};
  std::string why;
  ASSERT_TRUE(ReadSinceFilter("2027-01-02", filter, why)) << why;
  ASSERT_TRUE(ReadUntilFilter("2027-01-02", filter, why)) << why;
  // An until time covers the whole unit it names, counted from the since that the first call left
  // in the filter: the date alone reaches the next midnight, 10:30 reaches 10:31:00 (37860 s) and
  // 10:30:15 reaches 10:30:16 (37816 s).
  EXPECT_EQ(filter.until - filter.since, 86400);
  ASSERT_TRUE(ReadUntilFilter("2027-01-02T10:30", filter, why)) << why;
  EXPECT_EQ(filter.until - filter.since, 10 * 3600 + 31 * 60);
  ASSERT_TRUE(ReadUntilFilter("2027-01-02T10:30:15", filter, why)) << why;
  EXPECT_EQ(filter.until - filter.since, 10 * 3600 + 30 * 60 + 16);
  for (const char* bad : {"2027-1-2", "2027-02-30", "2027-01-02 10:30", "2027-01-02T25:00",
                          "2027-01-02T10:30:", "yesterday", ""}) {
    EXPECT_FALSE(ReadSinceFilter(bad, filter, why)) << bad;
    EXPECT_NE(why.find("--since"), std::string::npos);
  }
  ASSERT_TRUE(ReadSerialFilter("5e0000000a1b2c21", filter, why));
  EXPECT_STREQ(filter.serial, "5E0000000A1B2C21");
  // One digit short, then a last character that is no hex digit.
  EXPECT_FALSE(ReadSerialFilter("5E0000000A1B2C2", filter, why));
  EXPECT_FALSE(ReadSerialFilter("5E0000000A1B2C2G", filter, why));
}

TEST(CommandLine, TellsADirectoryFromAServersUri) {
  ArchiveLocation location{};
  std::string why;
  ASSERT_TRUE(ReadArchiveLocation("returns/2027", location, why));
  EXPECT_EQ(location.kind, ARCHIVE_DIRECTORY);
  ASSERT_TRUE(ReadArchiveLocation("postgresql://desk@db/returns", location, why));
  EXPECT_EQ(location.kind, ARCHIVE_SERVER);
  EXPECT_FALSE(ReadArchiveLocation("", location, why));
  // A key/value string is neither: refused, with a hint and without its secret.
  EXPECT_FALSE(ReadArchiveLocation("dbname=desk password=s3cret", location, why));
  EXPECT_NE(why.find("postgresql://"), std::string::npos) << why;
  EXPECT_EQ(why.find("s3cret"), std::string::npos) << why;
  ASSERT_TRUE(ReadArchiveLocation("./returns 2024", location, why));
  EXPECT_EQ(location.kind, ARCHIVE_DIRECTORY);
}

}  // namespace
