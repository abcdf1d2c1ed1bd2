// The review's lock on a server and on a folder.
#include "vandesk/command/review_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "vandesk/postgres/postgres_statement.h"

namespace {

// The one advisory lock key the desk's review takes on a server ("vandeskr" in ASCII).
constexpr const char* REVIEW_LOCK_KEY = "8530493117806522994";

bool TakeServerLock(const std::string& uri, ReviewLock& lock, std::string& why) {
  if (!PostgresConnect(uri, lock.server, why)) return false;
  if (PostgresRun(lock.server, std::string("SELECT pg_advisory_lock(") + REVIEW_LOCK_KEY + ")", {},
                  why) != POSTGRES_OK) {
    lock.server.handle.reset();
    return false;
  }
  return true;
}

bool TakeFolderLock(const std::string& folder, ReviewLock& lock, std::string& why) {
  lock.folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (lock.folderFd < 0) {
    why = folder + ": " + std::strerror(errno);
    return false;
  }
  while (flock(lock.folderFd, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    why = folder + ": cannot be locked: " + std::strerror(errno);
    close(lock.folderFd);
    lock.folderFd = -1;
    return false;
  }
  return true;
}

}  // namespace

bool TakeReviewLock(const ArchiveLocation& location, ReviewLock& lock, std::string& why) {
  lock.held = location.kind == ARCHIVE_SERVER ? TakeServerLock(location.text, lock, why)
                                              : TakeFolderLock(location.text, lock, why);
  return lock.held;
}

void ReleaseReviewLock(ReviewLock& lock) {
  if (lock.folderFd >= 0) close(lock.folderFd);
  lock.folderFd = -1;
  // Ending the session ends its advisory lock.
  lock.server.handle.reset();
  lock.held = false;
}
