// The desk's end-to-end fixture: the sample bench in a temporary directory, an archive beside
// it, vandesk run there with the bench in its environment, and the archive's files looked at.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "vanfetch/tests/sample_bench.h"
#include "vanfetch/tests/test_bench.h"

inline const std::string VANDESK = VANDESK_PATH;
inline const std::string VANFETCH = VANFETCH_PATH;

inline constexpr const char* CELSIUS_PROFILE =
    "# the desk's usual mission\n"
    "unit = C\nstart-delay = 0\nsample-rate = 10\nroll-over = yes\nhigh = 25\nlow = 5\n";

class DeskFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    ASSERT_TRUE(LoadSampleBench(bench, why)) << why;
  }

  std::string ArchivePath() const { return bench.dir() + "/archive"; }

  // vandesk with `args`, in the bench's directory.
  ProgramRun Desk(const std::vector<std::string>& args) const { return bench.Run(VANDESK, args); }

  // vandesk with `args`, which must refuse them: exit code 1, one line on standard error and
  // nothing on standard output. The run.
  ProgramRun DeskRefuses(const std::vector<std::string>& args) const;

  // strandsim on the bench, which must succeed.
  void Sim(const std::vector<std::string>& args) const {
    const ProgramRun run = bench.Sim(args);
    ASSERT_EQ(run.exitCode, 0) << args[0] << ": " << run.err;
  }

  // The logger's memory as strandsim peeks it.
  std::string Memory(const std::string& address = "0x200", const std::string& count = "32") const {
    return bench.Sim({"peek", address, count}).out;
  }

  // A file written in the bench's directory; its path.
  std::string WriteText(const std::string& name, const std::string& text) const;

  // The archive's files of one kind (".txt", ".pdf", ".json"), relative to it, sorted.
  std::vector<std::string> ArchiveFiles(const std::string& extension) const;

  // The report vanfetch writes for the logger with `options` (/F, /D), its clock lines masked.
  std::string VanfetchReport(const std::vector<std::string>& options) const;

  TestBench bench;
};

// The words of a command line, each followed by a blank: how a case shows in a failure.
std::string Words(const std::vector<std::string>& args);

// The names in the CSV that `vandesk list --csv` prints, each once.
std::set<std::string> ListedNames(const std::string& csv);

// Exactly one line, ending in a line break.
inline bool OneLine(const std::string& text) {
  return !text.empty() && text.back() == '\n' && text.find('\n') == text.size() - 1;
}
