// vanfetch as a user runs it, on a bench in instant timing: downloads to the console and to a
// file, the options, repeats after CRC faults, the failure limit, a key press, the ways a
// report can fail to reach its destination, and the command line.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "vanfetch/tests/sample_bench.h"
#include "vanfetch/tests/test_bench.h"

namespace {

// Runs the built vanfetch as a child process and checks its exit code, its console text and the
// report it leaves. The VanfetchRun fixture loads the sample mission into a new bench before each
// test; a test may then inject a fault through Sim before it starts the tool. Expected reports
// come from SampleReport, with the PC time masked on both sides because it differs from run to
// run. The command line tests use a bare TestBench instead, to show what is answered without a
// loaded bench.
const std::string VANFETCH = VANFETCH_PATH;

// The progress of a download without faults, so no retry dots appear. The identity in the third
// line is SAMPLE_SERIAL written out; the two have to change together.
const std::string DOWNLOAD_PROGRESS =
    "Aquire a session --> Session aquired\n"
    "Verify Strand --> Strand setup is success\n"
    "Search for Vantor --> Vantor found: 5E0000000A1B2C21\n"
    "Read the mission status --> Status page read from Vantor\n"
    "Setup to read alarm pages --> Ready to read alarm pages 17 to 19\n"
    "Read the alarm pages --> Pages read from Vantor\n"
    "Setup to read histogram pages --> Ready to read histogram pages 64 to 67\n"
    "Read the histogram pages --> Pages read from Vantor\n"
    "Setup to read log pages --> Ready to read log pages 128 to 191\n"
    "Read the log pages --> Pages read from Vantor\n"
    "Release the session --> Strand Net released\n"
    "Finished --> Operation complete\n"
    "End script normally\n";

// GoogleTest builds a new fixture object for each test, so each has its own directory and no fault
// or report file carries over to the next.
class VanfetchRun : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
    // half-loaded bench.
    ASSERT_TRUE(LoadSampleBench(bench, why)) << why;
  }

  // Everything before the progress lines: the banner, and a file message if any.
  static std::string Before(const std::string& out) {
    const std::size_t at = out.find("Aquire a session --> ");
    // Without a progress line the whole output comes back, which shows up in the banner checks.
    return at == std::string::npos ? out : out.substr(0, at);
  }
  static std::string After(const std::string& out, const std::string& marker) {
    const std::size_t at = out.find(marker);
    // A missing marker gives an empty string, so a comparison with non-empty text fails. Only the
    // first occurrence counts.
    return at == std::string::npos ? "" : out.substr(at + marker.size());
  }

  TestBench bench;
};

TEST_F(VanfetchRun, DownloadsToTheConsoleAfterTheProgress) {
  const ProgramRun run = bench.Run(VANFETCH, {});
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  const std::string banner = Before(run.out);
  // Stops in the middle of a line, because the rest of the driver's version text is not pinned
  // down.
  const std::string head =
      "\nvanfetch Version 1.03\nVantor logger tools\nCopyright (C) 2026\n\n"
      "Port number: 1    Port type: 1\nMain driver version: ZARN";
  EXPECT_EQ(banner.substr(0, head.size()), head);
  EXPECT_NE(banner.find("\nSub-driver version, Type1: VYR"), std::string::npos) << banner;
  // These three line ends close the banner; other tests cut the output there to get at the first
  // message after it.
  EXPECT_EQ(banner.substr(banner.size() - 3), "\n\n\n");
  // The banner is the start of the output, so cutting it off leaves all the rest, and the
  // comparison covers every character up to the end.
  EXPECT_EQ(MaskPcTime(After(run.out, banner)),
            DOWNLOAD_PROGRESS + SampleReport(0, 0) + "End program normally\n");
  EXPECT_EQ(run.err, "");
}

TEST_F(VanfetchRun, DownloadsToAFileInEitherUnitWithOrWithoutTheDump) {
  struct Case {
    std::vector<std::string> args;
    int fahrenheit, debugDump;
  };
  // Between them the cases show that an option counts by its first letter in either case, that the
  // unknown /x is ignored, and that the last of two file names wins.
  for (const Case& c :
       {Case{{"mission.txt"}, 0, 0}, Case{{"/F", "mission.txt"}, 1, 0},
        Case{{"mission.txt", "/debug"}, 0, 1}, Case{{"/d", "first.txt", "mission.txt"}, 0, 1},
        Case{{"/fahrenheit", "/x", "mission.txt"}, 1, 0}}) {
    // All cases write the same mission.txt in one directory, so each run also has to replace the
    // report of the one before.
    const ProgramRun run = bench.Run(VANFETCH, c.args);
    const std::string what = c.args[0] + " " + c.args.back();
    EXPECT_EQ(run.exitCode, 0) << what << run.out;
    EXPECT_EQ(After(run.out, "\n\n\n"), "File 'mission.txt' opened to write mission results.\n" +
                                            DOWNLOAD_PROGRESS +
                                            "File 'mission.txt' closed.\nEnd program normally\n")
        << what;
    EXPECT_EQ(MaskPcTime(ReadFile(bench.dir() + "/mission.txt")),
              SampleReport(c.fahrenheit, c.debugDump))
        << what;
  }
  // The output file is opened only after all arguments are read, so the overridden name never
  // creates a file.
  EXPECT_FALSE(std::filesystem::exists(bench.dir() + "/first.txt"));
}

TEST_F(VanfetchRun, TheCelsiusReportIsTheMissionFormattersText) {
  const ProgramRun run = bench.Run(VANFETCH, {"mission.txt"});
  ASSERT_EQ(run.exitCode, 0);
  const std::string report = ReadFile(bench.dir() + "/mission.txt");
  // SampleReport uses the formatters themselves, so a change in them would alter both sides of the
  // other comparisons. The stored golden texts stay fixed and reveal it.
  const std::string golden = std::string(MISSION_GOLDEN_DIR) + "/";
  // Same layout as the report: one empty line first, then a line end after each section.
  std::string expected = "\n";
  for (const char* section : {"status.txt", "alarms.txt", "histogram.txt", "log.txt"})
    expected.append(ReadFile(golden + section)).append("\n");
  EXPECT_EQ(MaskPcTime(report), MaskPcTime(expected));
}

TEST_F(VanfetchRun, CrcFaultsArePagesReadAgainWithTheSameReport) {
  struct Case {
    const char* page;
    const char* times;
    std::string progress;  // the failed reads, then the resumed one
  };
  // The first failed read prints its message and a line end, and each further one a dot. Two
  // faults on page 130 therefore give the message and one dot, while a single fault on page 191,
  // the last of the log, or on alarm page 18 gives no dot.
  for (const Case& c : {Case{"130", "2",
                             "Read the log pages --> Vantor not on Strand Net\n."
                             "Pages read from Vantor\n"},
                        Case{"191", "1",
                             "Read the log pages --> Vantor not on Strand Net\n"
                             "Pages read from Vantor\n"},
                        Case{"18", "1",
                             "Read the alarm pages --> Vantor not on Strand Net\n"
                             "Pages read from Vantor\n"}}) {
    // Asserted, since a run without the fault in place would say nothing about retries. The count
    // is used up within the run, so the next case starts without leftover faults.
    ASSERT_EQ(bench.Sim({"fault", "crc", c.page, c.times}).exitCode, 0);
    const ProgramRun run = bench.Run(VANFETCH, {"mission.txt"});
    EXPECT_EQ(run.exitCode, 0) << c.page << run.out;
    EXPECT_NE(run.out.find(c.progress), std::string::npos) << c.page << run.out;
    // An unchanged report shows that the repeated read neither lost nor doubled any page.
    EXPECT_EQ(MaskPcTime(ReadFile(bench.dir() + "/mission.txt")), SampleReport(0, 0)) << c.page;
  }
}

TEST_F(VanfetchRun, AShortedBusAbortsAfterTwentyOneTries) {
  // 40 is more than the 21 tries made, so the short outlasts the run.
  ASSERT_EQ(bench.Sim({"fault", "short", "40"}).exitCode, 0);
  const ProgramRun run = bench.Run(VANFETCH, {"mission.txt"});
  EXPECT_EQ(run.exitCode, 1);
  // The first try prints "Strand shorted" and the 20 that follow print a dot each, which makes 21
  // before the script gives up.
  EXPECT_EQ(After(run.out, "Aquire a session --> Session aquired\n"),
            "Verify Strand --> Strand shorted\n" + std::string(20, '.') +
                "Aborting script due to non-recoverable error\n"
                "Vantr not downloaded, end program\n");
  // The file was opened before the download began, so an aborted run leaves it empty.
  EXPECT_EQ(ReadFile(bench.dir() + "/mission.txt"), "");
}

TEST_F(VanfetchRun, AKeyStopsTheSearchForADetachedLogger) {
  ASSERT_EQ(bench.Sim({"detach"}).exitCode, 0);
  const ProgramRun run =
      bench.RunAtKeyboard(VANFETCH, {"mission.txt"}, "Vantor not on Strand Net\n", 'q');
  EXPECT_EQ(run.exitCode, 1) << run.out;
  const std::string tail = "Aborting script due to key press\nVantr not downloaded, end program\n";
  // A shorter output would make the unsigned subtraction below wrap round and substr throw, hence
  // the fatal check.
  ASSERT_GE(run.out.size(), tail.size()) << run.out;
  EXPECT_EQ(run.out.substr(run.out.size() - tail.size()), tail);
  EXPECT_NE(run.out.find("Search for Vantor --> Vantor not on Strand Net\n"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(bench.dir() + "/mission.txt"));
  EXPECT_EQ(ReadFile(bench.dir() + "/mission.txt"), "");
}

TEST_F(VanfetchRun, StartedInTheBackgroundRunsToItsEnd) {
  // It may not change the terminal's modes there, and must not stop itself trying.
  const ProgramRun run = bench.RunInBackground(VANFETCH, {"mission.txt"});
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  // Searched without its line end, since a terminal may turn a line feed into carriage return and
  // line feed.
  EXPECT_NE(run.out.find("End program normally"), std::string::npos) << run.out;
  EXPECT_TRUE(MaskPcTime(ReadFile(bench.dir() + "/mission.txt")) == SampleReport(0, 0));
}

// The failed writes below come from a file-size limit (RLIMIT_FSIZE) on the run, as a full disk
// would fail them, in the test's own folder. With the logger's ring full the report (some 56 kB,
// on the console too) is larger than the limit and the bench's state file (some 23 kB) smaller:
// the limit fails the report or the console, never the bench.
constexpr long long FILE_SIZE_LIMIT = 44 * 1024;
const std::string SCRIPT_END = "End script normally\n";
const std::string NOT_WRITTEN = "ERROR, Could not write the mission results!\n";

class VanfetchFullRing : public VanfetchRun {
 protected:
  void SetUp() override {
    // The demo mission samples every 10 minutes; 12 more days fill the 2048-sample ring.
    const std::vector<std::vector<std::string>> commands = {{"load", "--demo", "--force"},
                                                            {"timing", "instant"},
                                                            {"advance", "12d"},
                                                            {"clock", "stop"}};
    for (const std::vector<std::string>& command : commands) {
      const ProgramRun run = bench.Sim(command);
      ASSERT_EQ(run.exitCode, 0) << command[0] << ": " << run.err;
    }
    ASSERT_LT(std::filesystem::file_size(bench.bench() + "/state"),
              static_cast<std::uintmax_t>(FILE_SIZE_LIMIT) * 3 / 4)
        << "the bench's own writes must stay well below the limit";
  }
};

TEST_F(VanfetchFullRing, AReportFileThatCannotBeWrittenIsNoSuccess) {
  const ProgramRun run = bench.RunUnderFileSizeLimit(VANFETCH, {"mission.txt"}, FILE_SIZE_LIMIT);
  EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
  EXPECT_NE(run.out.find("File 'mission.txt' opened to write mission results.\n"),
            std::string::npos);
  EXPECT_EQ(After(run.out, SCRIPT_END), NOT_WRITTEN);
  EXPECT_EQ(std::filesystem::file_size(bench.dir() + "/mission.txt"),
            static_cast<std::uintmax_t>(FILE_SIZE_LIMIT));
  EXPECT_EQ(run.err, "") << "the bench kept its figures";
}

// A write past the limit fails like a full disk's, not with a signal, and what was written
// before it is the report's beginning.
TEST_F(VanfetchFullRing, AFileSizeLimitIsAFailedWrite) {
  ASSERT_EQ(bench.Run(VANFETCH, {"whole.txt", "/D"}).exitCode, 0);
  const std::string whole = MaskPcTime(ReadFile(bench.dir() + "/whole.txt"));
  const ProgramRun run = bench.RunUnderFileSizeLimit(VANFETCH, {"big.txt", "/D"}, FILE_SIZE_LIMIT);
  EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
  EXPECT_EQ(After(run.out, SCRIPT_END), NOT_WRITTEN);
  EXPECT_EQ(run.err, "");
  const std::string written = MaskPcTime(ReadFile(bench.dir() + "/big.txt"));
  EXPECT_GT(written.size(), 0u);
  EXPECT_LT(written.size(), whole.size()) << "the limit is below the report's size";
  EXPECT_TRUE(written == whole.substr(0, written.size()))
      << "what was written is the report's beginning";
}

TEST_F(VanfetchFullRing, AConsoleThatCannotBeWrittenIsNoSuccess) {
  const ProgramRun run = bench.RunUnderFileSizeLimit(VANFETCH, {}, FILE_SIZE_LIMIT, "console.txt");
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_EQ(run.err, "") << "the bench kept its figures";
  const std::string console = ReadFile(bench.dir() + "/console.txt");
  EXPECT_EQ(console.size(), static_cast<std::size_t>(FILE_SIZE_LIMIT));
  EXPECT_NE(console.find(SCRIPT_END + "\nMission State"), std::string::npos)
      << "the download went through; the report failed on the console";
}

// Every argument that begins with "/" is an option, an absolute path too: it is ignored, opens
// no file and does not replace a file name given before it.
TEST_F(VanfetchRun, AnAbsolutePathIsIgnored) {
  // Into the test's own folder; "/." keeps the character after the slash off F and D wherever
  // the temporary folders are.
  const std::string path = "/." + bench.dir() + "/absolute.txt";
  const ProgramRun console = bench.Run(VANFETCH, {path, "/D"});
  EXPECT_EQ(console.exitCode, 0) << console.out;
  EXPECT_EQ(MaskPcTime(After(console.out, Before(console.out))),
            DOWNLOAD_PROGRESS + SampleReport(0, 1) + "End program normally\n");

  const ProgramRun named = bench.Run(VANFETCH, {"mission.txt", path});
  EXPECT_EQ(named.exitCode, 0) << named.out;
  EXPECT_EQ(After(named.out, "\n\n\n"), "File 'mission.txt' opened to write mission results.\n" +
                                            DOWNLOAD_PROGRESS +
                                            "File 'mission.txt' closed.\nEnd program normally\n");
  EXPECT_EQ(MaskPcTime(ReadFile(bench.dir() + "/mission.txt")), SampleReport(0, 0));
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(VanfetchRun, AFileThatCannotBeOpenedEndsBeforeTheDownload) {
  const ProgramRun run = bench.Run(VANFETCH, {"no-such-dir/mission.txt"});
  EXPECT_EQ(run.exitCode, 1);
  // fopen does not create directories, so the open fails, and no progress line may follow the
  // banner.
  EXPECT_EQ(After(run.out, "\n\n\n"), "ERROR, Could not open output file!\n");
}

TEST_F(VanfetchRun, StartedWithStandardStreamsClosedTheReportStillGoesToItsFile) {
  // A closed descriptor must not be lent to the report file or a bench file.
  for (const char* closing : {">&-", "2>&-", "<&-", "<&- >&- 2>&-"}) {
    // The shell receives VANFETCH as $0, and exec replaces the shell with it, so the exit code is
    // the tool's own. The redirections close the streams before it starts.
    const ProgramRun run =
        bench.Run("/bin/sh", {"-c", std::string("exec \"$0\" r.txt ") + closing, VANFETCH});
    EXPECT_EQ(run.exitCode, 0) << closing << run.out << run.err;
    EXPECT_TRUE(MaskPcTime(ReadFile(bench.dir() + "/r.txt")) == SampleReport(0, 0)) << closing;
  }
}

// A copy of the tool's USAGE_TEXT, compared in full, so a change of wording there is needed here
// too.
const std::string USAGE =
    "\nusage: vanfetch <output_filename> </Fahrenheit> </Debug>\n"
    "  - Vantor download on the default\n"
    "    Strand port (use Wayfix32.exe to set)\n"
    "  - <output_filename> optional output filename\n"
    "  - </Fahrenheit> optional Fahrenheit mode (default Celsius)\n"
    "  - </Debug> enable optional debug data dump at end of download\n"
    "  - press any key to stop download\n"
    "  - version 1.03\n";

TEST(VanfetchCommandLine, UsageIsShownBeforeAnyDriverIsRead) {
  const std::string& usage = USAGE;
  TestBench noBench;  // nothing loaded: reading the default port would fail
  // The first three have "?" as first or second character; the last has four arguments, one over
  // the limit of three.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"?"}, std::vector<std::string>{"/?"},
        std::vector<std::string>{"a?b"}, std::vector<std::string>{"a", "b", "c", "d"}}) {
    const ProgramRun run = noBench.Run(VANFETCH, args);
    EXPECT_EQ(run.exitCode, 1) << args[0];
    EXPECT_EQ(run.out, usage) << args[0];
  }
  // An ordinary file name on the same empty bench does fail at the port, which proves that the
  // usage answers came before that read.
  const ProgramRun run = noBench.Run(VANFETCH, {"x.txt"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "ERROR, Could not read the default PortNum and PortType!\n");
  EXPECT_FALSE(std::filesystem::exists(noBench.dir() + "/x.txt"));
}

// Every argument that does not begin with "/" names the output file, however it looks.
TEST_F(VanfetchRun, DoubleDashWordsAreFileNames) {
  for (const std::string name : {"--help", "--version"}) {
    const ProgramRun run = bench.Run(VANFETCH, {name});
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("File '" + name + "' opened to write mission results.\n"),
              std::string::npos)
        << run.out;
    EXPECT_TRUE(MaskPcTime(ReadFile(bench.dir() + "/" + name)) == SampleReport(0, 0)) << name;
  }
}

}  // namespace
