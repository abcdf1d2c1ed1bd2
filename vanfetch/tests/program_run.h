// Running the built programs as a user would, for the end-to-end tests of both tools: a bench
// in a temporary directory driven by strandsim, and a tool run with the bench in its
// environment, its answers from a pipe or its keyboard a pseudo-terminal.
#pragma once

#include <string>
#include <vector>

struct ProgramRun {
  int exitCode = -1;  // -1 when the program did not end by itself
  std::string out;
  std::string err;
};

// A temporary directory with a bench in it, removed again at the end of the scope.
class TestBench {
 public:
  TestBench();
  ~TestBench();
  TestBench(const TestBench&) = delete;
  TestBench& operator=(const TestBench&) = delete;

  const std::string& dir() const { return dir_; }  // the working directory of the runs
  std::string bench() const { return dir_ + "/bench"; }

  // strandsim --bench <bench> args...; the run, whatever its exit code.
  ProgramRun Sim(const std::vector<std::string>& args) const;

  // Runs `program` with `args` in dir(), STRAND_BENCH set to the bench and `input` piped in.
  ProgramRun Run(const std::string& program, const std::vector<std::string>& args,
                 const std::string& input = "") const;

  // Runs `program` with a pseudo-terminal as its keyboard; once its output holds `waitFor`,
  // presses `key`.
  ProgramRun RunAtKeyboard(const std::string& program, const std::vector<std::string>& args,
                           const std::string& waitFor, char key) const;

  // Runs with standard output going to `outputPath` (e.g. /dev/full); out stays empty.
  ProgramRun RunToFile(const std::string& program, const std::vector<std::string>& args,
                       const std::string& outputPath) const;

 private:
  std::string dir_;
};

// The text with the "Current PC Time" line's value masked.
std::string MaskPcTime(const std::string& text);

std::string ReadFile(const std::string& path);
