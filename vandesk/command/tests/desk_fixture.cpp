// The desk fixture's helpers.
#include "vandesk/command/tests/desk_fixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

// Runs the desk's programs in the bench's directory and turns what they leave behind into values a
// test can compare: outputs, file names, a masked report, listed names. The checks here are
// EXPECTs, because a gtest ASSERT cannot stand in a function that returns a value; a failed one is
// recorded and the caller still gets its result.
ProgramRun DeskFixture::DeskRefuses(const std::vector<std::string>& args) const {
  const std::string what = Words(args);
  const ProgramRun run = Desk(args);
  EXPECT_EQ(run.exitCode, 1) << what;
  EXPECT_TRUE(OneLine(run.err)) << what << ": " << run.err;
  EXPECT_EQ(run.out, "") << what;
  return run;
}

std::string DeskFixture::WriteText(const std::string& name, const std::string& text) const {
  const std::string path = bench.dir() + "/" + name;
  // The unnamed stream closes at the end of this statement, so the text is on file before the path
  // is returned.
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

std::vector<std::string> DeskFixture::ArchiveFiles(const std::string& extension) const {
  std::vector<std::string> names;
  std::error_code error;
  const std::filesystem::path root = ArchivePath();
  // With the error code, an archive that does not exist yields an empty list instead of an
  // exception.
  for (auto it = std::filesystem::recursive_directory_iterator(root, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (!it->is_regular_file() || it->path().extension() != extension) continue;
    names.push_back(std::filesystem::relative(it->path(), root).string());
  }
  // Directory iteration has no fixed order; sorting lets tests compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

std::string DeskFixture::VanfetchReport(const std::vector<std::string>& options) const {
  std::vector<std::string> args = options;
  args.push_back("fetched.txt");
  const ProgramRun run = bench.Run(VANFETCH, args);
  EXPECT_EQ(run.exitCode, 0) << run.out;
  return MaskPcTime(ReadFile(bench.dir() + "/fetched.txt"));
}

std::string Words(const std::vector<std::string>& args) {
  std::string words;
  for (const std::string& arg : args)
    words += arg + " ";
  return words;
}

std::set<std::string> ListedNames(const std::string& csv) {
  std::set<std::string> names;
  std::istringstream rows(csv);
  std::string row;
  std::getline(rows, row);  // the heading
  while (std::getline(rows, row)) {
    // For "7,box,433" from is 2 and the next comma is at 5, so the name is the 3 characters "box".
    const std::size_t from = row.find(',') + 1;  // the name is the second column
    names.insert(row.substr(from, row.find(',', from) - from));
  }
  return names;
}
