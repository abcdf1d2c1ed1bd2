// The standard descriptors at start-up: each one closed is /dev/null afterwards, one left open
// is left alone, and a file opened next never takes a standard stream's number.
#include "platform/standard_streams.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

// What the child found; it reports through its exit code.
enum ChildResult {
  kAllGood = 0,
  kFunctionFailed = 10,
  kNotNull = 11,          // a closed descriptor was not filled with /dev/null
  kOpenOneChanged = 12,   // a descriptor that was open is something else now
  kFileTookAStream = 13,  // the file opened afterwards got 0, 1 or 2
};

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// In a child: closes the descriptors named by `closedMask` (bit n for descriptor n), makes sure
// of the standard streams, opens `file`, and checks all three and the file's number.
[[noreturn]] void CheckInChild(unsigned closedMask, const std::string& file) {
  struct stat null {};
  struct stat before[3]{};
  if (stat("/dev/null", &null) != 0) _exit(kFunctionFailed);
  for (int fd = 0; fd < 3; ++fd) {
    fstat(fd, &before[fd]);
    if ((closedMask & (1u << fd)) != 0) close(fd);
  }
  if (!OpenStandardStreams()) _exit(kFunctionFailed);
  for (int fd = 0; fd < 3; ++fd) {
    struct stat now {};
    if (fstat(fd, &now) != 0) _exit(kNotNull);
    const bool wasClosed = (closedMask & (1u << fd)) != 0;
    if (wasClosed && !SameFile(now, null)) _exit(kNotNull);
    if (!wasClosed && !SameFile(now, before[fd])) _exit(kOpenOneChanged);
  }
  const int opened = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  _exit(opened > 2 ? kAllGood : kFileTookAStream);
}

TEST(StandardStreams, ClosedOnesBecomeDevNullSoNoFileTakesTheirNumber) {
  char dir[] = "/tmp/standard-streams-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string file = std::string(dir) + "/report.txt";
  // Each descriptor alone, the two outputs, all three, and none.
  for (unsigned closedMask : {0x1u, 0x2u, 0x4u, 0x6u, 0x7u, 0x0u}) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) CheckInChild(closedMask, file);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), kAllGood) << "closed mask " << closedMask;
    unlink(file.c_str());
  }
  rmdir(dir);
}

}  // namespace
