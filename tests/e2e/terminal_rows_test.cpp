// Rows that only a key press ends, through a pseudo-terminal: a detached logger, a port held
// by another process, a log page that never reads right, a logger taken away during the
// dialogue. The runner's key-press message, then the tool's failure, exit code 1, nothing
// written.
#include <gtest/gtest.h>

#include "tests/e2e/matrix_row.h"

namespace e2e {
namespace {

using enum FileAfter;
using enum MemoryAfter;

const std::string KEY_PRESS = "Aborting script due to key press\n";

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
};

class TerminalRows : public ::testing::TestWithParam<Row> {};

TEST_P(TerminalRows, EndsCompleteOrInAClearFailure) {
  CheckRow(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Keyboard, TerminalRows, ::testing::ValuesIn(ROWS), RowName);

}  // namespace
}  // namespace e2e
