// Rows at a keyboard, through a pseudo-terminal. Most only a key press ends: a detached logger, a
// port held by another process, a log page that never reads right, a logger taken away during
// the dialogue; the runner's key-press message, then the tool's failure, exit code 1, nothing
// written. An Enter typed behind an answer that ended by itself is the next answer; behind the
// last answer it is a key waiting when the mission script begins, which stops it after its
// first row, before anything is written.
#include <gtest/gtest.h>

#include "tests/e2e/bench_fixture.h"
#include "tests/e2e/matrix_row.h"

namespace e2e {
namespace {

using enum FileAfter;
using enum MemoryAfter;

const std::string KEY_PRESS = "Aborting script due to key press\n";

// MISSION_ANSWERS with the low threshold typed as "-05", which fills its three places and so
// ends by itself; the Enter behind it is typed ahead of the mission script.
const std::string ANSWERS_THEN_ENTER = "05\n10\n030\n-05\n";
const std::string LOW_ANSWERED = "Answer (-40 to 85):-05\n\n";

// MISSION_ANSWERS with the sample rate typed as "010", which ends by itself, so that the Enter
// behind it answers the roll-over question: 0, yes, as MISSION_ANSWERS has it.
const std::string ENTER_AS_THE_NEXT_ANSWER = "05\n010\n30\n-5\n";

const Row ROWS[] = {
    {.name = "detached_logger_download",
     .sim = {{"detach"}},
     .lines = {"Search for Vantor --> Vantor not on Strand Net\n.", KEY_PRESS + NOT_DOWNLOADED},
     .exitCode = 1,
     .file = kEmpty,
     .cues = {{"Search for Vantor --> Vantor not on Strand Net\n.", {}, "q"}},
     .terminal = true},
    {.name = "detached_logger_mission_start",
     .tool = Tool::kStart,
     .sim = {{"detach"}},
     .lines = {"Search for Vantor --> Vantor not on Strand Net\n.", KEY_PRESS + NOT_FOUND},
     .exitCode = 1,
     .memory = kUnchanged,
     .cues = {{"Search for Vantor --> Vantor not on Strand Net\n.", {}, " "}},
     .terminal = true},
    {.name = "port_0_in_use_by_other_process",
     .sim = {{"port", "fail"}},
     .lines = {"Port number: 0    Port type: 0\n",
               "Aquire a session --> Strand Net in use by other process\n.",
               KEY_PRESS + NOT_DOWNLOADED},
     .exitCode = 1,
     .file = kEmpty,
     .defaultPrt = "0\n",
     .cues = {{"Strand Net in use by other process\n.", {}, "q"}},
     .terminal = true},
    {.name = "log_page_that_never_reads_right",
     .sim = {{"fault", "crc", "150", "100000"}},
     .lines = {"Read the log pages --> Vantor not on Strand Net\n.", KEY_PRESS + NOT_DOWNLOADED},
     .exitCode = 1,
     .file = kEmpty,
     .cues = {{"Read the log pages --> Vantor not on Strand Net\n..", {}, "q"}},
     .terminal = true},
    {.name = "logger_detached_during_the_dialogue",
     .tool = Tool::kStart,
     .lines = {ERASE_PROMPT,
               "Setup clear memory --> Write to setup clear memory\n"
               "Write clear memory bit --> Vantor not on Strand Net\n.",
               KEY_PRESS + "Vantr missioning not complete, end program\n"},
     .exitCode = 1,
     .memory = kUnchanged,
     .cues = {{ERASE_PROMPT, {"detach"}, MISSION_ANSWERS},
              {"Write clear memory bit --> Vantor not on Strand Net\n.", {}, "x"}},
     .terminal = true},
    {.name = "enter_typed_after_the_last_answer_stops_the_mission_start",
     .tool = Tool::kStart,
     .lines = {LOW_ANSWERED, "Aquire a session --> Session aquired\n" + KEY_PRESS +
                                 "Vantr missioning not complete, end program\n"},
     .exitCode = 1,
     .memory = kUnchanged,
     .cues = {{ERASE_PROMPT, {}, ANSWERS_THEN_ENTER}},
     .terminal = true},
    {.name = "enter_after_an_answer_that_ended_by_itself_is_the_next_answer",
     .tool = Tool::kStart,
     .lines = {"Answer (1 to 255):010\n\n", "Answer:\n\n",
               "Aquire a session --> Session aquired\n" + CLEARING, NEW_STATUS},
     .exitCode = 0,
     .memory = kNewMission,
     .cues = {{ERASE_PROMPT, {}, ENTER_AS_THE_NEXT_ANSWER}},
     .terminal = true},
};

class TerminalRows : public ::testing::TestWithParam<Row> {};

TEST_P(TerminalRows, EndsCompleteOrInAClearFailure) {
  CheckRow(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Keyboard, TerminalRows, ::testing::ValuesIn(ROWS), RowName);

// The key that stopped a download is still in the terminal when vanfetch has ended: the shell's
// next command reads it (waiting up to two seconds for one key).
TEST(Keyboard, TheKeyThatStoppedADownloadStaysForTheNextReader) {
  TempBench bench;
  std::string why;
  ASSERT_TRUE(bench.ok());
  ASSERT_TRUE(bench.LoadDemo(why)) << why;
  ASSERT_TRUE(bench.SimAll({{"detach"}}, why)) << why;
  Child child;
  child.argv = {"/bin/sh", "-c",
                "\"$0\" mission.txt; status=$?; stty -icanon min 0 time 20; "
                "printf 'next reader: %s\\n' \"$(head -c 1)\"; exit $status",
                VANFETCH};
  child.terminal = Terminal::kKeyboard;
  child.cues = {{"Search for Vantor --> Vantor not on Strand Net\n.", {}, "q"}};
  const Outcome run = bench.Run(child);
  EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
  EXPECT_NE(run.out.find(KEY_PRESS + NOT_DOWNLOADED + "next reader: q\n"), std::string::npos)
      << run.out;
}

}  // namespace
}  // namespace e2e
