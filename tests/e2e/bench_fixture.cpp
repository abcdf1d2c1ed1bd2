// The temporary bench and the runs of strandsim and the tools against it.
#include "tests/e2e/bench_fixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "tests/support/peek_bytes.h"

namespace e2e {

namespace fs = std::filesystem;

// Sets up a temporary root with work and state folders, then runs strandsim and the tools as child
// processes against the bench path under it. Setup commands and memory reads go through strandsim
// with an explicit --bench, while the tools find the bench through their environment. The helpers
// at the end read and write plain files for comparisons.
TempBench::TempBench() {
  if (!root_.ok()) return;
  std::error_code failed;
  fs::create_directory(Path("work"), failed);
  fs::create_directory(Path("state"), failed);
  ok_ = !failed;
}

Outcome TempBench::Sim(const std::vector<std::string>& args) const {
  Child child;
  child.argv = {STRANDSIM, "--bench", bench()};
  child.argv.insert(child.argv.end(), args.begin(), args.end());
  child.directory = root_.path();
  return RunChild(child);
}

bool TempBench::SimAll(const std::vector<std::vector<std::string>>& commands,
                       std::string& why) const {
  for (const std::vector<std::string>& command : commands) {
    const Outcome run = Sim(command);
    if (run.exitCode == 0) continue;
    why = "strandsim";
    for (const std::string& word : command)
      why += " " + word;
    // A failed first demo command gives "strandsim load --demo: " and its standard error; what
    // earlier commands changed stays.
    why += ": " + run.err;
    return false;
  }
  return true;
}

bool TempBench::LoadDemo(std::string& why) const {
  return SimAll({{"load", "--demo"}, {"timing", "instant"}, {"clock", "stop"}}, why);
}

std::vector<int> TempBench::Memory(const std::string& dir) const {
  Child peek;
  // The count goes in decimal: 0x1800 is passed as "6144", starting from address 0.
  peek.argv = {STRANDSIM, "--bench", dir.empty() ? bench() : dir,
               "peek",    "0",       std::to_string(MEMORY_SIZE)};
  peek.directory = root_.path();
  const Outcome run = RunChild(peek);
  if (run.exitCode != 0) return {};
  return testsupport::PeekBytes(run.out);
}

Outcome TempBench::Run(Child child) const {
  if (child.directory.empty()) child.directory = work();
  // Copied before the fixture's own names join dropEnv; otherwise both fallbacks would count as
  // taken away and STRAND_BENCH would never be set.
  const std::vector<std::string> own = child.dropEnv;  // what the row takes away stays away
  child.dropEnv.insert(child.dropEnv.end(), {"STRAND_BENCH", "STRANDPORT", "XDG_STATE_HOME"});
  for (const std::string& fallback :
       {"STRAND_BENCH=" + bench(), "XDG_STATE_HOME=" + Path("state")}) {
    const std::string name = fallback.substr(0, fallback.find('='));
    bool given = std::find(own.begin(), own.end(), name) != own.end();
    for (const std::string& entry : child.setEnv)
      given = given || entry.compare(0, name.size() + 1, name + "=") == 0;
    if (!given) child.setEnv.push_back(fallback);
  }
  return RunChild(child);
}

bool TempBench::CopyBench(const std::string& name) const {
  std::error_code failed;
  fs::copy(bench(), Path(name), fs::copy_options::recursive, failed);
  return !failed;
}

std::map<std::string, std::string> DirectoryFiles(const std::string& dir) {
  std::map<std::string, std::string> files;
  std::error_code failed;
  // With an error code, a directory that cannot be opened yields the end iterator instead of
  // throwing, so the map stays empty.
  for (const fs::directory_entry& entry : fs::directory_iterator(dir, failed)) {
    const std::string name = entry.path().filename().string();
    // The link itself is examined, not its target, so a symbolic link is recorded by its kind.
    const fs::file_type type = entry.symlink_status().type();
    // Only regular files are read: a FIFO would never give an end.
    files[name] = type == fs::file_type::regular
                      ? ReadFile(entry.path().string())
                      : "(not a file: " + std::to_string(static_cast<int>(type)) + ")";
  }
  return files;
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
}

}  // namespace e2e
