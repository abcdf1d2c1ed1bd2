// The bench's hold as an exclusive flock on the bench directory, tried without blocking every
// few milliseconds for a short while; its holder looked up in /proc/locks, read to its end.
#include "sim/drivers/bench_hold.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace sim {

namespace {

constexpr int POLL_MS = 5;
constexpr size_t LOCK_LINE_MAX = 256;  // a line of /proc/locks is well under 100 characters

int holdFd = -1;  // the bench directory, open and locked while the hold is this process's

void Pause(int milliseconds) {
  struct timespec wait {};
  wait.tv_nsec = static_cast<long>(milliseconds) * 1000000L;
  while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
  }
}

// The holder's pid when `line` of /proc/locks is a flock held (not waited for) on the file
// with device `major`:`minor` and inode `inode`, else 0. A line reads
// "3: FLOCK  ADVISORY  WRITE 4711 08:01:1234 0 EOF"; one that waits has "->" after its number.
long HolderInLine(const char* line, unsigned major, unsigned minor, unsigned long inode) {
  char kind[16] = "";
  long pid = 0;
  unsigned lineMajor = 0;
  unsigned lineMinor = 0;
  unsigned long lineInode = 0;
  if (std::strstr(line, "->") != nullptr) return 0;
  if (std::sscanf(line, "%*s %15s %*s %*s %ld %x:%x:%lu", kind, &pid, &lineMajor, &lineMinor,
                  &lineInode) != 5) {
    return 0;
  }
  const bool same = lineMajor == major && lineMinor == minor && lineInode == inode;
  return std::strcmp(kind, "FLOCK") == 0 && same && pid > 0 ? pid : 0;
}

}  // namespace

uint8_t TakeBenchHold(const char* dir) {
  if (holdFd >= 0) return HOLD_TAKEN;
  const int fd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return HOLD_FAILED;
  for (int waited = 0; waited <= HOLD_WAIT_MS; waited += POLL_MS) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
      holdFd = fd;
      return HOLD_TAKEN;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) {
      const int savedErrno = errno;
      close(fd);
      errno = savedErrno;
      return HOLD_FAILED;
    }
    Pause(POLL_MS);
  }
  close(fd);
  return HOLD_BUSY;
}

long BenchHolder(const char* dir) {
  struct stat info {};
  if (stat(dir, &info) != 0) return 0;
  std::FILE* locks = std::fopen("/proc/locks", "re");
  if (locks == nullptr) return 0;
  // Every line to the end: on a busy machine the table is long, and ours may be anywhere in it.
  char line[LOCK_LINE_MAX];
  long holder = 0;
  while (holder == 0 && std::fgets(line, sizeof line, locks) != nullptr) {
    holder = HolderInLine(line, major(info.st_dev), minor(info.st_dev),
                          static_cast<unsigned long>(info.st_ino));
  }
  std::fclose(locks);
  return holder;
}

void ReleaseBenchHold() {
  if (holdFd < 0) return;
  close(holdFd);  // closing the descriptor releases the flock
  holdFd = -1;
}

}  // namespace sim
