// Following the runner's text: rows, the serial found, a row that repeats for want of the
// logger or the port, and the runner's own closing lines kept apart from the step results.
#include "vandesk/desk/runner_progress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/step_scripts.h"

namespace {

// Turns each notification into "row|serial|wait". The wait names are indexed by the enum's value,
// so they must keep the order of RunnerWait.
void Record(const RunnerProgress& progress, void* context) {
  const char* waits[] = {"none", "logger", "port"};
  static_cast<std::vector<std::string>*>(context)->push_back(
      std::string(progress.row) + "|" + progress.serial + "|" + waits[progress.waiting]);
}

struct Parsed {
  RunnerProgress progress;
  std::vector<std::string> events;
};

// `text` written to the stream in pieces of `piece` bytes.
Parsed Parse(const std::string& text, std::size_t piece) {
  Parsed parsed{};
  std::FILE* stream = OpenProgressStream(parsed.progress, Record, &parsed.events);
  EXPECT_NE(stream, nullptr);
  // Opening the stream resets the progress with a null script, under which no row is ever opened;
  // the script must therefore be set after opening and before the first write.
  ResetProgress(parsed.progress, DownloadScript, nullptr);
  // A `piece` of 0 would never advance; the last piece may be shorter.
  for (std::size_t at = 0; at < text.size(); at += piece)
    std::fwrite(text.data() + at, 1, std::min(piece, text.size() - at), stream);
  std::fclose(stream);
  return parsed;
}

TEST(RunnerProgress, FollowsRowsWaitsAndTheSerialWhateverThePieces) {
  const std::string text =
      "Aquire a session --> Strand Net in use by other process\n..Session aquired\n"
      "Verify Strand --> Strand setup is success\n"
      "Search for Vantor --> Vantor not on Strand Net\n...Vantor found: 5E0000000A1B2C21\n"
      "Read the log pages --> Vantor not on Strand Net\n.Pages read from Vantor\n"
      "Finished --> Operation complete\nEnd script normally\n";
  // A repeated wait is told once, as its dots add nothing, and "Strand setup is success" tells
  // nothing because the state was already none. The serial is stored before the wait ends, so that
  // event already carries it.
  const std::vector<std::string> expected = {
      "Aquire a session||none",
      "Aquire a session||port",
      "Aquire a session||none",
      "Verify Strand||none",
      "Search for Vantor||none",
      "Search for Vantor||logger",
      "Search for Vantor|5E0000000A1B2C21|none",
      "Read the log pages|5E0000000A1B2C21|none",
      "Read the log pages|5E0000000A1B2C21|logger",
      "Read the log pages|5E0000000A1B2C21|none",
      "Finished|5E0000000A1B2C21|none",
  };
  // One byte and seven bytes cut through arrows and results, which must be joined again across
  // writes.
  for (std::size_t piece : {std::size_t{1}, std::size_t{7}, text.size()}) {
    const Parsed parsed = Parse(text, piece);
    EXPECT_EQ(parsed.events, expected) << "pieces of " << piece;
    // Five of the eleven events open a row; the others are changes of the waiting state.
    EXPECT_EQ(parsed.progress.rowsStarted, 5);
    EXPECT_STREQ(parsed.progress.lastResult, "Operation complete");
  }
}

TEST(RunnerProgress, AnAbortKeepsTheStepsTextNotTheRunners) {
  // The first line is 59 bytes long, so pieces of 64 cut the second after "Abort".
  const Parsed parsed = Parse(
      "Verify Strand --> Strand Net has a hardware problem, abort\n"
      "Aborting script due to non-recoverable error\n",
      64);
  EXPECT_STREQ(parsed.progress.lastResult, "Strand Net has a hardware problem, abort");
}

}  // namespace
