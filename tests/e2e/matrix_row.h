// One row of the fault matrix: how the bench is set up and broken, how the tool is run, and
// what must come of it; CheckRow runs the row on a fresh bench and checks every outcome.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace e2e {

class TempBench;

enum class Tool { kFetch, kStart };

// What the named output file holds afterwards (vanfetch writes "mission.txt").
enum class FileAfter {
  kReport,  // the whole report, as a clean run on the same bench writes it
  kEmpty,   // opened before the download, then left empty
  kAbsent,  // the tool ended before it opened the file
  kNone,    // vanstart: no file to speak of
};

// What the logger's memory holds afterwards.
enum class MemoryAfter {
  kUnchanged,   // every byte as before the run
  kNewMission,  // as after a clean vanstart with the same answers on a copy of the bench
  kGone,        // the bench was removed during the run
};

enum class BenchKind {
  kDemo,         // the demo mission, instant timing, clock stopped
  kNoDirectory,  // STRAND_BENCH names a directory that does not exist
  kEmpty,        // the directory exists and holds nothing
  kDamaged,      // the demo bench, its state file then rewritten by `damage`
};

// When the output shows `waitFor`: strandsim runs `sim` (if any), `tamper` changes the bench's
// files (if given), then `keys` are typed.
struct RowCue {
  std::string waitFor{};
  std::vector<std::string> sim{};
  std::string keys{};
  std::function<void(const TempBench&)> tamper{};
};

struct Row {
  std::string name{};
  Tool tool = Tool::kFetch;
  std::vector<std::vector<std::string>> sim{};  // strandsim commands after the bench is made
  std::vector<std::string> lines{};             // stdout holds these, in this order
  bool wholeOutput = false;                     // and nothing else
  int exitCode = 0;
  FileAfter file = FileAfter::kNone;
  MemoryAfter memory = MemoryAfter::kUnchanged;
  std::optional<std::string> defaultPrt{};  // default.prt in the working directory
  std::optional<std::string> strandPort{};  // STRANDPORT
  BenchKind bench = BenchKind::kDemo;
  std::function<std::string(const std::string&)> damage{};  // the state file's new text
  std::string loaderReason{};  // the loader's reason on stderr; empty: stderr stays empty
  bool noBenchHint = false;    // stderr is the loader's one line that there is no bench
  // The bench fails the run: stderr is the one line "strandsim: bench DIR failed: ..." with
  // this in it, and it stands for the failure that stdout does not show.
  std::string benchFailure{};
  // The bus figures could not be added into the bench at the end: stderr is that one line.
  bool figuresLost = false;
  // The tool runs as another user (nobody, when the tests run as root) who may read the bench
  // but not write it; skipped where that cannot be arranged.
  bool otherUser = false;
  std::vector<std::string> wrapper{};  // words run before the tool's (a resource limit)
  // Changes to the bench's files or the working directory after the strandsim commands.
  std::function<void(const TempBench&)> tamper{};
  // After the run: mends the bench, then the same tool run again plainly must succeed.
  std::function<void(const TempBench&)> repair{};
  // Without cues vanstart gets MISSION_ANSWERS on a pipe at once; with cues the answers come
  // from the cues.
  std::vector<RowCue> cues{};
  bool terminal = false;  // keyboard and console a pseudo-terminal
  // Page faults that must each cost about one page and one new select on the bus, never a
  // restart of the stream: 34 to 80 bus bytes more than the clean run, each.
  int resumedFaults = 0;
};

// Erase yes, delay 5, rate 10, roll-over yes, high 30, low -5 (Celsius).
inline const std::string MISSION_ANSWERS = "05\n10\n030\n-5\n";

// Fragments that many rows expect.
inline const std::string FOUND = "Search for Vantor --> Vantor found: 9E000000053A6B21\n";
inline const std::string FETCH_DONE =
    "End script normally\nFile 'mission.txt' closed.\nEnd program normally\n";
inline const std::string NON_RECOVERABLE = "Aborting script due to non-recoverable error\n";
inline const std::string NOT_DOWNLOADED = "Vantr not downloaded, end program\n";
inline const std::string NOT_FOUND = "Vantr not found, end program\n";
inline const std::string NO_DRIVERS = "ERROR, Could not read the default PortNum and PortType!\n";
inline const std::string ERASE_PROMPT = "Erase current mission\n  (0) yes\n  (1) no\nAnswer:";
inline const std::string CLEARING =
    "Setup clear memory --> Write to setup clear memory\n"
    "Write clear memory bit --> Memory written to Vantor\n"
    "Clear the memory --> Clear memory command sent\n";
inline const std::string NEW_STATUS =
    "Read the new mission status --> Status page read from Vantor\n"
    "Release the session --> Strand Net released\n"
    "Finished --> Operation complete\n"
    "End script normally\n";

inline std::string Dots(int count) {
  return std::string(static_cast<std::size_t>(count), '.');
}

void CheckRow(const Row& row);

// Test names and failure messages show the row by its name.
inline std::string RowName(const ::testing::TestParamInfo<Row>& row) {
  return row.param.name;
}

inline void PrintTo(const Row& row, std::ostream* out) {
  *out << row.name;
}

}  // namespace e2e
