// Rows at a keyboard, through a pseudo-terminal. Most only a key press ends: a detached logger, a
// port held by another process, a log page that never reads right, a logger taken away during
// the dialogue; the runner's key-press message, then the tool's failure, exit code 1, nothing
// written. An Enter typed behind an answer that ended by itself, before the mission script
// began, is no key press.
#include <gtest/gtest.h>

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
    {.name = "enter_typed_ahead_of_the_mission_script",
     .tool = Tool::kStart,
     .lines = {LOW_ANSWERED, "Aquire a session --> Session aquired\n" + CLEARING, NEW_STATUS},
     .exitCode = 0,
     .memory = kNewMission,
     .cues = {{ERASE_PROMPT, {}, ANSWERS_THEN_ENTER}},
     .terminal = true},
    {.name = "enter_typed_ahead_then_a_key_during_the_mission_script",
     .tool = Tool::kStart,
     .lines = {LOW_ANSWERED,
               "Setup clear memory --> Write to setup clear memory\n"
               "Write clear memory bit --> Vantor not on Strand Net\n.",
               KEY_PRESS + "Vantr missioning not complete, end program\n"},
     .exitCode = 1,
     .memory = kUnchanged,
     .cues = {{ERASE_PROMPT, {"detach"}, ANSWERS_THEN_ENTER},
              {"Write clear memory bit --> Vantor not on Strand Net\n.", {}, "x"}},
     .terminal = true},
};

class TerminalRows : public ::testing::TestWithParam<Row> {};

TEST_P(TerminalRows, EndsCompleteOrInAClearFailure) {
  CheckRow(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Keyboard, TerminalRows, ::testing::ValuesIn(ROWS), RowName);

}  // namespace
}  // namespace e2e
