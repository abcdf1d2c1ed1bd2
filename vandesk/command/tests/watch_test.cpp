// vandesk watch as a user runs it on the sample bench: one logger archived with its line, its
// report the one vanfetch writes, its PDF and JSON beside it, a second download under a name
// of its own, the re-arm and the line's facts, the line as JSON, the timeout, the signals, and
// every bad input refused untouched.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/peek_bytes.h"
#include "vandesk/command/tests/desk_fixture.h"
#include "vandesk/command/tests/desk_process.h"

namespace {

// Judges vandesk from outside: by its exit code, what it prints, the files it leaves in the
// archive directory and the bytes left in the logger's memory. Desk runs a command to its end and
// hands back code and output together, while the signal test uses DeskProcess, since it has to act
// while the wait is still going on. A test that needs an empty reader calls Sim({"detach"}) before
// starting vandesk; the others find the sample logger in place and pass --once so that the command
// ends.
class Watch : public DeskFixture {};

TEST_F(Watch, ArchivesTheLoggerAsVanfetchWritesItWithItsLine) {
  struct Case {
    std::vector<std::string> deskOptions;
    std::vector<std::string> fetchOptions;
    const char* unit;
  };
  // The four combinations of the two flags, each vandesk option paired with the vanfetch switch
  // that must give the same report. The unit is searched for with a blank on both sides, so a C or
  // F inside a word or a serial does not count.
  const Case cases[] = {{{}, {}, " C "},
                        {{"--fahrenheit"}, {"/F"}, " F "},
                        {{"--dump"}, {"/D"}, " C "},
                        {{"--fahrenheit", "--dump"}, {"/F", "/D"}, " F "}};
  for (const Case& c : cases) {
    const std::string expected = VanfetchReport(c.fetchOptions);
    // The archive is carried over from one case to the next, so the listing from before the run is
    // what tells the new report from the earlier ones.
    const std::vector<std::string> before = ArchiveFiles(".txt");
    std::vector<std::string> args = {"watch", ArchivePath(), "--once"};
    args.insert(args.end(), c.deskOptions.begin(), c.deskOptions.end());
    const ProgramRun run = Desk(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    ASSERT_TRUE(OneLine(run.out)) << run.out;
    // rfind with position 0 can match only at the start, so this is a "starts with" test; the same
    // form is used for the PDF and JSON below.
    EXPECT_EQ(run.out.rfind(std::string(SAMPLE_SERIAL) + "  ", 0), 0u) << run.out;
    for (const char* field : {" samples  min ", "  max ", "  MKT ", " excursion"})
      EXPECT_NE(run.out.find(field), std::string::npos) << field << " in " << run.out;
    EXPECT_NE(run.out.find(c.unit), std::string::npos) << run.out;

    const std::vector<std::string> after = ArchiveFiles(".txt");
    // Must hold before the search below: with exactly one more file than before, the name left in
    // added is the new report.
    ASSERT_EQ(after.size(), before.size() + 1);
    std::string added;
    for (const std::string& name : after)
      if (std::find(before.begin(), before.end(), name) == before.end()) added = name;
    EXPECT_NE(run.out.find(added), std::string::npos) << run.out;
    // Only the archived side is masked here, so VanfetchReport has to return its text with the
    // PC's time already masked in the same way.
    EXPECT_EQ(MaskPcTime(ReadFile(ArchivePath() + "/" + added)), expected) << added;
    // Drops the four characters of ".txt"; the PDF and the JSON must share what is left of the
    // name.
    const std::string stem = added.substr(0, added.size() - 4);
    EXPECT_EQ(ReadFile(ArchivePath() + "/" + stem + ".pdf").rfind("%PDF-", 0), 0u);
    EXPECT_EQ(ReadFile(ArchivePath() + "/" + stem + ".json").rfind("{", 0), 0u);
  }
  // Four downloads of one logger, four names: none replaced another.
  EXPECT_EQ(ArchiveFiles(".txt").size(), 4u);
  EXPECT_EQ(ArchiveFiles(".pdf").size(), 4u);
}

TEST_F(Watch, ReArmsFromAProfileOnlyAfterTheDownloadIsArchived) {
  const std::string profile = WriteText("desk.profile", CELSIUS_PROFILE);
  const ProgramRun run = Desk({"watch", ArchivePath(), "--once", "--rearm", profile});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ASSERT_TRUE(OneLine(run.out)) << run.out;
  // Sample rate 10, roll-over on, high 25 C and low 5 C as raw bytes, the mission in progress.
  const std::vector<int> page = testsupport::PeekBytes(Memory());
  // An assertion, not an expectation: it ends the test on a short read, before the indexes below,
  // up to 0x14, could run past the vector.
  ASSERT_EQ(page.size(), 32u);
  EXPECT_EQ(page[0x0D], 10);
  // Both limits fit raw = 2 * (C + 40): 25 C gives 130 and 5 C gives 90.
  EXPECT_EQ(page[0x0C], 130);
  EXPECT_EQ(page[0x0B], 90);
  EXPECT_EQ(page[0x0E] & 0x08, 0x08);
  EXPECT_EQ(page[0x14] & 0x20, 0x20);
  // The mission archived is the one before the re-arm.
  ASSERT_EQ(ArchiveFiles(".txt").size(), 1u);
  // The line gives the verdict after the excursions (the sample's log holds only part of its
  // mission) and says how the logger was started again, before the file.
  const std::string file = ArchivePath() + "/" + ArchiveFiles(".txt")[0];
  // The counts have to agree with each other: 3 periods below and 2 above make the 5 excursions.
  // The text also proves that the old mission was archived, since the limits named are 2.5 and
  // 30.0 C, not the 5.0 and 25.0 C of the profile.
  EXPECT_NE(run.out.find(" 5 excursions  incomplete: the log holds 2048 of the mission's 2500 "
                         "samples; 3 below 2.5 C for 1 h 30 min, 2 above 30.0 C for 1 h 30 min  "),
            std::string::npos)
      << run.out;
  // Then what else needs attention (the sample logger's clock stands years off), the file last.
  const std::size_t rearmed = run.out.find("  re-armed 10 min 5.0-25.0 C roll-over yes  ");
  EXPECT_NE(rearmed, std::string::npos) << run.out;
  EXPECT_LT(rearmed, run.out.find("  clock ")) << run.out;
  // With the newline included, the match also proves that nothing follows the file's path on the
  // line.
  EXPECT_NE(run.out.find(" behind the PC  " + file + "\n"), std::string::npos) << run.out;
}

TEST_F(Watch, JsonGivesOneObjectWithTheVerdictTheReferencesAndTheRearm) {
  const std::string profile = WriteText("desk.profile", CELSIUS_PROFILE);
  // The shipment value holds a blank and quotation marks: it must arrive as one value and be
  // escaped on output, or the parse below throws or the references differ.
  const ProgramRun run =
      Desk({"watch", ArchivePath(), "--once", "--json", "--rearm", profile, "--reference",
            "shipment=SH-1 \"quoted\"", "--reference", "batch=B7"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ASSERT_TRUE(OneLine(run.out)) << run.out;
  const nlohmann::json object = nlohmann::json::parse(run.out);
  EXPECT_EQ(object["serial"], SAMPLE_SERIAL);
  EXPECT_EQ(object["record"], 1);
  EXPECT_EQ(object["imported"], false);
  EXPECT_EQ(object["verdict"]["kind"], "incomplete");
  // A braced list of key and value pairs becomes a JSON object here, and the comparison covers the
  // whole object, so an additional key would fail it too. The 90 minutes are the 1 h 30 min of the
  // text line.
  EXPECT_EQ(object["verdict"]["below"], nlohmann::json({{"periods", 3}, {"minutes", 90}}));
  EXPECT_EQ(object["verdict"]["above"], nlohmann::json({{"periods", 2}, {"minutes", 90}}));
  EXPECT_EQ(object["references"],
            nlohmann::json({{"shipment", "SH-1 \"quoted\""}, {"batch", "B7"}}));
  EXPECT_EQ(object["rearmed"]["sampleRateMinutes"], 10);
  EXPECT_EQ(object["rearmed"]["rollOver"], true);
  EXPECT_EQ(object["facts"][1], "re-armed 10 min 5.0-25.0 C roll-over yes");
  EXPECT_EQ(object["file"], ArchivePath() + "/" + ArchiveFiles(".txt")[0]);
}

TEST_F(Watch, GivesUpAWaitAfterItsTimeoutWithExitTwo) {
  Sim({"detach"});
  // A fraction of a second is accepted, which keeps the test short; 0 and negative values are
  // among the refused inputs further down.
  const ProgramRun run = Desk({"watch", ArchivePath(), "--timeout", "0.3"});
  EXPECT_EQ(run.exitCode, 2) << run.err;
  EXPECT_TRUE(OneLine(run.err)) << run.err;
  EXPECT_NE(run.err.find("no logger"), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(ArchiveFiles(".txt").empty());
}

// Whether the process has a handler of its own for `signalNumber`, from /proc.
bool Catches(pid_t pid, int signalNumber) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("SigCgt:", 0) != 0) continue;
    // The kernel writes the mask in hexadecimal after the seven characters of "SigCgt:", and
    // stoull skips the tab between. Signal n is bit n - 1: SIGTERM, 15, is bit 14, so a mask of
    // 4000 shifted right by 14 leaves 1.
    const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
    return (mask >> (signalNumber - 1) & 1) != 0;
  }
  // Reached when the status file cannot be read or has no such line; the caller then simply polls
  // again until its deadline.
  return false;
}

TEST_F(Watch, EndsOnSigintAndSigtermWithTheirExitCodes) {
  Sim({"detach"});
  for (const auto& [signalNumber, exitCode] : {std::pair{SIGINT, 130}, std::pair{SIGTERM, 143}}) {
    DeskProcess desk({VANDESK, "watch", ArchivePath()}, {"STRAND_BENCH=" + bench.bench()});
    ASSERT_TRUE(desk.Started());
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // A signal sent before vandesk has installed its handler would meet the default action and
    // kill the process, with no exit code of its own to check. The wait therefore asks about the
    // very signal about to be sent. After 60 seconds it is sent anyway, so a missing handler shows
    // up as a failed test, not as a hang.
    while (!Catches(desk.Pid(), signalNumber) && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    desk.Signal(signalNumber);
    EXPECT_EQ(desk.Finish(), exitCode) << desk.Err();
    EXPECT_EQ(desk.Out(), "");
  }
  EXPECT_TRUE(ArchiveFiles(".txt").empty());
}

TEST_F(Watch, RefusesBadInputWithOneLineAndTouchesNothing) {
  const std::string badProfile = WriteText("bad.profile", "unit = C\nsample-rate = 0\n");
  // Each limit is plausible alone; only the pair is wrong, with high below low.
  const std::string invertedProfile =
      WriteText("inverted.profile",
                "start-delay = 0\nsample-rate = 10\nroll-over = no\nhigh = 5\nlow = 25\n");
  // Many entries differ in one detail from a command that works. "--reference shipment=SH-1" is
  // refused for want of --once, as the JSON test passes references together with it, and the two
  // batch values are refused as a repeated key.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"frobnicate", ArchivePath()},
      {"watch"},
      {"watch", ArchivePath(), ArchivePath() + "2"},
      {"watch", ArchivePath(), "--bogus"},
      {"watch", ArchivePath(), "--once=yes"},
      {"watch", ArchivePath(), "--timeout"},
      {"watch", ArchivePath(), "--timeout", "soon"},
      {"watch", ArchivePath(), "--timeout", "-1"},
      {"watch", ArchivePath(), "--timeout", "0"},
      {"watch", ArchivePath(), "--name", "../{serial}"},
      {"watch", ArchivePath(), "--name", "/tmp/{serial}"},
      {"watch", ArchivePath(), "--name", "{colour}"},
      {"watch", ArchivePath(), "--name", "{serial"},
      {"watch", ArchivePath(), "--rearm", badProfile},
      {"watch", ArchivePath(), "--rearm", invertedProfile},
      {"watch", ArchivePath(), "--rearm", bench.dir() + "/missing.profile"},
      {"watch", ArchivePath(), "--rearm", bench.dir()},
      {"watch", ArchivePath(), "--reference", "shipment=SH-1"},
      {"watch", ArchivePath(), "--once", "--reference", "colour=red"},
      {"watch", ArchivePath(), "--once", "--reference", "shipment="},
      {"watch", ArchivePath(), "--once", "--reference", "shipment"},
      {"watch", ArchivePath(), "--once", "--reference", "note=" + std::string(257, 'n')},
      {"watch", ArchivePath(), "--once", "--reference", "note=a\nb"},
      {"watch", ArchivePath(), "--once", "--reference", "batch=1", "--reference", "batch=2"},
      {"watch", ArchivePath(), "--once", "--json=yes"},
  };
  // Taken once before all cases and compared once after them, so a write to the logger by any one
  // of them shows at the end.
  const std::string memory = Memory("0", "0x1800");
  for (const std::vector<std::string>& args : cases) {
    const ProgramRun run = DeskRefuses(args);
    EXPECT_EQ(run.err.rfind("vandesk", 0), 0u) << run.err;
    // The archive directory is made by the first watch that runs, so its absence after each case
    // shows that the input was refused before anything was created.
    EXPECT_FALSE(std::filesystem::exists(ArchivePath())) << Words(args);
  }
  EXPECT_EQ(Memory("0", "0x1800"), memory);
}

}  // namespace
