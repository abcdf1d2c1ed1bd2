// The vanchart program as a user runs it: outputs written together, nothing written for a
// report that does not read, one line on standard error, and the exit codes.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdlib>
#include <string>

#include "vanchart/tests/fixture_file.h"
#include "vanchart/tests/report_text.h"
#include "vanchart/tests/temp_dir.h"

namespace {

// Runs vanchart with `arguments` in `dir` (a shell command line) and gives its exit code.
int RunVanchart(const TempDir& dir, const std::string& arguments) {
  // The shell enters `dir` first, so names in `arguments` and both capture files are relative to
  // it. The arguments stay unquoted, which lets a test pass several words or a redirection; the
  // directory stands in single quotes, so its path must hold none.
  const std::string command =
      "cd '" + dir.path() + "' && '" VANCHART_PROGRAM "' " + arguments + " >out.txt 2>err.txt";
  const int status = std::system(command.c_str());
  // std::system gives a wait status, not the exit code itself. A shell that did not exit normally
  // becomes -1, which no test expects.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(VanchartProgram, WritesThePictureAndTheThreeSpreadsheets) {
  TempDir dir;
  WriteFile(dir.Path("report.txt"), FixtureText("mission_celsius.txt"));
  // The four outputs cover the spellings: a short option, a long one with '=', a long one with a
  // space, and "-" for standard output, which lands in out.txt.
  ASSERT_EQ(RunVanchart(dir, "report.txt -o m.svg --alarms=a.csv --histogram h.csv --csv -"), 0)
      << ReadFile(dir.Path("err.txt"));
  EXPECT_TRUE(ReadFile(dir.Path("m.svg")).starts_with("<?xml"));
  EXPECT_TRUE(ReadFile(dir.Path("a.csv")).starts_with("alarm,begin,end\nHIGH,"));
  EXPECT_TRUE(ReadFile(dir.Path("h.csv")).starts_with("low,high,count,unit\n"));
  EXPECT_TRUE(
      ReadFile(dir.Path("out.txt")).starts_with("time,temperature,unit\n2001-03-14T09:30,"));
  EXPECT_EQ(ReadFile(dir.Path("err.txt")), "");
}

TEST(VanchartProgram, ReadsStandardInput) {
  TempDir dir;
  WriteFile(dir.Path("report.txt"), FixtureText("mission_celsius.txt"));
  // No input name is given, so the report must come through the redirection. The row checked is
  // the last one, a bin with count 0 that is still written.
  ASSERT_EQ(RunVanchart(dir, "--histogram - <report.txt"), 0);
  EXPECT_TRUE(ReadFile(dir.Path("out.txt")).ends_with("\n84.0,85.5,0,Celsius\n"));
}

TEST(VanchartProgram, AReportCutShortWritesNothingAndNamesTheLine) {
  TempDir dir;
  const std::string fixture = FixtureText("mission_celsius.txt");
  const int cut = LineNumberOf(fixture, "03/14/2001  10:00 ,  25.0");
  WriteFile(dir.Path("report.txt"), FirstLines(fixture, cut));
  // An earlier picture is put in place to show that a failed read leaves it untouched.
  WriteFile(dir.Path("m.svg"), "kept\n");
  EXPECT_EQ(RunVanchart(dir, "report.txt -o m.svg --csv log.csv"), 1);
  EXPECT_EQ(ReadFile(dir.Path("err.txt")),
            "vanchart: report.txt: line " + std::to_string(cut + 1) +
                ": the report is cut short here (expected log sample 5 of 6)\n");
  EXPECT_EQ(ReadFile(dir.Path("m.svg")), "kept\n");
  EXPECT_EQ(FilesIn(dir.path()), 4);  // report.txt, m.svg, out.txt, err.txt
}

TEST(VanchartProgram, ExitCodesOfTheCommandLine) {
  struct Case {
    const char* arguments;
    int exitCode;
    // Only a prefix is compared, so the rest of a message may differ.
    const char* stderrStart;
  };
  const Case cases[] = {
      {"--help", 0, ""},
      {"report.txt", 1, "vanchart: nothing to write"},
      {"report.txt --csv", 1, "vanchart: --csv needs a file name"},
      {"report.txt --csv - -o -", 1, "vanchart: only one output can go to standard output"},
      {"report.txt other.txt --csv x.csv", 1, "vanchart: only one report can be read"},
      {"report.txt --png x.png", 1, "vanchart: unknown option --png"},
      {"missing.txt --csv x.csv", 1, "vanchart: cannot read missing.txt: No such file"},
  };
  TempDir dir;
  WriteFile(dir.Path("report.txt"), FixtureText("mission_celsius.txt"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    EXPECT_EQ(RunVanchart(dir, c.arguments), c.exitCode);
    const std::string err = ReadFile(dir.Path("err.txt"));
    EXPECT_TRUE(err.starts_with(c.stderrStart)) << err;
    EXPECT_LE(std::count(err.begin(), err.end(), '\n'), 1);
  }
  // The shell empties out.txt on every run, so this sees the last case only, the missing report.
  EXPECT_TRUE(ReadFile(dir.Path("out.txt")).empty());
  // Run again because the later cases have overwritten the help text.
  RunVanchart(dir, "--help");
  EXPECT_TRUE(ReadFile(dir.Path("out.txt")).starts_with("usage: vanchart"));
}

}  // namespace
