// The vanchart program as a user runs it: every output from one reading, nothing written for a
// report that does not read or an output that cannot be made, one line on standard error and
// the exit codes; what it writes to and refuses; input beyond the longest report; started with
// standard descriptors closed; the document's moment and zone from SOURCE_DATE_EPOCH and TZ, one
// date form and one zone name in what a person reads, and the printed report with and without
// its sign-off block.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <regex>
#include <string>

#include "vanchart/outputs/tests/temp_dir.h"
#include "vanchart/outputs/tests/tool_run.h"
#include "vanchart/report/tests/fixture_file.h"
#include "vanchart/report/tests/report_text.h"

namespace {

// Runs vanchart with `arguments` (a shell command line) in `dir`, after `environment` (variable
// assignments), standard output into out.txt and standard error into err.txt unless the
// arguments redirect them; gives its exit code.
int RunVanchart(const TempDir& dir, const std::string& arguments,
                const std::string& environment = "") {
  return RunShell("cd " + ShellQuoted(dir.path()) + " && exec >out.txt 2>err.txt && " +
                  environment + "'" VANCHART_PROGRAM "' " + arguments);
}

std::string Err(const TempDir& dir) {
  return ReadFile(dir.Path("err.txt"));
}

bool OneLine(const std::string& text) {
  return !text.empty() && text.find('\n') == text.size() - 1;
}

class VanchartProgram : public ::testing::Test {
 protected:
  void SetUp() override { WriteFile(dir_.Path("report.txt"), FixtureText("mission_celsius.txt")); }
  TempDir dir_;
};

TEST_F(VanchartProgram, WritesEveryOutputFromOneReading) {
  ASSERT_EQ(RunVanchart(dir_,
                        "report.txt -o m.svg --png m.png --pdf m.pdf --json m.json --summary s.txt"
                        " --alarms=a.csv --histogram h.csv --csv -"),
            0)
      << Err(dir_);
  EXPECT_TRUE(ReadFile(dir_.Path("m.svg")).starts_with("<?xml"));
  EXPECT_TRUE(ReadFile(dir_.Path("m.png")).starts_with("\x89PNG\r\n"));
  EXPECT_TRUE(ReadFile(dir_.Path("m.pdf")).starts_with("%PDF-"));
  EXPECT_TRUE(ReadFile(dir_.Path("m.json"))
                  .starts_with("{\n  \"source\": {\n    \"file\": "
                               "\"report.txt\""));
  EXPECT_TRUE(ReadFile(dir_.Path("s.txt")).starts_with("Time zone:"));
  EXPECT_TRUE(ReadFile(dir_.Path("a.csv")).starts_with("alarm,begin,end\nHIGH,"));
  EXPECT_TRUE(ReadFile(dir_.Path("h.csv")).starts_with("low,high,count,unit\n"));
  EXPECT_TRUE(
      ReadFile(dir_.Path("out.txt")).starts_with("time,temperature,unit\n2001-03-14T09:30,"));
  EXPECT_EQ(Err(dir_), "");
  EXPECT_EQ(FilesIn(dir_.path()), 10);  // the report, seven outputs, out.txt and err.txt
}

TEST_F(VanchartProgram, ReadsStandardInputAndTakesTheActivationEnergy) {
  ASSERT_EQ(RunVanchart(dir_, "--activation-energy 60 --summary - <report.txt"), 0) << Err(dir_);
  const std::string summary = ReadFile(dir_.Path("out.txt"));
  EXPECT_NE(summary.find("Activation energy:        60 kJ/mol\n"), std::string::npos) << summary;
  ASSERT_EQ(RunVanchart(dir_, "--json - <report.txt"), 0);
  EXPECT_NE(ReadFile(dir_.Path("out.txt")).find("\"file\": \"standard input\""), std::string::npos);
}

TEST_F(VanchartProgram, AReportThatDoesNotReadWritesNothingAndNamesTheLine) {
  const std::string fixture = FixtureText("mission_celsius.txt");
  const int cut = LineNumberOf(fixture, "03/14/2001  10:00 ,  25.0");
  WriteFile(dir_.Path("report.txt"), FirstLines(fixture, cut));
  WriteFile(dir_.Path("m.svg"), "kept\n");
  EXPECT_EQ(RunVanchart(dir_,
                        "report.txt -o m.svg --png m.png --pdf m.pdf --json m.json --summary s.txt"
                        " --csv l.csv --alarms a.csv --histogram h.csv"),
            1);
  EXPECT_EQ(Err(dir_), "vanchart: report.txt: line " + std::to_string(cut + 1) +
                           ": the report is cut short here (expected log sample 5 of 6)\n");
  EXPECT_EQ(ReadFile(dir_.Path("m.svg")), "kept\n");
  EXPECT_EQ(FilesIn(dir_.path()), 4);  // report.txt, m.svg, out.txt, err.txt
}

TEST_F(VanchartProgram, ExitCodesOfTheCommandLine) {
  struct Case {
    const char* arguments;
    int exitCode;
    const char* stdoutText;  // the whole of it, or its start for the usage
    const char* stderrStart;
  };
  const Case cases[] = {
      {"--help", 0, "usage: vanchart", ""},
      {"--version", 0, "vanchart 1.03\n", ""},
      {"report.txt", 1, "", "vanchart: nothing to write"},
      {"report.txt --csv", 1, "", "vanchart: --csv needs a file name"},
      {"report.txt --pdf=", 1, "", "vanchart: --pdf needs a file name"},
      {"report.txt --csv - --png -", 1, "", "vanchart: only one output can go to standard output"},
      {"report.txt other.txt --csv x.csv", 1, "", "vanchart: only one report can be read"},
      {"report.txt --bogus x", 1, "", "vanchart: unknown option --bogus"},
      {"missing.txt --csv x.csv", 1, "", "vanchart: cannot read missing.txt: No such file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    EXPECT_EQ(RunVanchart(dir_, c.arguments), c.exitCode);
    const std::string out = ReadFile(dir_.Path("out.txt"));
    EXPECT_TRUE(out.starts_with(c.stdoutText)) << out;
    if (std::string(c.stdoutText).ends_with("\n")) {
      EXPECT_EQ(out, c.stdoutText);
    }
    EXPECT_TRUE(Err(dir_).starts_with(c.stderrStart)) << Err(dir_);
    if (c.exitCode != 0) {
      EXPECT_TRUE(OneLine(Err(dir_))) << Err(dir_);
    }
  }
  for (const char* energy :
       {"0", "-5", "abc", "1001", "nan", "60x", "4.9e-324", "1e-300", "0.99", "1000.01", "inf"}) {
    SCOPED_TRACE(energy);
    EXPECT_EQ(
        RunVanchart(dir_, std::string("report.txt --summary - --activation-energy ") + energy), 1);
    EXPECT_TRUE(Err(dir_).starts_with("vanchart: --activation-energy needs a number")) << Err(dir_);
  }
  EXPECT_EQ(FilesIn(dir_.path()), 3);
}

TEST_F(VanchartProgram, SourceDateEpochAndTzFixTheDocumentSoThatItIsMadeTheSameAgain) {
  const std::string fixed = "SOURCE_DATE_EPOCH=1798000000 TZ=CET-1CEST,M3.5.0,M10.5.0/3 ";
  ASSERT_EQ(RunVanchart(dir_, "report.txt --json - --pdf one.pdf -o one.svg", fixed), 0)
      << Err(dir_);
  const std::string json = ReadFile(dir_.Path("out.txt"));
  EXPECT_NE(json.find("\"madeAt\": \"2026-12-23T05:26:40+01:00\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"timeZone\": \"CET-1CEST,M3.5.0,M10.5.0/3\""), std::string::npos);
  ASSERT_EQ(RunVanchart(dir_, "report.txt --pdf two.pdf -o two.svg", fixed), 0) << Err(dir_);
  EXPECT_EQ(ReadFile(dir_.Path("one.pdf")), ReadFile(dir_.Path("two.pdf")));
  EXPECT_EQ(ReadFile(dir_.Path("one.svg")), ReadFile(dir_.Path("two.svg")));

  EXPECT_EQ(RunVanchart(dir_, "report.txt --pdf three.pdf", "SOURCE_DATE_EPOCH=yesterday "), 1);
  EXPECT_EQ(Err(dir_),
            "vanchart: SOURCE_DATE_EPOCH must be a count of seconds since 1970, not "
            "\"yesterday\"\n");
  EXPECT_EQ(FilesIn(dir_.path()), 7);  // the report, two PDFs, two SVGs, out.txt, err.txt
}

TEST_F(VanchartProgram, WhatAPersonReadsHasOneDateFormAndNamesTheZoneOneWay) {
  // The zone file of UTC goes by several names; a reader sees one.
  const std::string fixed = "SOURCE_DATE_EPOCH=1798000000 TZ=Etc/UTC ";
  ASSERT_EQ(RunVanchart(dir_, "report.txt --summary - --pdf report.pdf --json report.json", fixed),
            0)
      << Err(dir_);
  const std::string summary = ReadFile(dir_.Path("out.txt"));
  std::string pdf;
  ASSERT_EQ(
      RunShell(PDFTOTEXT_PROGRAM " -layout " + ShellQuoted(dir_.Path("report.pdf")) + " -", &pdf),
      0);
  static const std::regex kMonthFirst(R"(\d\d/\d\d/\d{4})");
  static const std::regex kMachineForm(R"(\d{4}-\d\d-\d\dT\d\d)");
  for (const std::string& text : {summary, pdf}) {
    EXPECT_FALSE(std::regex_search(text, kMonthFirst)) << text;
    EXPECT_FALSE(std::regex_search(text, kMachineForm)) << text;
    EXPECT_EQ(text.find("Etc/UTC"), std::string::npos) << text;
  }
  EXPECT_TRUE(summary.starts_with("Time zone:")) << summary;
  EXPECT_NE(summary.find("\nMission start:            2001-03-14 09:30:00\n"), std::string::npos)
      << summary;
  const std::regex white(R"(\s+)");  // the columns of a line apart by one blank
  const std::string flat = std::regex_replace(pdf, white, " ");
  for (const char* part :
       {"Made 2026-12-23 04:26:40 +00:00 by vanchart",
        "Every time in this document is local time in UTC,", "Time (local time, UTC)",
        "Mission start 2001-03-14 09:30:00", "HIGH 2001-03-14 09:50 2001-03-14 10:00",
        "alarm periods and samples, local time in UTC"}) {
    EXPECT_NE(flat.find(part), std::string::npos) << part << "\n" << flat;
  }
  // The JSON is for programs and keeps its form: the zone as TZ gives it, times with a "T".
  const std::string json = ReadFile(dir_.Path("report.json"));
  EXPECT_NE(json.find("\"timeZone\": \"Etc/UTC\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"madeAt\": \"2026-12-23T04:26:40+00:00\""), std::string::npos);
}

TEST_F(VanchartProgram, NoSignOffLeavesTheBlockOutOfThePrintedReport) {
  ASSERT_EQ(RunVanchart(dir_, "report.txt --pdf signed.pdf"), 0) << Err(dir_);
  ASSERT_EQ(RunVanchart(dir_, "report.txt --no-sign-off --pdf plain.pdf"), 0) << Err(dir_);
  std::string signedText;
  std::string plainText;
  ASSERT_EQ(
      RunShell(PDFTOTEXT_PROGRAM " " + ShellQuoted(dir_.Path("signed.pdf")) + " -", &signedText),
      0);
  ASSERT_EQ(
      RunShell(PDFTOTEXT_PROGRAM " " + ShellQuoted(dir_.Path("plain.pdf")) + " -", &plainText), 0);
  EXPECT_NE(signedText.find("Review and sign-off"), std::string::npos);
  EXPECT_NE(signedText.find("Signature"), std::string::npos);
  EXPECT_EQ(plainText.find("Review and sign-off"), std::string::npos);
  EXPECT_NE(plainText.find("2001-03-14"), std::string::npos) << "the samples stay";
}

TEST_F(VanchartProgram, AnOutputThatIsTheReportIsRefusedBeforeItIsRead) {
  ASSERT_EQ(symlink("report.txt", dir_.Path("alias.txt").c_str()), 0);
  for (const char* arguments : {"report.txt --csv report.txt", "report.txt --pdf alias.txt",
                                "--csv report.txt <report.txt", "- --json alias.txt <report.txt"}) {
    SCOPED_TRACE(arguments);
    EXPECT_EQ(RunVanchart(dir_, arguments), 1);
    EXPECT_TRUE(Err(dir_).ends_with(": it is the report being read\n")) << Err(dir_);
    EXPECT_TRUE(OneLine(Err(dir_)));
    EXPECT_EQ(ReadFile(dir_.Path("report.txt")), FixtureText("mission_celsius.txt"));
  }
}

// Two outputs that name one file are refused before anything is written, whether or not the
// file is there yet.
TEST_F(VanchartProgram, TwoOutputsNamingOneFileAreRefused) {
  for (const char* arguments : {"report.txt --csv same.csv --alarms ./same.csv",
                                "report.txt --csv same.csv --histogram \"$PWD/same.csv\""}) {
    SCOPED_TRACE(arguments);
    EXPECT_EQ(RunVanchart(dir_, arguments), 1);
    EXPECT_TRUE(Err(dir_).ends_with(": the same file as same.csv\n")) << Err(dir_);
    EXPECT_TRUE(OneLine(Err(dir_)));
    EXPECT_EQ(FilesIn(dir_.path()), 3) << "report.txt, out.txt and err.txt";
  }
}

TEST_F(VanchartProgram, ADirectoryAmongTheOutputsChangesNoOutputInEitherOrder) {
  WriteFile(dir_.Path("a.csv"), "old\n");
  ASSERT_EQ(mkdir(dir_.Path("adir").c_str(), 0755), 0);
  for (const char* arguments :
       {"report.txt --csv a.csv --alarms adir", "report.txt --alarms adir --csv a.csv",
        "report.txt --pdf a.csv --png adir"}) {
    SCOPED_TRACE(arguments);
    EXPECT_EQ(RunVanchart(dir_, arguments), 1);
    EXPECT_EQ(Err(dir_), "vanchart: cannot write adir: Is a directory\n");
    EXPECT_EQ(ReadFile(dir_.Path("a.csv")), "old\n");
  }
  EXPECT_EQ(FilesIn(dir_.path()), 5);
}

TEST_F(VanchartProgram, AFifoOutputIsWrittenInPlace) {
  ASSERT_EQ(mkfifo(dir_.Path("fifo").c_str(), 0600), 0);
  // The reader gives up after a while, so that a vanchart that replaced the FIFO fails the test
  // instead of hanging it.
  ASSERT_EQ(RunShell("cd " + ShellQuoted(dir_.path()) +
                     " && { timeout 20 cat fifo >got.txt & } && '" VANCHART_PROGRAM
                     "' report.txt --alarms fifo 2>err.txt; status=$?; wait; exit $status"),
            0)
      << Err(dir_);
  struct stat status {};
  ASSERT_EQ(lstat(dir_.Path("fifo").c_str(), &status), 0);
  EXPECT_TRUE(S_ISFIFO(status.st_mode));
  EXPECT_TRUE(ReadFile(dir_.Path("got.txt")).starts_with("alarm,begin,end\n"));
}

TEST_F(VanchartProgram, InputLongerThanAnyReportIsRefusedAtTheBound) {
  // 2 MiB of "y" lines, as `yes` would give without end.
  std::string lines;
  for (int i = 0; i < 1024 * 1024; ++i)
    lines += "y\n";
  WriteFile(dir_.Path("yes.txt"), lines);
  for (const char* arguments : {"--csv t.csv <yes.txt", "yes.txt --pdf t.pdf"}) {
    SCOPED_TRACE(arguments);
    EXPECT_EQ(RunVanchart(dir_, arguments), 1);
    EXPECT_TRUE(
        Err(dir_).ends_with(": longer than any report (more than 1048576 bytes), not "
                            "read further\n"))
        << Err(dir_);
    EXPECT_TRUE(OneLine(Err(dir_)));
  }
  // The longest report there is, dump and DOS line ends included, is well within the bound.
  ReportPlan longest;
  longest.debugDump = true;
  longest.consoleCapture = true;
  longest.samples = std::vector<double>(2048, -40.0);
  longest.alarms.assign(12, {false, "03/14/2001  09:30", "03/14/2001  09:30"});
  longest.alarms.resize(24, {true, "03/14/2001  09:30", "03/14/2001  09:30"});
  std::string text;
  for (const char c : MakeReportText(longest)) {
    if (c == '\n') text += '\r';
    text += c;
  }
  WriteFile(dir_.Path("long.txt"), text);
  EXPECT_EQ(RunVanchart(dir_, "long.txt --csv l.csv"), 0) << Err(dir_);
  EXPECT_EQ(FilesIn(dir_.path()), 6);  // report, yes and long texts, out.txt, err.txt, l.csv
}

TEST_F(VanchartProgram, StartedWithStandardDescriptorsClosedItLendsNoneOfTheirNumbers) {
  // With standard output closed, the temporary file of a.csv would take its number, and the log
  // meant for standard output would land in it.
  ASSERT_EQ(RunShell("cd " + ShellQuoted(dir_.path()) +
                     " && '" VANCHART_PROGRAM "' report.txt --csv - --alarms a.csv >&- 2>err.txt"),
            0)
      << Err(dir_);
  EXPECT_TRUE(ReadFile(dir_.Path("a.csv")).starts_with("alarm,begin,end\n"));
  EXPECT_EQ(ReadFile(dir_.Path("a.csv")).find("time,temperature"), std::string::npos);
  // With standard error closed, a failure's line goes nowhere, and into no file.
  EXPECT_EQ(
      RunShell("cd " + ShellQuoted(dir_.path()) +
               " && '" VANCHART_PROGRAM "' report.txt --histogram h.csv --csv missing/l.csv 2>&-"),
      1);
  EXPECT_EQ(FilesIn(dir_.path()), 3);  // report.txt, err.txt, a.csv
}

TEST_F(VanchartProgram, RunningOutOfMemoryIsOneLineAndExitCodeOne) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer needs more address space than any limit here leaves";
#endif
  // A report's worth of empty lines: splitting them into lines takes some 16 MiB.
  WriteFile(dir_.Path("empty.txt"), std::string(1024 * 1024, '\n'));
  int outOfMemory = 0;
  for (int megabytes = 8; megabytes <= 128; megabytes += 4) {
    SCOPED_TRACE(std::to_string(megabytes) + " MiB of address space");
    const int status = RunShell(
        "cd " + ShellQuoted(dir_.path()) + " && ulimit -v " + std::to_string(megabytes * 1024) +
        " && exec '" VANCHART_PROGRAM "' empty.txt --csv log.csv >out.txt 2>err.txt");
    const std::string err = Err(dir_);
    if (err.find("error while loading shared libraries") != std::string::npos) continue;
    EXPECT_EQ(status, 1) << err;
    EXPECT_TRUE(OneLine(err)) << err;
    outOfMemory += err == "vanchart: out of memory\n" ? 1 : 0;
  }
  EXPECT_GT(outOfMemory, 0) << "no limit tried made an allocation fail";
  EXPECT_EQ(FilesIn(dir_.path()), 4);  // report.txt, empty.txt, out.txt, err.txt
}

// The reports of an attack: a sample or a threshold far past any temperature, a year with a
// digit flipped among a full ring's. Each is refused at its line, quickly and in little memory.
TEST_F(VanchartProgram, TheWorstReportsAreRefusedAtTheirLineWithinLimits) {
  ReportPlan ring;
  ring.samples = Ramp(2048, 2, 28);
  const std::string full = MakeReportText(ring);
  const std::string middle = "03/21/2001  10:40 ";  // sample 1014 of 2048
  ASSERT_NE(full.find(middle), std::string::npos);
  ReportPlan empty;
  std::string farThreshold = MakeReportText(empty);
  farThreshold.replace(farThreshold.find("High Threshold:   30.0"), 22,
                       "High Threshold: 10000000000000000.0");
  std::string farSample = full;
  farSample.replace(farSample.find(middle) + 19, 6, "10000000000000000.0");
  std::string farYear = full;
  farYear.replace(farYear.find(middle) + 6, 4, "9999");
  struct Worst {
    const char* name;
    std::string text;
    int line;
  };
  const Worst cases[] = {
      {"threshold", farThreshold,
       LineNumberOf(farThreshold, "High Threshold: 10000000000000000.0")},
      {"sample", farSample, LineNumberOf(full, middle + ",  15.0")},
      {"year", farYear, LineNumberOf(full, middle + ",  15.0")},
  };
#if defined(__SANITIZE_ADDRESS__)
  const std::string limit = "";  // AddressSanitizer needs more address space than the limit
#else
  const std::string limit = "ulimit -v 1000000 && ";
#endif
  for (const Worst& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_GT(c.line, 0);
    WriteFile(dir_.Path("worst.txt"), c.text);
    const int status = RunShell("cd " + ShellQuoted(dir_.path()) + " && " + limit +
                                "exec timeout 60 '" VANCHART_PROGRAM
                                "' worst.txt -o m.svg --png m.png --pdf m.pdf 2>err.txt");
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(Err(dir_).starts_with("vanchart: worst.txt: line " + std::to_string(c.line) +
                                      ": expected "))
        << Err(dir_);
    EXPECT_TRUE(OneLine(Err(dir_))) << Err(dir_);
    EXPECT_EQ(FilesIn(dir_.path()), 3);  // report.txt, worst.txt, err.txt
  }
}

TEST_F(VanchartProgram, AFilePastItsSizeLimitIsAWriteErrorAndChangesNoOutput) {
  WriteFile(dir_.Path("long.txt"), MakeReportText([] {
              ReportPlan plan;
              plan.samples = Ramp(2048, 2, 28);
              return plan;
            }()));
  WriteFile(dir_.Path("a.json"), "old\n");
  // 20 blocks of the shell's limit: less than the printed report of a full ring.
  EXPECT_EQ(RunShell("cd " + ShellQuoted(dir_.path()) +
                     " && ulimit -f 20 && exec '" VANCHART_PROGRAM
                     "' long.txt --json a.json --pdf m.pdf 2>err.txt"),
            1);
  EXPECT_EQ(Err(dir_), "vanchart: cannot write m.pdf: File too large\n");
  EXPECT_EQ(ReadFile(dir_.Path("a.json")), "old\n");
  EXPECT_EQ(FilesIn(dir_.path()), 4);  // report.txt, long.txt, a.json, err.txt: nothing hidden
}

TEST_F(VanchartProgram, AReportNameThatIsNotUtf8IsShownWithReplacementCharacters) {
  const std::string name = "r\xFF\xFE.txt";
  const std::string shown = "r\xEF\xBF\xBD\xEF\xBF\xBD.txt";
  WriteFile(dir_.Path(name), FixtureText("mission_celsius.txt"));
  ASSERT_EQ(RunVanchart(dir_, ShellQuoted(name) + " --pdf m.pdf --json m.json --summary s.txt"), 0)
      << Err(dir_);
  EXPECT_EQ(Err(dir_), "") << "no warning of the drawing library";
  EXPECT_NE(ReadFile(dir_.Path("m.json")).find("\"file\": \"" + shown + "\""), std::string::npos);
  std::string text;
  ASSERT_EQ(RunShell(PDFTOTEXT_PROGRAM " " + ShellQuoted(dir_.Path("m.pdf")) + " -", &text), 0);
  EXPECT_NE(text.find("Report file: " + shown), std::string::npos) << text;
  EXPECT_EQ(ReadFile(dir_.Path("s.txt")).find('\xFF'), std::string::npos);
}

}  // namespace
