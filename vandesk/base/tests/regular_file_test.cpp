// Files read from outside: regular files read whole, anything else refused at once.
#include "vandesk/base/regular_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Runs the opening and reading of files against a real folder under /tmp, made before each test
// and removed after it. Tests build their paths with Path, so what they create goes away with the
// folder.
class RegularFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/vandesk-base-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { std::system(("rm -rf " + folder_).c_str()); }
  std::string Path(const char* name) const { return folder_ + "/" + name; }
  std::string folder_;
};

TEST_F(RegularFileTest, ReadsARegularFileWholeAndRefusesOnePastTheLimit) {
  std::FILE* file = std::fopen(Path("report.txt").c_str(), "w");
  ASSERT_NE(file, nullptr);
  std::fputs("0123456789", file);
  std::fclose(file);
  std::string bytes, why;
  // The limit itself is allowed: ten bytes pass under 10, and the same file is refused under 9.
  EXPECT_TRUE(ReadRegularFile(Path("report.txt").c_str(), 10, bytes, why)) << why;
  EXPECT_EQ(bytes, "0123456789");
  EXPECT_FALSE(ReadRegularFile(Path("report.txt").c_str(), 9, bytes, why));
  EXPECT_EQ(why, "is larger than 9 bytes");
}

TEST_F(RegularFileTest, RefusesAFifoWithoutAWriterAtOnceAndADirectory) {
  if (mkfifo(Path("fifo").c_str(), 0600) != 0) GTEST_SKIP() << "no FIFO here";
  std::string why;
  // Nothing opens this FIFO for writing, so an open that waited would hang the test here.
  EXPECT_EQ(OpenRegularFileForReading(Path("fifo").c_str(), why), -1);
  EXPECT_EQ(why, "is not a regular file");
  EXPECT_EQ(OpenRegularFileForReading(folder_.c_str(), why), -1);
  EXPECT_EQ(why, "is a directory");
  EXPECT_EQ(OpenRegularFileForReading(Path("absent").c_str(), why), -1);
  EXPECT_EQ(why, "No such file or directory");
}

}  // namespace
