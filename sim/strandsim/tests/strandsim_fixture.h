// The fixture strandsim's tests share: strandsim run as a program on a bench in a temporary
// directory of the test's own, and what a success and a refusal each look like.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sim/bench/tests/temp_bench.h"
#include "tests/support/child_process.h"

namespace sim {

class StrandsimFixture : public ::testing::Test {
 protected:
  // The bench lives in a fresh directory named `prefix` and six random characters.
  explicit StrandsimFixture(const std::string& prefix) : dir(prefix) {}

  // strandsim with `words`, on this test's bench.
  testsupport::Outcome Run(std::vector<std::string> words) {
    words.insert(words.begin(), {STRANDSIM_PATH, "--bench", dir.path()});
    return testsupport::RunCommand(words);
  }
  // Runs a command that must succeed and gives its output.
  std::string Ok(const std::vector<std::string>& words) {
    const testsupport::Outcome run = Run(words);
    EXPECT_EQ(run.exitCode, 0) << words[0] << ": " << run.err;
    EXPECT_EQ(run.err, "");
    return run.out;
  }
  // A refusal: exit 1, nothing on standard output, one line on standard error saying `says`.
  void ExpectRefused(const std::vector<std::string>& words, const std::string& says) {
    const testsupport::Outcome run = Run(words);
    EXPECT_EQ(run.exitCode, 1) << words[0];
    EXPECT_EQ(run.out, "") << words[0];
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(run.err.rfind("strandsim: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(says), std::string::npos) << run.err << "does not say: " << says;
  }

  TempDir dir;
};

}  // namespace sim
