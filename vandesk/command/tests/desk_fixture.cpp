// The desk fixture's helpers.
#include "vandesk/command/tests/desk_fixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

std::string DeskFixture::WriteText(const std::string& name, const std::string& text) const {
  const std::string path = bench.dir() + "/" + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

std::vector<std::string> DeskFixture::ArchiveFiles(const std::string& extension) const {
  std::vector<std::string> names;
  std::error_code error;
  const std::filesystem::path root = archive();
  for (auto it = std::filesystem::recursive_directory_iterator(root, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (!it->is_regular_file() || it->path().extension() != extension) continue;
    names.push_back(std::filesystem::relative(it->path(), root).string());
  }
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
