// vanstart as a user runs it, on a bench in instant timing: a mission started through piped
// answers and what the logger then holds, the ways out of the dialogue, repeated clearing and
// writing, a key press while no logger answers, and the command line.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "tests/support/peek_bytes.h"
#include "vanfetch/tests/sample_bench.h"
#include "vanfetch/tests/test_bench.h"

namespace {

// VANSTART_PATH is not set in this code, so the build has to supply it as a string literal naming
// the program to run.
const std::string VANSTART = VANSTART_PATH;

// Compared letter for letter with what the program prints, spelling included. The serial number
// here is the one the sample bench's logger must report, and it returns in the "Serial Number"
// line of the new state.
const std::string STATUS_PROGRESS =
    "Aquire a session --> Session aquired\n"
    "Verify Strand --> Strand setup is success\n"
    "Search for Vantor --> Vantor found: 5E0000000A1B2C21\n"
    "Read the mission status --> Status page read from Vantor\n"
    "Release the session --> Strand Net released\n"
    "Finished --> Operation complete\n"
    "End script normally\n";

// The order matters as much as the words: clearing is verified before the clock and control are
// written, and the sample rate goes last because that write starts the mission.
const std::string MISSION_PROGRESS =
    "Aquire a session --> Session aquired\n"
    "Setup clear memory --> Write to setup clear memory\n"
    "Write clear memory bit --> Memory written to Vantor\n"
    "Clear the memory --> Clear memory command sent\n"
    "Verify memory is clear --> Memory is clear\n"
    "Setup to write the real time clock --> Write time, clock alarm, and trips setup\n"
    "Write the real time clock --> Memory written to Vantor\n"
    "Setup to write the control --> Write control, mission delay, clear flags setup\n"
    "Write the control --> Memory written to Vantor\n"
    "Setup to write the sample rate to start mission --> Write sample rate setup\n"
    "Write the sample rate --> Memory written to Vantor\n"
    "Read the new mission status --> Status page read from Vantor\n"
    "Release the session --> Strand Net released\n"
    "Finished --> Operation complete\n"
    "End script normally\n";

// Delay 5, rate 10, roll-over yes, high 30, low -5 (Celsius).
const std::string CELSIUS_ANSWERS = "05\n10\n030\n-5\n";

// The echo of CELSIUS_ANSWERS. A yes/no answer ends by itself after one key, so "05" is 0 for the
// erase question and 5 for the delay, and "030" is 0 for roll-over and 30 for the high threshold.
// Numbers closed with Enter show three newlines, one from the Enter key and two from AskNumber;
// the one-key answers show two.
const std::string CELSIUS_DIALOGUE =
    "Erase current mission\n  (0) yes\n  (1) no\nAnswer:0\n\n"
    "\nEnter start delay in minutes\nAnswer (0 to 65535):5\n\n\n"
    "\nEnter sample rate in minutes\nAnswer (1 to 255):10\n\n\n"
    "Enable roll-over\n  (0) yes\n  (1) no\nAnswer:0\n\n"
    "\nEnter high temperature threshold in Celsius\nAnswer (-40 to 85):30\n\n\n"
    "\nEnter low temperature threshold in Celsius\nAnswer (-40 to 85):-5\n\n\n";

// Unpacks two decimal digits held in one byte: 0x59 gives 5 * 10 + 9 = 59. Flag bits must be
// masked off first, or they would count as part of the tens digit.
int FromBcd(int byte) {
  return (byte >> 4) * 10 + (byte & 0x0F);
}

// Gives each test its own bench, loaded with the sample mission before the body runs. Tests that
// run vanstart several times load it again themselves when an earlier run has changed the logger.
class VanstartRun : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    // A fatal failure in SetUp keeps the test body from running, so no test works on a half-loaded
    // bench.
    ASSERT_TRUE(LoadSampleBench(bench, why)) << why;
  }

  // The logger's bytes from `address`, read with strandsim peek.
  std::vector<int> Peek(int address, int count) const {
    // The numbers are passed in decimal, so 0x200 reaches peek as "512".
    const ProgramRun run = bench.Sim({"peek", std::to_string(address), std::to_string(count)});
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value. Callers therefore check the size before they index the result.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return testsupport::PeekBytes(run.out);
  }

  // 0x1800 is 6144 bytes from address 0, so the register page at 0x200 is compared along with the
  // rest.
  std::vector<int> Memory() const { return Peek(0, 0x1800); }

  static std::string Between(const std::string& text, const std::string& from,
                             const std::string& to) {
    const std::size_t begin = text.find(from);
    if (begin == std::string::npos) return "";
    const std::size_t end = text.find(to, begin + from.size());
    return text.substr(begin + from.size(),
                       end == std::string::npos ? end : end - begin - from.size());
  }

  TestBench bench;
};

TEST_F(VanstartRun, StartsAMissionFromPipedAnswers) {
  // Taken on both sides of the run to bracket the moment at which the script set the logger's
  // clock.
  const std::time_t before = std::time(nullptr);
  const ProgramRun run = bench.Run(VANSTART, {}, CELSIUS_ANSWERS);
  const std::time_t after = std::time(nullptr);
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;

  // Banner, status, the old state, the dialogue, the mission script, the new state.
  EXPECT_EQ(run.out.substr(0, 23), "\nvanstart Version 1.03\n");
  // One joined string, so nothing else may be printed between the parts. The single newlines
  // around the old state come from PrintMissionState, which puts one before and one after the
  // status text.
  EXPECT_NE(
      MaskPcTime(run.out).find("\n\n\n" + STATUS_PROGRESS + "\n" + SampleStatusText(0) + "\n" +
                               CELSIUS_DIALOGUE + MISSION_PROGRESS + "\nMission State\n"),
      std::string::npos)
      << run.out;
  // The output holds two state blocks, the old mission's and the new one's; searching from the end
  // picks the new one.
  const std::string newState = run.out.substr(run.out.rfind("\nMission State\n"));
  for (const char* line :
       {"Serial Number of VX7140: 5E0000000A1B2C21\n", "Sample rate: 10 minute(s)\n",
        "Roll-Over Enabled: yes\n", "Mission Start delay: 5 minute(s)\n", "Mission Samples: 0\n",
        "High Threshold:   30.0\n", "Low Threshold:   -5.0\n"}) {
    EXPECT_NE(newState.find(line), std::string::npos) << line << newState;
  }
  EXPECT_EQ(newState.substr(newState.size() - 2), "\n\n");

  const std::vector<int> page = Peek(0x200, 32);
  ASSERT_EQ(page.size(), 32u);
  // Thresholds count half degrees from -40, so -5 is stored as (-5 + 40) * 2 = 70 and 30 as (30 +
  // 40) * 2 = 140.
  EXPECT_EQ(page[0x0B], 70);   // -5 C
  EXPECT_EQ(page[0x0C], 140);  // 30 C
  EXPECT_EQ(page[0x0D], 10);
  EXPECT_EQ(page[0x0E], 0x48);  // clear enable and roll-over
  // The delay can reach 65535 and takes two bytes, low byte first: 5 is stored as 5, then 0.
  EXPECT_EQ(page[0x12], 5);
  EXPECT_EQ(page[0x13], 0);
  for (std::size_t alarm = 0x07; alarm <= 0x0A; ++alarm)
    EXPECT_EQ(page[alarm], 0) << alarm;
  std::tm clock{};
  // The masks drop bits that are not digits before decoding. The month becomes zero-based for
  // std::tm, and the top bit of the month byte adds a century: year byte 0x26 with that bit set
  // gives 126, which std::tm reads as 2026.
  clock.tm_sec = FromBcd(page[0] & 0x7F);
  clock.tm_min = FromBcd(page[1] & 0x7F);
  clock.tm_hour = FromBcd(page[2] & 0x3F);
  clock.tm_mday = FromBcd(page[4] & 0x3F);
  clock.tm_mon = FromBcd(page[5] & 0x1F) - 1;
  clock.tm_year = FromBcd(page[6]) + ((page[5] & 0x80) != 0 ? 100 : 0);
  // A negative value lets mktime work out whether daylight saving time applies; 0 would put the
  // result an hour off in summer in zones that use it.
  clock.tm_isdst = -1;
  const std::time_t written = std::mktime(&clock);
  EXPECT_GE(written, before);  // the PC's clock plus one second, when the script ran
  EXPECT_LE(written, after + 2);
  // Must follow mktime, which fills in tm_wday from the date. The logger's weekday thus counts
  // from Sunday as 0.
  EXPECT_EQ(FromBcd(page[3]), clock.tm_wday);
}

// The option is recognised by the letter after the slash in either case, so the whole lower-case
// word works. The upper limit 185 is 85 C converted: 85 * 9 / 5 + 32.
TEST_F(VanstartRun, AsksForThresholdsInFahrenheit) {
  // High 86 F and low 23 F: the raw bytes of 30 and -5 C.
  const ProgramRun run = bench.Run(VANSTART, {"/fahrenheit"}, "05\n10\n086\n23\n");
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_NE(run.out.find("\nEnter high temperature threshold in Fahrenheit\nAnswer (-40 to 185):"
                         "86\n\n\n"),
            std::string::npos);
  const std::vector<int> page = Peek(0x200, 32);
  ASSERT_EQ(page.size(), 32u);
  EXPECT_EQ(page[0x0C], 140);
  EXPECT_EQ(page[0x0B], 70);
  const std::string newState = run.out.substr(run.out.rfind("\nMission State\n"));
  EXPECT_NE(newState.find("High Threshold:   86.0\n"), std::string::npos) << newState;
  EXPECT_NE(newState.find("Low Threshold:   23.0\n"), std::string::npos) << newState;
}

TEST_F(VanstartRun, DecliningToEraseLeavesTheLoggerAlone) {
  const std::vector<int> before = Memory();
  // A single "1" is enough, as the one-character entry ends without Enter. The process then exits
  // inside the dialogue with code 0, unlike an abort, which returns 1 from main.
  const ProgramRun run = bench.Run(VANSTART, {}, "1");
  EXPECT_EQ(run.exitCode, 0);
  const std::string tail = "Answer:1\n\nCurrent mission left undisturbed, end program\n";
  // Guards the subtraction below: with shorter output the unsigned difference would wrap and
  // substr would throw.
  ASSERT_GE(run.out.size(), tail.size());
  EXPECT_EQ(run.out.substr(run.out.size() - tail.size()), tail);
  EXPECT_EQ(Memory(), before);
}

TEST_F(VanstartRun, EscapeOrTheEndOfTheAnswersAbortsBeforeTheLoggerIsTouched) {
  const std::vector<int> before = Memory();
  // The input runs out at the sample rate, Escape is pressed at the high threshold, and the input
  // runs out at the low threshold, the last question. Running out of input must end just as Escape
  // does.
  for (const std::string& answers :
       {std::string("05\n"), std::string("05\n10\n0\x1b"), std::string("05\n10\n030\n")}) {
    const ProgramRun run = bench.Run(VANSTART, {}, answers);
    EXPECT_EQ(run.exitCode, 1) << answers;
    const std::string tail = "  Aborted\n\nAborting program\n";
    ASSERT_GE(run.out.size(), tail.size());
    EXPECT_EQ(run.out.substr(run.out.size() - tail.size()), tail) << answers;
    // Looks for a step found only in the mission script; "Aquire a session" would not do, since
    // the status script prints it too.
    EXPECT_EQ(run.out.find("Setup clear memory"), std::string::npos);
    EXPECT_EQ(Memory(), before) << answers;
  }
}

TEST_F(VanstartRun, RepeatsTheClearingUntilTheMemoryIsClear) {
  // With a count of 2, two verifications fail and the third succeeds.
  ASSERT_EQ(bench.Sim({"fault", "noclear", "2"}).exitCode, 0);
  const ProgramRun run = bench.Run(VANSTART, {}, CELSIUS_ANSWERS);
  EXPECT_EQ(run.exitCode, 0) << run.out;
  const std::string clearing =
      "Setup clear memory --> Write to setup clear memory\n"
      "Write clear memory bit --> Memory written to Vantor\n"
      "Clear the memory --> Clear memory command sent\n";
  // All three clearing steps are repeated after a failed check, not just the clear command, while
  // the session is acquired once.
  const std::string expected = "Aquire a session --> Session aquired\n" + clearing +
                               "Verify memory is clear --> Memory did NOT clear\n" + clearing +
                               "Verify memory is clear --> Memory did NOT clear\n" + clearing +
                               "Verify memory is clear --> Memory is clear\n"
                               "Setup to write the real time clock --> ";
  EXPECT_NE(run.out.find(expected), std::string::npos) << run.out;
  EXPECT_EQ(Peek(0x20D, 1), std::vector<int>{10});
}

TEST_F(VanstartRun, RepeatsAWriteThatDidNotTake) {
  for (const char* fault : {"scratch", "nocopy"}) {
    std::string why;
    // The previous pass started a mission and used up its fault, so each fault begins from a fresh
    // sample bench.
    ASSERT_TRUE(LoadSampleBench(bench, why)) << why;
    ASSERT_EQ(bench.Sim({"fault", fault, "1"}).exitCode, 0);
    const ProgramRun run = bench.Run(VANSTART, {}, CELSIUS_ANSWERS);
    EXPECT_EQ(run.exitCode, 0) << fault << run.out;
    // The first write of the script meets the fault. The success text follows the failure with no
    // new step name, which shows that the same step was tried again.
    EXPECT_NE(run.out.find("Write clear memory bit --> Vantor not on Strand Net\n"
                           "Memory written to Vantor\n"
                           "Clear the memory --> "),
              std::string::npos)
        << fault << run.out;
    const std::vector<int> page = Peek(0x200, 32);
    ASSERT_EQ(page.size(), 32u);
    EXPECT_EQ(page[0x0D], 10) << fault;
    EXPECT_EQ(page[0x0E], 0x48) << fault;
  }
}

TEST_F(VanstartRun, AKeyStopsTheSearchForADetachedLogger) {
  ASSERT_EQ(bench.Sim({"detach"}).exitCode, 0);
  // Peek also expects exit code 0 here, so the simulator must be able to read the memory of a
  // detached logger.
  const std::vector<int> before = Memory();
  const ProgramRun run = bench.RunAtKeyboard(VANSTART, {}, "Vantor not on Strand Net\n", ' ');
  EXPECT_EQ(run.exitCode, 1) << run.out;
  const std::string tail = "Aborting script due to key press\nVantr not found, end program\n";
  ASSERT_GE(run.out.size(), tail.size());
  EXPECT_EQ(run.out.substr(run.out.size() - tail.size()), tail);
  EXPECT_EQ(run.out.find("Erase current mission"), std::string::npos);
  EXPECT_EQ(Memory(), before);
}

TEST_F(VanstartRun, StartedWithStandardStreamsClosedNoBenchFileTakesTheirPlace) {
  // With no console output the mission is still started, and the bench keeps its own text.
  for (const char* closing : {">&-", ">&- 2>&-"}) {
    std::string why;
    ASSERT_TRUE(LoadSampleBench(bench, why)) << why;
    // The shell takes the word after the command string as $0, and exec replaces the shell, so the
    // exit code is vanstart's own.
    const ProgramRun run = bench.Run(
        "/bin/sh", {"-c", std::string("exec \"$0\" ") + closing, VANSTART}, CELSIUS_ANSWERS);
    EXPECT_EQ(run.exitCode, 0) << closing << run.err;
    // With the output closed there is no text to check, so the new sample rate is the proof that
    // the mission started.
    EXPECT_EQ(Peek(0x20D, 1), std::vector<int>{10}) << closing;
  }
  // With no keyboard at all the first question reads the end of the input: nothing is changed.
  const std::vector<int> before = Memory();
  const ProgramRun run = bench.Run("/bin/sh", {"-c", "exec \"$0\" <&-", VANSTART});
  EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
  EXPECT_NE(run.out.find("Answer:  Aborted\n\nAborting program\n"), std::string::npos) << run.out;
  EXPECT_EQ(Memory(), before);
}

const std::string USAGE =
    "\nusage: vanstart </Fahrenheit>\n"
    "  - Vantor missioning on the default\n"
    "    Strand port (use Wayfix32.exe to set)\n"
    "  - </Fahrenheit> optional Fahrenheit mode (default Celsius)\n"
    "  - version 1.03\n";

// Uses a bench that was never loaded. The last run shows that going on to the driver there gives
// the port error, so seeing the usage alone proves it was answered earlier. "/F" with "x" asks for
// it by exceeding the one argument allowed.
TEST(VanstartCommandLine, UsageIsShownBeforeAnyDriverIsRead) {
  const std::string& usage = USAGE;
  TestBench noBench;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"?"}, std::vector<std::string>{"/?"},
        std::vector<std::string>{"/F", "x"}}) {
    const ProgramRun run = noBench.Run(VANSTART, args);
    EXPECT_EQ(run.exitCode, 1) << args[0];
    EXPECT_EQ(run.out, usage) << args[0];
  }
  const ProgramRun run = noBench.Run(VANSTART, {"/F"});
  EXPECT_EQ(run.exitCode, 1);
  // The whole output is compared, so the banner must not appear before the port has been read.
  EXPECT_EQ(run.out, "ERROR, Could not read the default PortNum and PortType!\n");
}

// One argument that is neither the Fahrenheit option nor asks for the usage is ignored.
TEST_F(VanstartRun, DoubleDashWordsAreIgnored) {
  for (const std::string word : {"--help", "--version"}) {
    const ProgramRun run = bench.Run(VANSTART, {word}, CELSIUS_ANSWERS);
    EXPECT_EQ(run.exitCode, 0) << word << run.out;
    // The Celsius wording of the dialogue also shows that the ignored word did not switch to
    // Fahrenheit.
    EXPECT_NE(run.out.find(CELSIUS_DIALOGUE + MISSION_PROGRESS), std::string::npos)
        << word << run.out;
  }
}

}  // namespace
