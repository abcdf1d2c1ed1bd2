// Opening and reading a regular file without ever waiting in open().
#include "vandesk/base/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

int OpenRegularFileForReading(const char* path, std::string& why) {
  // O_NONBLOCK keeps open() of a FIFO without a writer from waiting for one; it is cleared again
  // once the file is known to be regular, where it means nothing anyway.
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    why = std::strerror(errno);
    return -1;
  }
  struct stat facts {};
  if (fstat(fd, &facts) != 0 || !S_ISREG(facts.st_mode)) {
    why = S_ISDIR(facts.st_mode) ? "is a directory" : "is not a regular file";
    close(fd);
    return -1;
  }
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

bool ReadRegularFile(const char* path, std::size_t limit, std::string& bytes, std::string& why) {
  const int fd = OpenRegularFileForReading(path, why);
  if (fd < 0) return false;
  bytes.clear();
  char chunk[65536];
  bool ok = true;
  for (;;) {
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      why = std::strerror(errno);
      ok = false;
      break;
    }
    if (got == 0) break;
    if (bytes.size() + static_cast<std::size_t>(got) > limit) {
      why = "is larger than " + std::to_string(limit) + " bytes";
      ok = false;
      break;
    }
    bytes.append(chunk, static_cast<std::size_t>(got));
  }
  close(fd);
  return ok;
}
