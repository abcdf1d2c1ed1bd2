// Finding the drivers and the port, and finding the bench: slots left empty, foreign or
// unreadable IDs, drivers in other slots, the default port from the sub-driver, default.prt or
// STRANDPORT (a default.prt that is a FIFO), and a bench that is missing, damaged, or whose
// files are FIFOs or directories.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "tests/e2e/bench_fixture.h"
#include "tests/e2e/matrix_row.h"

namespace e2e {
namespace {

using enum FileAfter;
using enum MemoryAfter;

const std::string BANNER_DRIVERS =
    "Main driver version: ZARNF bench main driver 3.20\n"
    "Sub-driver version, Type1: VYRF01 bench serial driver 3.20\n\n\n";

std::string PortLine(int number, int type) {
  return "Port number: " + std::to_string(number) + "    Port type: " + std::to_string(type) + "\n";
}

// Either tool ends at once, with nothing but the one line, and touches nothing.
void NoDrivers(std::vector<Row>& rows, Row row) {
  row.lines = {NO_DRIVERS};
  row.wholeOutput = true;
  row.exitCode = 1;
  row.file = kAbsent;
  rows.push_back(row);
  row.name = "start_" + row.name;
  row.tool = Tool::kStart;
  row.file = kNone;
  rows.push_back(row);
}

// A download that completes on the port that the sub-driver's answer `port`, default.prt and
// STRANDPORT give.
Row PortRow(const std::string& name, std::vector<std::string> port,
            std::optional<std::string> defaultPrt, std::optional<std::string> strandPort,
            int number, int type) {
  return {.name = name,
          .sim = {port},
          .lines = {PortLine(number, type), FOUND, FETCH_DONE},
          .exitCode = 0,
          .file = kReport,
          .defaultPrt = defaultPrt,
          .strandPort = strandPort};
}

std::string FirstLine(const std::string& text, const std::string& line) {
  return line + text.substr(text.find('\n'));
}

// Slots that hold no driver the tools recognise.
void UnrecognisedSlotRows(std::vector<Row>& rows) {
  NoDrivers(rows, {.name = "slot_60_empty", .sim = {{"slot", "60", "empty"}}});
  NoDrivers(rows, {.name = "slot_61_empty", .sim = {{"slot", "61", "empty"}}});
  NoDrivers(rows, {.name = "slot_61_foreign_id", .sim = {{"slot", "61", "id", "Port card 2.0"}}});
  NoDrivers(rows, {.name = "slot_61_length_51", .sim = {{"slot", "61", "length", "51"}}});
  NoDrivers(rows, {.name = "sub_driver_seventh_character_X",
                   .sim = {{"slot", "61", "id", "VYRF01X bench serial driver 3.20"}}});
  NoDrivers(rows, {.name = "main_driver_fifth_character_not_F",
                   .sim = {{"slot", "60", "id", "ZARNG bench main driver 3.20"}}});
  NoDrivers(rows,
            {.name = "main_driver_id_of_four_characters", .sim = {{"slot", "60", "id", "ZARN"}}});
  NoDrivers(rows, {.name = "sub_driver_id_shorter_than_its_prefix",
                   .sim = {{"slot", "61", "id", "VYR"}}});
}

// Slots whose drivers are found where they are: the highest recognised slot wins.
void ChosenSlotRows(std::vector<Row>& rows) {
  rows.push_back({.name = "drivers_in_other_slots",
                  .sim = {{"slot", "60", "empty"},
                          {"slot", "61", "empty"},
                          {"slot", "63", "main"},
                          {"slot", "65", "sub"}},
                  .lines = {PortLine(1, 1) + BANNER_DRIVERS, FOUND, FETCH_DONE},
                  .exitCode = 0,
                  .file = kReport});
  rows.push_back({.name = "lower_sub_driver_id_passed_over",
                  .sim = {{"slot", "62", "id", "VYRF02 idle driver"}, {"slot", "64", "sub"}},
                  .lines = {PortLine(1, 1) + BANNER_DRIVERS, FOUND, FETCH_DONE},
                  .exitCode = 0,
                  .file = kReport});
  rows.push_back({.name = "unreadable_id_passed_over",
                  .sim = {{"slot", "62", "length", "51"}},
                  .lines = {PortLine(1, 1) + BANNER_DRIVERS, FOUND, FETCH_DONE},
                  .exitCode = 0,
                  .file = kReport});
  // Even when nothing answers there.
  rows.push_back({.name = "highest_sub_driver_id_wins",
                  .sim = {{"slot", "64", "id", "VYRF02 idle driver"}},
                  .lines = {PortLine(1, 0), "Sub-driver version, Type0: VYRF02 idle driver\n\n\n",
                            "File 'mission.txt' opened to write mission results.\n",
                            "Verify Strand --> Strand Net has a hardware problem, abort\n" +
                                NON_RECOVERABLE + NOT_DOWNLOADED},
                  .exitCode = 1,
                  .file = kEmpty});
  // Four characters are a whole sub-driver ID (no seventh to test); fifty are shown whole.
  for (const std::string& id : {std::string("VYRF"), "VYRF01-" + std::string(43, 'x')}) {
    rows.push_back({.name = "sub_driver_id_of_" + std::to_string(id.size()) + "_characters",
                    .sim = {{"slot", "64", "id", id}},
                    .lines = {"Sub-driver version, Type0: " + id + "\n\n\n",
                              "Verify Strand --> Strand Net has a hardware problem, abort\n" +
                                  NON_RECOVERABLE + NOT_DOWNLOADED},
                    .exitCode = 1,
                    .file = kEmpty});
  }
  rows.push_back({.name = "highest_main_driver_id_wins",
                  .sim = {{"slot", "64", "id", "ZARNF idle driver"}},
                  .lines = {"Main driver version: ZARNF idle driver\n", FOUND, FETCH_DONE},
                  .exitCode = 0,
                  .file = kReport});
}

// The default port: the sub-driver's answer, else default.prt, else STRANDPORT, else 1.
void PortRows(std::vector<Row>& rows) {
  const std::vector<std::string> fail = {"port", "fail"};
  const std::nullopt_t none = std::nullopt;
  rows.push_back(PortRow("port_fail_gives_port_1", fail, none, none, 1, 0));
  rows.push_back(PortRow("port_fail_reads_default_prt", fail, "2\n", none, 2, 0));
  rows.push_back(PortRow("port_fail_default_prt_before_strandport", fail, "4\n", "9", 4, 0));
  rows.push_back(PortRow("port_fail_reads_strandport", fail, none, " 7x", 7, 0));
  rows.push_back(PortRow("port_fail_number_18_reaches_the_bus", fail, "18\n", none, 18, 0));
  rows.push_back(PortRow("port_number_0_reads_default_prt", {"port", "0", "5"}, "2\n", none, 2, 5));
  rows.push_back(
      PortRow("port_answered_before_file_and_variable", {"port", "3", "5"}, "9\n", "8", 3, 5));
  // A default.prt that opens is read whatever it is, and opening it never waits: a FIFO with no
  // writer reads as empty text, port 0, and the variable is not used. Port 0 is never acquired:
  // only a key ends the run.
  rows.push_back(
      {.name = "port_fail_default_prt_fifo_reads_as_port_0",
       .sim = {fail},
       .lines = {PortLine(0, 0), "Aquire a session --> Strand Net in use by other process\n.",
                 "Aborting script due to key press\n" + NOT_DOWNLOADED},
       .exitCode = 1,
       .file = kEmpty,
       .strandPort = "7",
       .tamper =
           [](const TempBench& bench) {
             ASSERT_EQ(mkfifo((bench.work() + "/default.prt").c_str(), 0644), 0);
           },
       .cues = {{"Strand Net in use by other process\n.", {}, "q"}},
       .terminal = true});
  rows.push_back({.name = "port_negative_not_available",
                  .sim = {fail},
                  .lines = {PortLine(-3, 0), "Aquire a session --> Strand Net not available\n" +
                                                 NON_RECOVERABLE + NOT_DOWNLOADED},
                  .exitCode = 1,
                  .file = kEmpty,
                  .defaultPrt = "-3\n"});
  rows.push_back({.name = "start_port_negative_not_available",
                  .tool = Tool::kStart,
                  .sim = {fail},
                  .lines = {PortLine(-3, 0), "Aquire a session --> Strand Net not available\n" +
                                                 NON_RECOVERABLE + NOT_FOUND},
                  .exitCode = 1,
                  .memory = kUnchanged,
                  .defaultPrt = "-3\n"});
}

// Replaces a file of the bench by a FIFO or a directory.
std::function<void(const TempBench&)> Replaced(const std::string& name, bool fifo) {
  return [name, fifo](const TempBench& bench) {
    const std::string path = bench.bench() + "/" + name;
    ASSERT_EQ(unlink(path.c_str()), 0);
    ASSERT_EQ(fifo ? mkfifo(path.c_str(), 0644) : mkdir(path.c_str(), 0755), 0);
  };
}

// The bench text without the first line that begins with `line`, or with it twice.
std::function<std::string(const std::string&)> Without(const std::string& line) {
  return [line](const std::string& text) {
    const std::size_t at = text.find("\n" + line) + 1;
    return text.substr(0, at) + text.substr(text.find('\n', at) + 1);
  };
}

std::function<std::string(const std::string&)> Twice(const std::string& line) {
  return [line](const std::string& text) {
    const std::size_t at = text.find("\n" + line) + 1;
    const std::size_t next = text.find('\n', at) + 1;
    return text.substr(0, next) + text.substr(at, next - at) + text.substr(next);
  };
}

// The bench: none means no drivers and the loader's hint how to make one; a damaged one, or
// one whose files are no regular files, also gets the loader's one line, at once.
void BenchRows(std::vector<Row>& rows) {
  NoDrivers(rows,
            {.name = "no_bench_directory", .bench = BenchKind::kNoDirectory, .noBenchHint = true});
  NoDrivers(rows,
            {.name = "empty_bench_directory", .bench = BenchKind::kEmpty, .noBenchHint = true});
  struct Damage {
    const char* name;
    std::function<std::string(const std::string&)> damage;
    const char* reason;
  };
  const Damage damages[] = {
      {"bench_of_another_version",
       [](const std::string& text) { return FirstLine(text, "strandsim-bench 99"); }, "version 99"},
      {"bench_version_that_does_not_fit",
       [](const std::string& text) {
         return FirstLine(text, "strandsim-bench 99999999999999999999");
       },
       "bench version 99999999999999999999,"},
      {"bench_not_a_bench_file", [](const std::string&) { return std::string("garbage\n"); },
       "not a bench file"},
      {"bench_file_empty", [](const std::string&) { return std::string(); }, "empty"},
      {"bench_cut_short",
       [](const std::string& text) { return text.substr(0, text.find("m 0800:")); }, "cut short"},
      {"bench_memory_line_damaged",
       [](const std::string& text) {
         std::string damaged = text;
         return damaged.replace(damaged.find("m 0200: ") + 8, 2, "ZZ");
       },
       "is damaged"},
      // Lines left out or written twice are refused, never filled in or taken twice.
      {"bench_without_anchor", Without("anchor "), "no \"anchor\" line"},
      {"bench_without_clock", Without("clock "), "no \"clock\" line"},
      {"bench_without_attached", Without("attached "), "no \"attached\" line"},
      {"bench_without_a_fault_line", Without("fault noclear "), "no \"fault noclear\" line"},
      {"bench_register_page_twice", Twice("m 0200:"), "repeats \"m 0200\""},
      {"bench_anchor_overflows",
       [](const std::string& text) {
         const std::size_t at = text.find("\nanchor ") + 1;
         return text.substr(0, at) + "anchor -9223372036854775807" +
                text.substr(text.find('\n', at));
       },
       "(anchor) is damaged"},
  };
  for (const Damage& d : damages) {
    NoDrivers(rows, {.name = d.name,
                     .bench = BenchKind::kDamaged,
                     .damage = d.damage,
                     .loaderReason = d.reason});
  }
  for (const auto& [name, fifo] : {std::pair{"state", true}, {"lock", true}, {"lock", false}}) {
    NoDrivers(rows, {.name = std::string("bench_") + name + (fifo ? "_fifo" : "_directory"),
                     .bench = BenchKind::kDamaged,
                     .loaderReason = std::string(name) + " is not a regular file",
                     .tamper = Replaced(name, fifo)});
  }
}

std::vector<Row> Rows() {
  std::vector<Row> rows;
  UnrecognisedSlotRows(rows);
  ChosenSlotRows(rows);
  PortRows(rows);
  BenchRows(rows);
  return rows;
}

class DiscoveryRows : public ::testing::TestWithParam<Row> {};

TEST_P(DiscoveryRows, EndsCompleteOrInAClearFailure) {
  CheckRow(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Drivers, DiscoveryRows, ::testing::ValuesIn(Rows()), RowName);

// Whether process `pid` sits in an open(), as a FIFO's writer waits there for a reader.
bool WaitsInOpen(pid_t pid) {
  std::ifstream syscall("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  return static_cast<bool>(syscall >> number) && number == SYS_openat;
}

// A writer of a FIFO that the test starts and always ends.
class FifoWriter {
 public:
  FifoWriter(const std::string& path, const std::string& line) {
    pid_ = fork();
    if (pid_ != 0) return;
    const int fd = open(path.c_str(), O_WRONLY);  // waits here for a reader
    if (fd < 0) _exit(2);
    const bool written = write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    _exit(written ? 0 : 3);
  }
  ~FifoWriter() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  FifoWriter(const FifoWriter&) = delete;
  FifoWriter& operator=(const FifoWriter&) = delete;

  pid_t pid() const { return pid_; }
  // Waits up to five seconds for the writer to wait in its open.
  bool WaitingInOpen() const {
    for (int tries = 0; tries < 500; ++tries) {
      if (WaitsInOpen(pid_)) return true;
      usleep(10000);
    }
    return false;
  }

 private:
  pid_t pid_ = -1;
};

// A default.prt that is a FIFO whose writer already waits for a reader: the tool's open lets
// the writer in and its read waits for the writer's line, so the port is the writer's.
TEST(DefaultPortFifo, AWriterWaitingInItsOpenGivesItsLine) {
  TempBench bench;
  ASSERT_TRUE(bench.ok());
  std::string why;
  ASSERT_TRUE(bench.LoadDemo(why)) << why;
  ASSERT_TRUE(bench.SimAll({{"port", "fail"}}, why)) << why;
  const std::string fifo = bench.work() + "/default.prt";
  if (mkfifo(fifo.c_str(), 0644) != 0) GTEST_SKIP() << "no FIFO here: " << std::strerror(errno);
  FifoWriter writer(fifo, "3\n");
  ASSERT_GT(writer.pid(), 0);
  if (!writer.WaitingInOpen()) GTEST_SKIP() << "cannot see the writer wait in its open here";
  Child child;
  child.argv = {VANFETCH, "mission.txt"};
  child.terminal = Terminal::kKeyboard;
  // Port 0 is never acquired: a key then ends the run rather than the deadline.
  child.cues = {{"Strand Net in use by other process\n.", nullptr, "q"}};
  const Outcome outcome = bench.Run(child);
  EXPECT_NE(outcome.out.find(PortLine(3, 0)), std::string::npos) << outcome.out;
  EXPECT_NE(outcome.out.find(FOUND), std::string::npos) << outcome.out;
  EXPECT_EQ(outcome.exitCode, 0) << outcome.out;
}

}  // namespace
}  // namespace e2e
