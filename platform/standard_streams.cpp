// Descriptors 0, 1 and 2 filled with /dev/null where a program was started with them closed, and
// SIGXFSZ ignored.
#include "platform/standard_streams.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace {

constexpr int LAST_STANDARD_FD = 2;

bool IsClosed(int fd) {
  return fcntl(fd, F_GETFD) < 0 && errno == EBADF;
}

// Opens /dev/null as descriptor `fd`, which is closed while every lower one is open, so the
// lowest free number open() hands out is `fd` itself; moved there should it be any other.
bool FillWithNull(int fd) {
  int opened;
  do {
    opened = open("/dev/null", O_RDWR);
  } while (opened < 0 && errno == EINTR);
  if (opened < 0) return false;
  if (opened == fd) return true;
  const bool moved = dup2(opened, fd) == fd;
  close(opened);
  return moved;
}

}  // namespace

bool OpenStandardStreams() {
  signal(SIGXFSZ, SIG_IGN);
  for (int fd = 0; fd <= LAST_STANDARD_FD; ++fd) {
    if (IsClosed(fd) && !FillWithNull(fd)) return false;
  }
  return true;
}
