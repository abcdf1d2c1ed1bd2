// The port's session as an exclusive flock on the bench directory, tried without blocking
// every few milliseconds for a short while.
#include "sim/drivers/port_session.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace sim {

namespace {

constexpr int POLL_MS = 5;

int sessionFd = -1;  // the bench directory, open and locked while the session is held

void Pause(int milliseconds) {
  struct timespec wait {};
  wait.tv_nsec = static_cast<long>(milliseconds) * 1000000L;
  while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
  }
}

}  // namespace

uint8_t TakePortSession(const char* dir) {
  if (sessionFd >= 0) return SESSION_TAKEN;
  const int fd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return SESSION_FAILED;
  for (int waited = 0; waited <= SESSION_WAIT_MS; waited += POLL_MS) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
      sessionFd = fd;
      return SESSION_TAKEN;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) {
      const int savedErrno = errno;
      close(fd);
      errno = savedErrno;
      return SESSION_FAILED;
    }
    Pause(POLL_MS);
  }
  close(fd);
  return SESSION_IN_USE;
}

void ReleasePortSession() {
  if (sessionFd < 0) return;
  close(sessionFd);  // closing the descriptor releases the flock
  sessionFd = -1;
}

}  // namespace sim
