// RunScript against a scripted step function and key test: the print rule, repeats, the
// failure limit, the rewind of the clearing sequence and the key press.
#include "script/run_script.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "script/step_scripts.h"

namespace {

// What the scripted step function answers, call after call; once the plan runs out, NEXT "ok"
// (DONE on an OP_FINISHED row).
struct PlannedStep {
  uint16_t result;
  const char* text;
};

std::vector<PlannedStep> plan;
std::size_t planned = 0;
std::vector<int> rowsRun;  // the row index of every call
StepScript runningScript = nullptr;
int keyTests = 0;
int keyAtTest = -1;  // the key test with this number (from 1) finds a key

uint16_t ScriptedStep(const StepRecord& row, int16_t&, uint16_t& stepState, int16_t& failCount,
                      char* resultText) {
  rowsRun.push_back(static_cast<int>(&row - runningScript));
  PlannedStep step =
      row.op == OP_FINISHED ? PlannedStep{STEP_DONE, "end"} : PlannedStep{STEP_NEXT, "ok"};
  if (planned < plan.size()) step = plan[planned++];
  std::snprintf(resultText, STEP_TEXT_SIZE, "%s", step.text);
  stepState = step.result;
  if (step.result == STEP_FAILED) ++failCount;
  return stepState;
}

bool ScriptedKeyTest() {
  return ++keyTests == keyAtTest;
}

class RunScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plan.clear();
    planned = 0;
    rowsRun.clear();
    keyTests = 0;
    keyAtTest = -1;
    SetStepFunction(ScriptedStep);
    SetKeyTest(ScriptedKeyTest);
  }
  void TearDown() override {
    SetStepFunction(nullptr);
    SetKeyTest(nullptr);
  }

  // Runs `script` and keeps what it printed.
  int16_t Run(StepScript script) {
    runningScript = script;
    std::FILE* out = std::tmpfile();
    const int16_t result = RunScript(script, out);
    std::rewind(out);
    printed.clear();
    for (int c = std::fgetc(out); c != EOF; c = std::fgetc(out))
      printed += static_cast<char>(c);
    std::fclose(out);
    return result;
  }

  std::string printed;
};

const StepRecord ThreeRows[] = {
    {OP_ACQUIRE_SESSION, "First"},
    {OP_VERIFY_NET, "Second"},
    {OP_FINISHED, "Finished"},
};

TEST_F(RunScriptTest, PrintsOneLinePerRowAndEndsNormally) {
  plan = {{STEP_NEXT, "one"}, {STEP_NEXT, "two"}, {STEP_DONE, "Operation complete"}};
  EXPECT_EQ(Run(ThreeRows), 1);
  EXPECT_EQ(printed,
            "First --> one\nSecond --> two\nFinished --> Operation complete\n"
            "End script normally\n");
}

TEST_F(RunScriptTest, RepeatsPrintMarksAndADifferentTextInFull) {
  plan = {{STEP_AGAIN, "wait"}, {STEP_AGAIN, "wait"}, {STEP_AGAIN, "wait"}, {STEP_NEXT, "done"},
          {STEP_AGAIN, "x"},    {STEP_AGAIN, "y"},    {STEP_NEXT, "y"},     {STEP_DONE, "end"}};
  EXPECT_EQ(Run(ThreeRows), 1);
  EXPECT_EQ(printed,
            "First --> wait\n..done\nSecond --> x\ny\n.Finished --> end\nEnd script normally\n");
  EXPECT_EQ(rowsRun, (std::vector<int>{0, 0, 0, 0, 1, 1, 1, 2}));
}

TEST_F(RunScriptTest, SuccessiveRowsWithTheSameDescriptionBothPrintIt) {
  const StepRecord twins[] = {{OP_READ_PAGES, "Same"}, {OP_READ_PAGES, "Same"}, {OP_FINISHED, "F"}};
  plan = {{STEP_NEXT, "ok"}, {STEP_NEXT, "ok"}, {STEP_DONE, "end"}};
  EXPECT_EQ(Run(twins), 1);
  EXPECT_EQ(printed, "Same --> ok\nSame --> ok\nF --> end\nEnd script normally\n");
}

TEST_F(RunScriptTest, TheTwentyFirstFailureOfARowAborts) {
  plan.assign(30, {STEP_FAILED, "Strand shorted"});
  EXPECT_EQ(Run(ThreeRows), 0);
  EXPECT_EQ(rowsRun.size(), 21u);
  EXPECT_EQ(printed, "First --> Strand shorted\n" + std::string(20, '.') +
                         "Aborting script due to non-recoverable error\n");
}

TEST_F(RunScriptTest, RepeatsInBetweenDoNotResetTheFailureCount) {
  // 20 failures, a repeat, one more failure: the limit is reached on the 21st failure.
  plan.assign(20, {STEP_FAILED, "bad"});
  plan.push_back({STEP_AGAIN, "bad"});
  plan.push_back({STEP_FAILED, "bad"});
  EXPECT_EQ(Run(ThreeRows), 0);
  EXPECT_EQ(rowsRun.size(), 22u);
}

TEST_F(RunScriptTest, AdvancingResetsTheFailureCount) {
  plan.assign(20, {STEP_FAILED, "bad"});
  plan.push_back({STEP_NEXT, "ok"});
  plan.insert(plan.end(), 20, {STEP_FAILED, "bad"});
  plan.push_back({STEP_NEXT, "ok"});
  EXPECT_EQ(Run(ThreeRows), 1);
}

TEST_F(RunScriptTest, AStepAbortEndsWithoutRunningLaterRows) {
  plan = {{STEP_ABORT, "Strand Net not available"}};
  EXPECT_EQ(Run(ThreeRows), 0);
  EXPECT_EQ(printed,
            "First --> Strand Net not available\nAborting script due to non-recoverable error\n");
  EXPECT_EQ(rowsRun, std::vector<int>{0});
}

TEST_F(RunScriptTest, AFailedClearCheckRewindsToTheClearingSetupAndNeverCounts) {
  // Rows 0-4 of the mission script, then 25 failed checks each followed by the clearing rows.
  plan = {{STEP_NEXT, "Session aquired"},
          {STEP_NEXT, "Write to setup clear memory"},
          {STEP_NEXT, "Memory written to Vantor"},
          {STEP_NEXT, "Clear memory command sent"}};
  for (int i = 0; i < 25; ++i) {
    plan.push_back({STEP_FAILED, "Memory did NOT clear"});
    plan.push_back({STEP_NEXT, "Write to setup clear memory"});
    plan.push_back({STEP_NEXT, "Memory written to Vantor"});
    plan.push_back({STEP_NEXT, "Clear memory command sent"});
  }
  plan.push_back({STEP_NEXT, "Memory is clear"});
  EXPECT_EQ(Run(MissionScript), 1);
  // The run reaches the end: every row after the check ran once, in order.
  EXPECT_EQ(std::vector<int>(rowsRun.end() - 9, rowsRun.end()),
            (std::vector<int>{5, 6, 7, 8, 9, 10, 11, 12, 13}));
  EXPECT_EQ(std::vector<int>(rowsRun.begin(), rowsRun.begin() + 9),
            (std::vector<int>{0, 1, 2, 3, 4, 1, 2, 3, 4}));
  const std::string rewound =
      "Verify memory is clear --> Memory did NOT clear\n"
      "Setup clear memory --> Write to setup clear memory\n"
      "Write clear memory bit --> Memory written to Vantor\n";
  EXPECT_NE(printed.find(rewound), std::string::npos);
}

TEST_F(RunScriptTest, WithNoClearingSetupTheRewindGoesToRowZero) {
  const StepRecord checkOnly[] = {
      {OP_ACQUIRE_SESSION, "A"}, {OP_VERIFY_CLEAR, "Check"}, {OP_FINISHED, "F"}};
  plan = {{STEP_NEXT, "a"},
          {STEP_FAILED, "no"},
          {STEP_NEXT, "a"},
          {STEP_NEXT, "yes"},
          {STEP_DONE, "end"}};
  EXPECT_EQ(Run(checkOnly), 1);
  EXPECT_EQ(rowsRun, (std::vector<int>{0, 1, 0, 1, 2}));
}

TEST_F(RunScriptTest, AKeyStopsTheRunEvenDuringTheLastRow) {
  struct Case {
    int keyAtTest;
    std::size_t rowsRun;
  };
  // Key tests come after every action: run row 0 (1), advance (2), run row 1 (3), advance (4),
  // run the last row (5); the done action itself returns before a key test.
  for (const Case c : {Case{1, 1}, Case{2, 1}, Case{5, 3}}) {
    SetUp();
    keyAtTest = c.keyAtTest;
    plan = {{STEP_NEXT, "one"}, {STEP_NEXT, "two"}, {STEP_DONE, "end"}};
    EXPECT_EQ(Run(ThreeRows), 0) << c.keyAtTest;
    EXPECT_EQ(rowsRun.size(), c.rowsRun) << c.keyAtTest;
    const std::string tail = "Aborting script due to key press\n";
    ASSERT_GE(printed.size(), tail.size());
    EXPECT_EQ(printed.substr(printed.size() - tail.size()), tail) << c.keyAtTest;
    EXPECT_EQ(printed.find("End script normally"), std::string::npos);
  }
}

}  // namespace
