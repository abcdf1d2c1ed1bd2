// The desk reads the system's scripts from their tables: the runner's own text, row by row,
// followed through each script, and the rows the desk was written against pinned here, so that
// a row added, removed or reworded in a script is looked at again on the desk's side (its
// status line, its look at the bus, the share of a download done).
#include "vandesk/desk/script_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/run_script.h"
#include "script/step_scripts.h"
#include "vandesk/desk/runner_progress.h"

namespace {

std::vector<std::string> Descriptions(StepScript script) {
  std::vector<std::string> rows;
  for (int row = 0; row < ScriptRowCount(script); ++row)
    rows.emplace_back(script[row].description);
  return rows;
}

TEST(ScriptRows, TheScriptsAreTheRowsTheDeskFollows) {
  EXPECT_EQ(Descriptions(DownloadScript),
            (std::vector<std::string>{"Aquire a session", "Verify Strand", "Search for Vantor",
                                      "Read the mission status", "Setup to read alarm pages",
                                      "Read the alarm pages", "Setup to read histogram pages",
                                      "Read the histogram pages", "Setup to read log pages",
                                      "Read the log pages", "Release the session", "Finished"}));
  EXPECT_EQ(
      Descriptions(StatusScript),
      (std::vector<std::string>{"Aquire a session", "Verify Strand", "Search for Vantor",
                                "Read the mission status", "Release the session", "Finished"}));
  EXPECT_EQ(Descriptions(MissionScript),
            (std::vector<std::string>{
                "Aquire a session", "Setup clear memory", "Write clear memory bit",
                "Clear the memory", "Verify memory is clear", "Setup to write the real time clock",
                "Write the real time clock", "Setup to write the control", "Write the control",
                "Setup to write the sample rate to start mission", "Write the sample rate",
                "Read the new mission status", "Release the session", "Finished"}));
  // The share of a download's page reads done as each row begins: the log pages are most.
  std::vector<int> shares;
  for (int row = 0; row < ScriptRowCount(DownloadScript); ++row)
    shares.push_back(DownloadPercent(DownloadScript, row));
  EXPECT_EQ(shares, (std::vector<int>{0, 0, 0, 0, 2, 2, 6, 6, 12, 12, 100, 100}));
  // The look at the bus finds its four rows in the status script.
  for (uint16_t op : {OP_ACQUIRE_SESSION, OP_VERIFY_NET, OP_SEARCH_DEVICE, OP_RELEASE_SESSION})
    EXPECT_GE(FindRowByOp(StatusScript, op), 0) << op;
}

// Every row passes on its first run; the memory-clear check fails once, so that the runner goes
// back to the clearing setup and prints those rows again.
uint16_t PassingStep(const StepRecord& row, int16_t&, uint16_t& stepState, int16_t&, char* text) {
  static bool clearFailed = false;
  std::snprintf(text, STEP_TEXT_SIZE, "%s done", row.description);
  stepState = row.op == OP_FINISHED ? STEP_DONE : STEP_NEXT;
  if (row.op == OP_VERIFY_CLEAR && !clearFailed) stepState = STEP_FAILED;
  if (row.op == OP_VERIFY_CLEAR) clearFailed = !clearFailed;
  return stepState;
}

void RecordRow(const RunnerProgress& progress, void* context) {
  static_cast<std::vector<int>*>(context)->push_back(progress.rowIndex);
}

TEST(ScriptRows, TheRunnersTextIsFollowedRowByRowThroughEachScript) {
  SetStepFunction(PassingStep);
  SetKeyTest([] { return false; });
  for (StepScript script : {DownloadScript, StatusScript, MissionScript}) {
    RunnerProgress progress{};
    std::vector<int> rows;
    std::FILE* stream = OpenProgressStream(progress, RecordRow, &rows);
    ASSERT_NE(stream, nullptr);
    ResetProgress(progress, script, nullptr);
    EXPECT_EQ(RunScript(script, stream), 1);
    std::fclose(stream);
    std::vector<int> expected;
    for (int row = 0; row < ScriptRowCount(script); ++row) {
      expected.push_back(row);
      // Back to the clearing setup after the failed check, then on again.
      if (script[row].op == OP_VERIFY_CLEAR) {
        for (int again = FindRowByOp(script, OP_SETUP_CLEAR_WRITE); again <= row; ++again)
          expected.push_back(again);
      }
    }
    EXPECT_EQ(rows, expected) << script[0].description;
    EXPECT_STREQ(progress.row, "Finished");
  }
  SetStepFunction(nullptr);
  SetKeyTest(nullptr);
}

}  // namespace
