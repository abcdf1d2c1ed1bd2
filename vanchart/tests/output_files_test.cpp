// WriteOutputs: every file is written, or none is changed, and no temporary file is left.
#include "vanchart/output_files.h"

#include <gtest/gtest.h>

#include "vanchart/tests/temp_dir.h"

namespace {

// Each test works in its own TempDir, seeds old.csv with stale text, and judges WriteOutputs by
// its return value, the contents found afterwards and the number of files left in the directory.
TEST(OutputFiles, WritesEveryFileAndLeavesNoTemporaryBehind) {
  TempDir dir;
  WriteFile(dir.Path("old.csv"), "stale\n");
  std::string error;
  ASSERT_TRUE(
      WriteOutputs({{dir.Path("a.svg"), "<svg/>\n"}, {dir.Path("old.csv"), "fresh\n"}}, error))
      << error;
  EXPECT_EQ(ReadFile(dir.Path("a.svg")), "<svg/>\n");
  EXPECT_EQ(ReadFile(dir.Path("old.csv")), "fresh\n");
  EXPECT_EQ(FilesIn(dir.path()), 2);
}

TEST(OutputFiles, AFileThatCannotBeWrittenChangesNoFile) {
  TempDir dir;
  WriteFile(dir.Path("old.csv"), "stale\n");
  std::string error;
  // The impossible path stands last in the list, so a writer that replaced files one by one would
  // already have changed old.csv and created new.svg.
  EXPECT_FALSE(WriteOutputs({{dir.Path("old.csv"), "fresh\n"},
                             {dir.Path("new.svg"), "<svg/>\n"},
                             {dir.Path("missing/dir/x.csv"), "x\n"}},
                            error));
  EXPECT_NE(error.find("missing/dir/x.csv"), std::string::npos) << error;
  EXPECT_EQ(ReadFile(dir.Path("old.csv")), "stale\n");
  EXPECT_EQ(FilesIn(dir.path()), 1);
}

}  // namespace
