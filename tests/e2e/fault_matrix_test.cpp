// The bus faults of the bench, each at the row where it strikes: shorts, CRC errors, a logger
// that does not answer, failing page reads, memory that does not clear, scratchpad read-backs
// and copies that do not take, both tools, through piped answers.
#include <gtest/gtest.h>

#include "tests/e2e/matrix_row.h"

namespace e2e {
namespace {

using enum FileAfter;
using enum MemoryAfter;

std::string ReadAgain(const std::string& row, int fails, const std::string& success) {
  return row + " --> Vantor not on Strand Net\n" + Dots(fails - 1) + success + "\n";
}

// A result text printed once with its line break, then a mark for each further time.
std::string Repeated(const std::string& text, int times, const std::string& then) {
  return text + "\n" + Dots(times - 1) + then;
}

std::string Failed(const std::string& row, const std::string& text, int times,
                   const std::string& then) {
  return row + " --> " + Repeated(text, times, then);
}

const std::string VERIFY = "Verify Strand";
const std::string STATUS = "Read the mission status";
const std::string SHORTED = "Strand shorted";
const std::string SETUP_OK = "Strand setup is success\n";
const std::string STATUS_OK = "Status page read from Vantor\n";
const std::string PAGES_OK = "Pages read from Vantor";
const std::string WRITTEN = "Memory written to Vantor";

// A download whose `page` fails its CRC `count` times while the row reading `pages` runs; the
// stream resumes at that page each time.
Row PageCrc(const std::string& name, const std::string& page, int count, const std::string& pages) {
  return {.name = name,
          .sim = {{"fault", "crc", page, std::to_string(count)}},
          .lines = {ReadAgain(pages, count, PAGES_OK), FETCH_DONE},
          .exitCode = 0,
          .file = kReport,
          .resumedFaults = count};
}

// A mission start that has to repeat the clear-memory bit's write, and then starts the mission.
Row RepeatedWrite(const std::string& name, const std::string& fault, int count) {
  return {
      .name = name,
      .tool = Tool::kStart,
      .sim = {{"fault", fault, std::to_string(count)}},
      .lines = {CLEARING.substr(0, CLEARING.find('\n') + 1) +
                    ReadAgain("Write clear memory bit", count, WRITTEN) + "Clear the memory --> ",
                NEW_STATUS},
      .exitCode = 0,
      .memory = kNewMission};
}

// The clearing sequence run again after each of `times` failed checks with `failure`.
std::string Rewinds(int times, const std::string& failure = "Memory did NOT clear") {
  std::string text = "Aquire a session --> Session aquired\n";
  for (int i = 0; i < times; ++i)
    text += CLEARING + "Verify memory is clear --> " + failure + "\n";
  return text + CLEARING + "Verify memory is clear --> Memory is clear\n" +
         "Setup to write the real time clock --> ";
}

// A fault set while vanstart waits at its first question, so that it strikes the mission
// script rather than the status script.
Row DuringDialogue(const std::string& name, std::vector<std::string> fault,
                   std::vector<std::string> lines) {
  lines.push_back(NEW_STATUS);
  return {.name = name,
          .tool = Tool::kStart,
          .lines = lines,
          .exitCode = 0,
          .memory = kNewMission,
          .cues = {{ERASE_PROMPT, fault, MISSION_ANSWERS}}};
}

const Row ROWS[] = {
    // Shorts strike the bus check: twenty failures are retried, the 21st ends the script.
    {.name = "short_3_recovered",
     .sim = {{"fault", "short", "3"}},
     .lines = {Failed(VERIFY, SHORTED, 3, SETUP_OK), FOUND, FETCH_DONE},
     .exitCode = 0,
     .file = kReport},
    {.name = "short_20_recovered",
     .sim = {{"fault", "short", "20"}},
     .lines = {Failed(VERIFY, SHORTED, 20, SETUP_OK), FOUND, FETCH_DONE},
     .exitCode = 0,
     .file = kReport},
    {.name = "short_21_aborts",
     .sim = {{"fault", "short", "21"}},
     .lines = {Failed(VERIFY, SHORTED, 21, NON_RECOVERABLE + NOT_DOWNLOADED)},
     .exitCode = 1,
     .file = kEmpty},
    {.name = "start_short_3_recovered",
     .tool = Tool::kStart,
     .sim = {{"fault", "short", "3"}},
     .lines = {Failed(VERIFY, SHORTED, 3, SETUP_OK), ERASE_PROMPT, NEW_STATUS},
     .exitCode = 0,
     .memory = kNewMission},
    {.name = "start_short_21_aborts",
     .tool = Tool::kStart,
     .sim = {{"fault", "short", "21"}},
     .lines = {Failed(VERIFY, SHORTED, 21, NON_RECOVERABLE + NOT_FOUND)},
     .exitCode = 1,
     .memory = kUnchanged},

    // CRC errors: the status page is a driver page read and counts as a failure; every
    // streamed page is read again from where it failed, for as long as it takes.
    {.name = "crc_status_page_2_recovered",
     .sim = {{"fault", "crc", "16", "2"}},
     .lines = {Failed(STATUS, "ZARN error -4", 2, STATUS_OK), FETCH_DONE},
     .exitCode = 0,
     .file = kReport},
    {.name = "crc_status_page_21_aborts",
     .sim = {{"fault", "crc", "16", "21"}},
     .lines = {Failed(STATUS, "ZARN error -4", 21, NON_RECOVERABLE + NOT_DOWNLOADED)},
     .exitCode = 1,
     .file = kEmpty},
    PageCrc("crc_alarm_first_page", "17", 1, "Read the alarm pages"),
    PageCrc("crc_alarm_last_page_twice", "19", 2, "Read the alarm pages"),
    PageCrc("crc_histogram_first_page", "64", 1, "Read the histogram pages"),
    PageCrc("crc_histogram_last_page_3", "67", 3, "Read the histogram pages"),
    PageCrc("crc_log_first_page", "128", 1, "Read the log pages"),
    PageCrc("crc_log_middle_page_twice", "150", 2, "Read the log pages"),
    PageCrc("crc_log_last_page_25_has_no_limit", "191", 25, "Read the log pages"),

    // A logger that does not answer is searched for again, without limit.
    {.name = "absent_1_recovered",
     .sim = {{"fault", "absent", "1"}},
     .lines = {ReadAgain("Search for Vantor", 1, "Vantor found: 9E000000053A6B21"), FETCH_DONE},
     .exitCode = 0,
     .file = kReport},
    {.name = "absent_30_has_no_limit",
     .sim = {{"fault", "absent", "30"}},
     .lines = {ReadAgain("Search for Vantor", 30, "Vantor found: 9E000000053A6B21"), FETCH_DONE},
     .exitCode = 0,
     .file = kReport},
    {.name = "start_absent_3_recovered",
     .tool = Tool::kStart,
     .sim = {{"fault", "absent", "3"}},
     .lines = {ReadAgain("Search for Vantor", 3, "Vantor found: 9E000000053A6B21"), NEW_STATUS},
     .exitCode = 0,
     .memory = kNewMission},

    // Failing page reads at the status read: 9 means drivers too old; other codes are
    // retried twenty times.
    {.name = "readpage_9_aborts",
     .sim = {{"fault", "readpage", "9", "1"}},
     .lines = {STATUS + " --> ZARN drivers must be 3.11 or newer, abort\n" + NON_RECOVERABLE +
               NOT_DOWNLOADED},
     .exitCode = 1,
     .file = kEmpty},
    {.name = "readpage_4_3_recovered",
     .sim = {{"fault", "readpage", "4", "3"}},
     .lines = {Failed(STATUS, "ZARN error -4", 3, STATUS_OK), FETCH_DONE},
     .exitCode = 0,
     .file = kReport},
    {.name = "readpage_255_once_recovered",
     .sim = {{"fault", "readpage", "255", "1"}},
     .lines = {Failed(STATUS, "ZARN error -255", 1, STATUS_OK), FETCH_DONE},
     .exitCode = 0,
     .file = kReport},
    {.name = "readpage_33_20_recovered",
     .sim = {{"fault", "readpage", "33", "20"}},
     .lines = {Failed(STATUS, "ZARN error -33", 20, STATUS_OK), FETCH_DONE},
     .exitCode = 0,
     .file = kReport},
    {.name = "readpage_4_21_aborts",
     .sim = {{"fault", "readpage", "4", "21"}},
     .lines = {Failed(STATUS, "ZARN error -4", 21, NON_RECOVERABLE + NOT_DOWNLOADED)},
     .exitCode = 1,
     .file = kEmpty},
    {.name = "start_readpage_9_aborts",
     .tool = Tool::kStart,
     .sim = {{"fault", "readpage", "9", "1"}},
     .lines = {STATUS + " --> ZARN drivers must be 3.11 or newer, abort\n" + NON_RECOVERABLE +
               NOT_FOUND},
     .exitCode = 1,
     .memory = kUnchanged},
    {.name = "start_readpage_5_2_recovered",
     .tool = Tool::kStart,
     .sim = {{"fault", "readpage", "5", "2"}},
     .lines = {Failed(STATUS, "ZARN error -5", 2, STATUS_OK), ERASE_PROMPT, NEW_STATUS},
     .exitCode = 0,
     .memory = kNewMission},

    // The mission script: clearing is rewound as often as needed; a write is repeated whole.
    {.name = "noclear_2_rewinds",
     .tool = Tool::kStart,
     .sim = {{"fault", "noclear", "2"}},
     .lines = {Rewinds(2), NEW_STATUS},
     .exitCode = 0,
     .memory = kNewMission},
    {.name = "noclear_25_rewinds_without_limit",
     .tool = Tool::kStart,
     .sim = {{"fault", "noclear", "25"}},
     .lines = {Rewinds(25), NEW_STATUS},
     .exitCode = 0,
     .memory = kNewMission},
    RepeatedWrite("scratch_1_write_repeated", "scratch", 1),
    RepeatedWrite("scratch_3_write_repeated", "scratch", 3),
    RepeatedWrite("nocopy_1_write_repeated", "nocopy", 1),
    RepeatedWrite("nocopy_22_has_no_limit", "nocopy", 22),

    // Faults set while the dialogue waits, striking the mission script.
    DuringDialogue("readpage_9_at_verify_clear_rewinds", {"fault", "readpage", "9", "1"},
                   {"Clear the memory --> Clear memory command sent\n"
                    "Verify memory is clear --> ZARN error -9\n" +
                    CLEARING + "Verify memory is clear --> Memory is clear\n"}),
    DuringDialogue("absent_2_at_first_write", {"fault", "absent", "2"},
                   {ReadAgain("Write clear memory bit", 2, WRITTEN)}),
    DuringDialogue("short_4_absorbed_by_the_access_tries", {"fault", "short", "4"},
                   {"Aquire a session --> Session aquired\n" + CLEARING}),
    DuringDialogue("short_5_outlasts_the_access_tries", {"fault", "short", "5"},
                   {ReadAgain("Write clear memory bit", 1, WRITTEN)}),
    DuringDialogue("readpage_4_25_at_verify_clear_has_no_limit", {"fault", "readpage", "4", "25"},
                   {Rewinds(25, "ZARN error -4")}),

    // A logger put back on the bus while the tool searches or writes is found again.
    {.name = "reattached_logger_found_again",
     .sim = {{"detach"}},
     .lines = {"Search for Vantor --> Vantor not on Strand Net\n.",
               "Vantor found: 9E000000053A6B21\n", FETCH_DONE},
     .exitCode = 0,
     .file = kReport,
     .cues = {{"Search for Vantor --> Vantor not on Strand Net\n.", {"attach"}, ""}}},
    {.name = "start_reattached_during_the_first_write",
     .tool = Tool::kStart,
     .lines = {"Write clear memory bit --> Vantor not on Strand Net\n.",
               WRITTEN + "\nClear the memory --> ", NEW_STATUS},
     .exitCode = 0,
     .memory = kNewMission,
     .cues = {{ERASE_PROMPT, {"detach"}, MISSION_ANSWERS},
              {"Write clear memory bit --> Vantor not on Strand Net\n.", {"attach"}, ""}}},

    // Failures of one row count together whatever their text; the next row counts afresh.
    {.name = "two_kinds_of_failure_20_in_all_recovered",
     .sim = {{"fault", "readpage", "7", "10"}, {"fault", "crc", "16", "10"}},
     .lines = {Failed(STATUS, "ZARN error -7", 10, Repeated("ZARN error -4", 10, STATUS_OK)),
               FETCH_DONE},
     .exitCode = 0,
     .file = kReport},
    {.name = "two_kinds_of_failure_21_in_all_abort",
     .sim = {{"fault", "readpage", "7", "11"}, {"fault", "crc", "16", "10"}},
     .lines = {Failed(STATUS, "ZARN error -7", 11,
                      Repeated("ZARN error -4", 10, NON_RECOVERABLE + NOT_DOWNLOADED))},
     .exitCode = 1,
     .file = kEmpty},
    {.name = "each_row_counts_its_own_20_failures",
     .sim = {{"fault", "short", "20"}, {"fault", "readpage", "4", "20"}},
     .lines = {Failed(VERIFY, SHORTED, 20, SETUP_OK), FOUND,
               Failed(STATUS, "ZARN error -4", 20, STATUS_OK), FETCH_DONE},
     .exitCode = 0,
     .file = kReport},

    // Every fault at once: each strikes where it belongs, each countdown on its own.
    {.name = "all_download_faults_at_once",
     .sim = {{"fault", "short", "2"},
             {"fault", "absent", "2"},
             {"fault", "readpage", "4", "2"},
             {"fault", "crc", "150", "2"}},
     .lines = {Failed(VERIFY, SHORTED, 2, SETUP_OK),
               ReadAgain("Search for Vantor", 2, "Vantor found: 9E000000053A6B21"),
               Failed(STATUS, "ZARN error -4", 2, STATUS_OK),
               ReadAgain("Read the log pages", 2, PAGES_OK), FETCH_DONE},
     .exitCode = 0,
     .file = kReport},
    {.name = "all_mission_faults_at_once",
     .tool = Tool::kStart,
     .sim = {{"fault", "short", "2"},
             {"fault", "absent", "2"},
             {"fault", "readpage", "4", "2"},
             {"fault", "scratch", "1"},
             {"fault", "nocopy", "1"},
             {"fault", "noclear", "2"}},
     .lines = {Failed(VERIFY, SHORTED, 2, SETUP_OK),
               ReadAgain("Search for Vantor", 2, "Vantor found: 9E000000053A6B21"),
               Failed(STATUS, "ZARN error -4", 2, STATUS_OK), ERASE_PROMPT,
               ReadAgain("Write clear memory bit", 2, WRITTEN),
               "Verify memory is clear --> Memory did NOT clear\n" + CLEARING +
                   "Verify memory is clear --> Memory did NOT clear\n" + CLEARING +
                   "Verify memory is clear --> Memory is clear\n",
               NEW_STATUS},
     .exitCode = 0,
     .memory = kNewMission},
};

class FaultMatrix : public ::testing::TestWithParam<Row> {};

TEST_P(FaultMatrix, EndsCompleteOrInAClearFailure) {
  CheckRow(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Bus, FaultMatrix, ::testing::ValuesIn(ROWS), RowName);

}  // namespace
}  // namespace e2e
