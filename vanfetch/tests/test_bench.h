// The bench that both tools' end-to-end tests run against: a temporary directory with a bench
// in it, driven by strandsim, and a tool run there with the bench in its environment, its
// answers from a pipe or its keyboard a pseudo-terminal.
#pragma once

#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/files.h"
#include "tests/support/masked_lines.h"
#include "tests/support/temp_dir.h"

using ProgramRun = testsupport::Outcome;  // exitCode -1 when the program did not end by itself
using testsupport::MaskPcTime;
using testsupport::ReadFile;

// A temporary directory with a bench in it, removed again at the end of the scope.
class TestBench {
 public:
  const std::string& dir() const { return dir_.path(); }  // the working directory of the runs
  std::string bench() const { return dir_.Join("bench"); }

  // strandsim --bench <bench> args...; the run, whatever its exit code.
  ProgramRun Sim(const std::vector<std::string>& args) const;

  // Runs `program` with `args` in dir(), STRAND_BENCH set to the bench and `input` piped in.
  ProgramRun Run(const std::string& program, const std::vector<std::string>& args,
                 const std::string& input = "") const;

  // Runs `program` with a pseudo-terminal as its keyboard; once its output holds `waitFor`,
  // presses `key`.
  ProgramRun RunAtKeyboard(const std::string& program, const std::vector<std::string>& args,
                           const std::string& waitFor, char key) const;

  // Runs `program` as a background job at a pseudo-terminal that another job holds; exit code
  // testsupport::STOPPED_IN_BACKGROUND when it stopped itself.
  ProgramRun RunInBackground(const std::string& program,
                             const std::vector<std::string>& args) const;

  // Runs `program` with `args` under a file-size limit of `limitBytes` (RLIMIT_FSIZE), so that a
  // write past it fails; standard output is the file `consoleName` in dir() when one is given,
  // and out stays empty then.
  ProgramRun RunUnderFileSizeLimit(const std::string& program, const std::vector<std::string>& args,
                                   long long limitBytes, const std::string& consoleName = "") const;

 private:
  // `argv` run in dir() with the bench in STRAND_BENCH.
  testsupport::Child AtBench(std::vector<std::string> argv) const;

  testsupport::TempDir dir_{"vantor-e2e"};
};
