// The temporary bench and the runs of strandsim and the tools against it.
#include "e2e/bench_fixture.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace e2e {

namespace fs = std::filesystem;

// root_ is set last, so it stays empty when mkdtemp fails, and the destructor then removes
// nothing.
TempBench::TempBench() {
  // mkdtemp writes the chosen name over the six X's in place, so the pattern has to be a mutable
  // string.
  std::string pattern = (fs::temp_directory_path() / "vantor-e2e-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return;
  std::error_code failed;
  fs::create_directory(pattern + "/work", failed);
  fs::create_directory(pattern + "/state", failed);
  if (!failed) root_ = pattern;
}

TempBench::~TempBench() {
  std::error_code ignored;
  if (!root_.empty()) fs::remove_all(root_, ignored);
}

// Names the bench with --bench and leaves the inherited environment as it is, whereas Run passes
// the bench through variables.
Outcome TempBench::Sim(const std::vector<std::string>& args) const {
  Child child;
  child.argv = {STRANDSIM, "--bench", bench()};
  child.argv.insert(child.argv.end(), args.begin(), args.end());
  child.directory = root_;
  return RunChild(child);
}

// Stops at the first command that exits non-zero and puts its words and error output in why, as in
// "strandsim clock stop: ..."; on success why is left untouched.
bool TempBench::SimAll(const std::vector<std::vector<std::string>>& commands,
                       std::string& why) const {
  for (const std::vector<std::string>& command : commands) {
    const Outcome run = Sim(command);
    if (run.exitCode == 0) continue;
    why = "strandsim";
    for (const std::string& word : command)
      why += " " + word;
    why += ": " + run.err;
    return false;
  }
  return true;
}

bool TempBench::LoadDemo(std::string& why) const {
  return SimAll({{"load", "--demo"}, {"timing", "instant"}, {"clock", "stop"}}, why);
}

// An empty dir means this bench. A failed peek gives an empty vector, so callers can tell it from
// memory that was read.
std::vector<int> TempBench::Memory(const std::string& dir) const {
  Child peek;
  peek.argv = {STRANDSIM, "--bench", dir.empty() ? bench() : dir,
               "peek",    "0",       std::to_string(MEMORY_SIZE)};
  peek.directory = root_;
  const Outcome run = RunChild(peek);
  std::vector<int> bytes;
  if (run.exitCode != 0) return bytes;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) {
    // Skips the text up to the colon: "0010: 0A FF" adds 10 and 255. Without a colon, npos + 1
    // wraps to 0 and the whole line is parsed.
    std::istringstream fields(line.substr(line.find(':') + 1));
    for (std::string hex; fields >> hex;)
      bytes.push_back(std::stoi(hex, nullptr, 16));
  }
  return bytes;
}

Outcome TempBench::Run(Child child) const {
  if (child.directory.empty()) child.directory = work();
  const std::vector<std::string> own = child.dropEnv;  // what the row takes away stays away
  // Dropping a name removes only the inherited value; entries in setEnv are still added
  // afterwards. STRANDPORT has no fallback, so the child sees it only if the row sets it.
  child.dropEnv.insert(child.dropEnv.end(), {"STRAND_BENCH", "STRANDPORT", "XDG_STATE_HOME"});
  for (const std::string& fallback :
       {"STRAND_BENCH=" + bench(), "XDG_STATE_HOME=" + Path("state")}) {
    const std::string name = fallback.substr(0, fallback.find('='));
    // Looks in the row's own list, because child.dropEnv now holds both fallback names and would
    // suppress them every time.
    bool given = std::find(own.begin(), own.end(), name) != own.end();
    // Comparing through the "=" keeps a longer name such as STRAND_BENCH2 from counting as
    // STRAND_BENCH.
    for (const std::string& entry : child.setEnv)
      given = given || entry.compare(0, name.size() + 1, name + "=") == 0;
    if (!given) child.setEnv.push_back(fallback);
  }
  return RunChild(child);
}

bool TempBench::CopyBench(const std::string& name) const {
  std::error_code failed;
  // Without an overwrite option, a file that already exists at the target makes the copy fail.
  fs::copy(bench(), Path(name), fs::copy_options::recursive, failed);
  return !failed;
}

// Keyed by bare file name and sorted, so two snapshots compare equal whatever the listing order. A
// directory that cannot be opened gives an empty map.
std::map<std::string, std::string> DirectoryFiles(const std::string& dir) {
  std::map<std::string, std::string> files;
  std::error_code failed;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir, failed))
    files[entry.path().filename().string()] = ReadFile(entry.path().string());
  return files;
}

// A file that cannot be opened reads as an empty string, just like an empty file.
std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
}

std::string MaskLines(const std::string& text, const std::string& label) {
  std::string masked = text;
  for (std::size_t at = masked.find(label); at != std::string::npos;
       at = masked.find(label, at + 1)) {
    const std::size_t from = at + label.size();
    const std::size_t end = masked.find('\n', from);
    // The line break stays: with label "at:", "at: 12\nok" becomes "at:<masked>\nok".
    masked.replace(from, (end == std::string::npos ? masked.size() : end) - from, "<masked>");
  }
  return masked;
}

}  // namespace e2e
