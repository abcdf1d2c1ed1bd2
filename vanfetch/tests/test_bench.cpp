// The tools and strandsim run against the test bench.
#include "vanfetch/tests/test_bench.h"

#include <chrono>
#include <utility>

namespace {

using testsupport::Child;
using testsupport::Command;
using testsupport::RunChild;

// A run that takes this long has hung.
constexpr auto DEADLINE = std::chrono::seconds(60);

}  // namespace

// The setup shared by all the runs; callers add only their input, terminal or limits to the Child
// it returns. Relative file names in `argv` resolve inside the temporary directory, and DEADLINE
// keeps a hung program from blocking the tests.
Child TestBench::AtBench(std::vector<std::string> argv) const {
  Child child;
  child.argv = std::move(argv);
  child.directory = dir();
  child.setEnv = {"STRAND_BENCH=" + bench()};
  child.deadline = DEADLINE;
  return child;
}

ProgramRun TestBench::Sim(const std::vector<std::string>& args) const {
  std::vector<std::string> argv = {STRANDSIM_PATH, "--bench", bench()};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunChild(AtBench(argv));
}

ProgramRun TestBench::Run(const std::string& program, const std::vector<std::string>& args,
                          const std::string& input) const {
  // Answers are short: they fit the pipe at once, and the end of them reads as Escape.
  Child child = AtBench(Command(program, args));
  child.input = input;
  return RunChild(child);
}

ProgramRun TestBench::RunUnderFileSizeLimit(const std::string& program,
                                            const std::vector<std::string>& args,
                                            long long limitBytes,
                                            const std::string& consoleName) const {
  Child child = AtBench(Command(program, args));
  // The limit covers every regular file the program writes, the bench's own state included, so
  // `limitBytes` must stay above that state's size for the intended write to be the one that
  // fails.
  child.fileSizeLimit = limitBytes;
  // A pipe is not subject to a file-size limit, so console output can only hit it when it goes to
  // a file.
  if (!consoleName.empty()) child.outputPath = dir_.Join(consoleName);
  return RunChild(child);
}

ProgramRun TestBench::RunAtKeyboard(const std::string& program,
                                    const std::vector<std::string>& args,
                                    const std::string& waitFor, char key) const {
  Child child = AtBench(Command(program, args));
  child.terminal = testsupport::Terminal::kKeyboard;
  // The key goes out alone, with no line break after it, so the program must react to a single key
  // press.
  child.cues = {{waitFor, nullptr, std::string(1, key)}};
  return RunChild(child);
}

ProgramRun TestBench::RunInBackground(const std::string& program,
                                      const std::vector<std::string>& args) const {
  Child child = AtBench(Command(program, args));
  // With the screen on the terminal as well, the program meets the terminal on both sides. A
  // background job that tries to change a terminal's modes is normally stopped by SIGTTOU, which
  // is what this run can reveal.
  child.terminal = testsupport::Terminal::kKeyboardAndScreen;
  child.backgroundJob = true;
  return RunChild(child);
}
