// A fresh bench in a fresh temporary directory, the strandsim commands that set it up and look
// into it, and the tools run against it from a working directory of their own.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/files.h"
#include "tests/support/masked_lines.h"
#include "tests/support/temp_dir.h"

namespace e2e {

using testsupport::Child;
using testsupport::Cue;
using testsupport::MaskLines;
using testsupport::MaskPcTime;
using testsupport::Outcome;
using testsupport::ReadFile;
using testsupport::RunChild;
using testsupport::Terminal;

inline const std::string VANFETCH = VANFETCH_PATH;
inline const std::string VANSTART = VANSTART_PATH;
inline const std::string STRANDSIM = STRANDSIM_PATH;

// Logger memory: the whole device, 0x0000 to 0x17FF.
inline constexpr int MEMORY_SIZE = 0x1800;

class TempBench {
 public:
  TempBench();

  bool ok() const { return ok_; }
  std::string bench() const { return Path("bench"); }
  std::string work() const { return Path("work"); }  // the tools' working directory
  std::string Path(const std::string& name) const { return root_.Join(name); }

  // strandsim --bench <bench> args...
  Outcome Sim(const std::vector<std::string>& args) const;
  // Runs the commands in order; false, with the failing one and its error in `why`, at the
  // first that does not succeed.
  bool SimAll(const std::vector<std::vector<std::string>>& commands, std::string& why) const;
  // The demo mission on an instant bench whose clock stands still, so that every read of it
  // gives the same bytes.
  bool LoadDemo(std::string& why) const;

  // The logger's memory as bytes, read with strandsim peek from `dir` (the bench when
  // empty); empty when that failed.
  std::vector<int> Memory(const std::string& dir = "") const;

  // A tool run from work() with the bench in STRAND_BENCH, no STRANDPORT and a state
  // directory of its own, unless `child` says otherwise.
  Outcome Run(Child child) const;
  // A second bench directory holding the same state, as `name` under the temporary directory.
  bool CopyBench(const std::string& name) const;

 private:
  testsupport::TempDir root_{"vantor-e2e"};
  bool ok_ = false;  // the directory and its work and state folders were made
};

// Every file of a directory with its bytes (what is no regular file, by its kind); empty when
// the directory does not exist.
std::map<std::string, std::string> DirectoryFiles(const std::string& dir);
void WriteFile(const std::string& path, const std::string& text);

}  // namespace e2e
