// vanfetch as a user runs it, on a bench in instant timing: downloads to the console and to a
// file, the options, repeats after CRC faults, the failure limit, a key press, the ways a
// report can fail to reach its destination, and the command line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "vanfetch/tests/sample_bench.h"
#include "vanfetch/tests/test_bench.h"

namespace {

const std::string VANFETCH = VANFETCH_PATH;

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

class VanfetchRun : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    ASSERT_TRUE(LoadSampleBench(bench, why)) << why;
  }

  // Everything before the progress lines: the banner, and a file message if any.
  static std::string Before(const std::string& out) {
    const std::size_t at = out.find("Aquire a session --> ");
    return at == std::string::npos ? out : out.substr(0, at);
  }
  static std::string After(const std::string& out, const std::string& marker) {
    const std::size_t at = out.find(marker);
    return at == std::string::npos ? "" : out.substr(at + marker.size());
  }

  TestBench bench;
};

TEST_F(VanfetchRun, DownloadsToTheConsoleAfterTheProgress) {
  const ProgramRun run = bench.Run(VANFETCH, {});
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  const std::string banner = Before(run.out);
  const std::string head =
      "\nvanfetch Version 1.03\nVantor logger tools\nCopyright (C) 2026\n\n"
      "Port number: 1    Port type: 1\nMain driver version: ZARN";
  EXPECT_EQ(banner.substr(0, head.size()), head);
  EXPECT_NE(banner.find("\nSub-driver version, Type1: VYR"), std::string::npos) << banner;
  EXPECT_EQ(banner.substr(banner.size() - 3), "\n\n\n");
  EXPECT_EQ(MaskPcTime(After(run.out, banner)),
            DOWNLOAD_PROGRESS + SampleReport(0, 0) + "End program normally\n");
  EXPECT_EQ(run.err, "");
}

TEST_F(VanfetchRun, DownloadsToAFileInEitherUnitWithOrWithoutTheDump) {
  struct Case {
    std::vector<std::string> args;
    int fahrenheit, debugDump;
  };
  for (const Case& c :
       {Case{{"mission.txt"}, 0, 0}, Case{{"/F", "mission.txt"}, 1, 0},
        Case{{"mission.txt", "/debug"}, 0, 1}, Case{{"/d", "first.txt", "mission.txt"}, 0, 1},
        Case{{"/fahrenheit", "/x", "mission.txt"}, 1, 0}}) {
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
  EXPECT_FALSE(std::filesystem::exists(bench.dir() + "/first.txt"));
}

TEST_F(VanfetchRun, TheCelsiusReportIsTheMissionFormattersText) {
  const ProgramRun run = bench.Run(VANFETCH, {"mission.txt"});
  ASSERT_EQ(run.exitCode, 0);
  const std::string report = ReadFile(bench.dir() + "/mission.txt");
  const std::string golden = std::string(MISSION_GOLDEN_DIR) + "/";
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
  for (const Case& c : {Case{"130", "2",
                             "Read the log pages --> Vantor not on Strand Net\n."
                             "Pages read from Vantor\n"},
                        Case{"191", "1",
                             "Read the log pages --> Vantor not on Strand Net\n"
                             "Pages read from Vantor\n"},
                        Case{"18", "1",
                             "Read the alarm pages --> Vantor not on Strand Net\n"
                             "Pages read from Vantor\n"}}) {
    ASSERT_EQ(bench.Sim({"fault", "crc", c.page, c.times}).exitCode, 0);
    const ProgramRun run = bench.Run(VANFETCH, {"mission.txt"});
    EXPECT_EQ(run.exitCode, 0) << c.page << run.out;
    EXPECT_NE(run.out.find(c.progress), std::string::npos) << c.page << run.out;
    EXPECT_EQ(MaskPcTime(ReadFile(bench.dir() + "/mission.txt")), SampleReport(0, 0)) << c.page;
  }
}

TEST_F(VanfetchRun, AShortedBusAbortsAfterTwentyOneTries) {
  ASSERT_EQ(bench.Sim({"fault", "short", "40"}).exitCode, 0);
  const ProgramRun run = bench.Run(VANFETCH, {"mission.txt"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(After(run.out, "Aquire a session --> Session aquired\n"),
            "Verify Strand --> Strand shorted\n" + std::string(20, '.') +
                "Aborting script due to non-recoverable error\n"
                "Vantr not downloaded, end program\n");
  EXPECT_EQ(ReadFile(bench.dir() + "/mission.txt"), "");
}

TEST_F(VanfetchRun, AKeyStopsTheSearchForADetachedLogger) {
  ASSERT_EQ(bench.Sim({"detach"}).exitCode, 0);
  const ProgramRun run =
      bench.RunAtKeyboard(VANFETCH, {"mission.txt"}, "Vantor not on Strand Net\n", 'q');
  EXPECT_EQ(run.exitCode, 1) << run.out;
  const std::string tail = "Aborting script due to key press\nVantr not downloaded, end program\n";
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
  EXPECT_NE(run.out.find("End program normally"), std::string::npos) << run.out;
  EXPECT_TRUE(MaskPcTime(ReadFile(bench.dir() + "/mission.txt")) == SampleReport(0, 0));
}

TEST_F(VanfetchRun, AFullDiskIsNoSuccess) {
  const ProgramRun run = bench.Run(VANFETCH, {"/dev/full"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.out.find("File '/dev/full' opened to write mission results.\n"), std::string::npos);
  EXPECT_EQ(After(run.out, DOWNLOAD_PROGRESS), "ERROR, Could not write the mission results!\n");
}

// A file-size limit stops the report part way: a failed write like a full disk's, not a signal.
TEST_F(VanfetchRun, AFileSizeLimitIsAFailedWrite) {
  const ProgramRun run =
      bench.Run("/bin/sh", {"-c", "ulimit -f 8 && exec \"$0\" big.txt /D", VANFETCH});
  EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
  EXPECT_EQ(After(run.out, DOWNLOAD_PROGRESS), "ERROR, Could not write the mission results!\n");
  const std::string written = ReadFile(bench.dir() + "/big.txt");
  const std::string whole = SampleReport(0, 1);
  EXPECT_GT(written.size(), 0u);
  EXPECT_LT(written.size(), whole.size()) << "the limit is below the report's size";
  EXPECT_TRUE(MaskPcTime(written) == whole.substr(0, MaskPcTime(written).size()))
      << "what was written is the report's beginning";
}

TEST_F(VanfetchRun, AConsoleThatCannotBeWrittenIsNoSuccess) {
  const ProgramRun run = bench.RunToFile(VANFETCH, {}, "/dev/full");
  EXPECT_EQ(run.exitCode, 1);
}

TEST_F(VanfetchRun, AnAbsolutePathIsAFileName) {
  const std::string path = bench.dir() + "/mission.txt";  // begins with "/"
  const ProgramRun run = bench.Run(VANFETCH, {path, "/D"});
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_NE(run.out.find("File '" + path + "' closed.\nEnd program normally\n"), std::string::npos);
  EXPECT_EQ(MaskPcTime(ReadFile(path)), SampleReport(0, 1));
}

TEST_F(VanfetchRun, AFileThatCannotBeOpenedEndsBeforeTheDownload) {
  const ProgramRun run = bench.Run(VANFETCH, {"no-such-dir/mission.txt"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(After(run.out, "\n\n\n"), "ERROR, Could not open output file!\n");
}

TEST_F(VanfetchRun, StartedWithStandardStreamsClosedTheReportStillGoesToItsFile) {
  // A closed descriptor must not be lent to the report file or a bench file.
  for (const char* closing : {">&-", "2>&-", "<&-", "<&- >&- 2>&-"}) {
    const ProgramRun run =
        bench.Run("/bin/sh", {"-c", std::string("exec \"$0\" r.txt ") + closing, VANFETCH});
    EXPECT_EQ(run.exitCode, 0) << closing << run.out << run.err;
    EXPECT_TRUE(MaskPcTime(ReadFile(bench.dir() + "/r.txt")) == SampleReport(0, 0)) << closing;
  }
}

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
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"?"}, std::vector<std::string>{"/?"},
        std::vector<std::string>{"a?b"}, std::vector<std::string>{"a", "b", "c", "d"}}) {
    const ProgramRun run = noBench.Run(VANFETCH, args);
    EXPECT_EQ(run.exitCode, 1) << args[0];
    EXPECT_EQ(run.out, usage) << args[0];
  }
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
