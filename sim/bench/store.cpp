// The bench directory on disk: naming it, locking it, reading the state file and writing it
// atomically (a temporary file of its own, fsync, rename, fsync of the directory). Every file
// of the bench is opened without following a link and without waiting, and only a regular
// file is used: a FIFO, a device, a directory or a link in its place is refused.
#include "sim/bench/store.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sim/bench/error_text.h"
#include "sim/bench/text.h"

namespace sim {

namespace {

bool JoinPath(char* path, const char* dir, const char* name) {
  const int written = std::snprintf(path, BENCH_PATH_MAX, "%s/%s", dir, name);
  return written > 0 && static_cast<size_t>(written) < BENCH_PATH_MAX;
}

BenchFileStamp StampOf(const struct stat& info) {
  BenchFileStamp stamp{};
  stamp.device = static_cast<uint64_t>(info.st_dev);
  stamp.inode = static_cast<uint64_t>(info.st_ino);
  stamp.modifiedNs = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  stamp.size = static_cast<int64_t>(info.st_size);
  return stamp;
}

bool WriteAll(int fd, const char* bytes, size_t length) {
  while (length > 0) {
    const ssize_t written = write(fd, bytes, length);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    length -= static_cast<size_t>(written);
  }
  return true;
}

bool SyncDirectory(const char* dir) {
  const int fd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = fsync(fd) == 0;
  return close(fd) == 0 && synced;
}

constexpr int NOT_OPENED = -1;  // errno says why
constexpr int NOT_REGULAR = -2;

// Opens a file of the bench: never through a link, never waiting on a FIFO, and only when it
// is a regular file. The descriptor, or NOT_OPENED (errno set) or NOT_REGULAR.
int OpenBenchFile(const char* path, int flags, mode_t mode) {
  const int fd = open(path, flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
  if (fd < 0) return errno == ELOOP || errno == EISDIR ? NOT_REGULAR : NOT_OPENED;
  struct stat info {};
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) return fd;
  close(fd);
  return NOT_REGULAR;
}

// The error line of a failed OpenBenchFile.
void SetOpenError(char* error, size_t errorSize, int opened, const char* what, const char* path) {
  if (opened == NOT_REGULAR) {
    SetError(error, errorSize, "%s is not a regular file", path);
  } else {
    SetError(error, errorSize, "cannot open %s%s: %s", what, path, std::strerror(errno));
  }
}

// A write past RLIMIT_FSIZE fails with EFBIG for the length of a bench write instead of ending
// the process with SIGXFSZ, so that the failure is told like any other.
void HoldFileSizeSignal(struct sigaction& saved) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGXFSZ, &ignore, &saved);
}

void ReleaseFileSizeSignal(const struct sigaction& saved) {
  sigaction(SIGXFSZ, &saved, nullptr);
}

// Temporary files are "state.tmp." and a name of the writer's own; only the holder of the
// exclusive lock writes, so any found meanwhile were left by a writer that was killed.
constexpr char TEMPORARY_PREFIX[] = "state.tmp.";

bool IsTemporaryName(const char* name) {
  return std::strcmp(name, "state.tmp") == 0 ||
         std::strncmp(name, TEMPORARY_PREFIX, sizeof TEMPORARY_PREFIX - 1) == 0;
}

// Removes the temporary files that killed writers left (unlinking never follows a link; a
// directory by such a name stays).
void RemoveLeftTemporaries(const char* dir) {
  DIR* listing = opendir(dir);
  if (listing == nullptr) return;
  while (const dirent* entry = readdir(listing)) {
    if (IsTemporaryName(entry->d_name)) unlinkat(dirfd(listing), entry->d_name, 0);
  }
  closedir(listing);
}

// Creates a temporary file under a fresh name, exclusively: a name that is taken, by a file or
// a link, is passed over. The descriptor with its path in `temporary`, or -1 with `error`.
int CreateTemporary(const char* dir, char* temporary, char* error, size_t errorSize) {
  constexpr int ATTEMPTS = 100;
  for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
    char name[64];
    std::snprintf(name, sizeof name, "%s%ld.%d", TEMPORARY_PREFIX, static_cast<long>(getpid()),
                  attempt);
    if (!JoinPath(temporary, dir, name)) break;
    const int fd = open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0) return fd;
    if (errno != EEXIST) {
      SetError(error, errorSize, "cannot create %s: %s", temporary, std::strerror(errno));
      return -1;
    }
  }
  SetError(error, errorSize, "cannot create a temporary file in %s", dir);
  return -1;
}

// One buffer for the text of a write or a read; the bench is used by one thread.
char textBuffer[BENCH_TEXT_MAX + 2];

}  // namespace

bool BenchDirectory(const char* override, char* dir, size_t size, char* error, size_t errorSize) {
  int written = 0;
  const char* bench = std::getenv("STRAND_BENCH");
  const char* state = std::getenv("XDG_STATE_HOME");
  const char* home = std::getenv("HOME");
  if (override != nullptr && *override != '\0') {
    written = std::snprintf(dir, size, "%s", override);
  } else if (bench != nullptr && *bench != '\0') {
    written = std::snprintf(dir, size, "%s", bench);
  } else if (state != nullptr && *state != '\0') {
    written = std::snprintf(dir, size, "%s/strandsim", state);
  } else if (home != nullptr && *home != '\0') {
    written = std::snprintf(dir, size, "%s/.local/state/strandsim", home);
  } else {
    SetError(error, errorSize, "no bench directory: set STRAND_BENCH or HOME");
    return false;
  }
  if (written <= 0 || static_cast<size_t>(written) >= size ||
      static_cast<size_t>(written) > BENCH_PATH_MAX - 16) {
    SetError(error, errorSize, "the bench directory's name is too long");
    return false;
  }
  return true;
}

bool BenchExists(const char* dir) {
  char path[BENCH_PATH_MAX];
  struct stat info {};
  return JoinPath(path, dir, "state") && lstat(path, &info) == 0;
}

int BenchLock(const char* dir, bool exclusive, char* error, size_t errorSize) {
  char path[BENCH_PATH_MAX];
  if (!JoinPath(path, dir, "lock")) {
    SetError(error, errorSize, "the bench directory's name is too long");
    return BENCH_LOCK_FAILED;
  }
  const int fd =
      exclusive ? OpenBenchFile(path, O_RDWR | O_CREAT, 0644) : OpenBenchFile(path, O_RDONLY, 0);
  if (fd == NOT_OPENED && !exclusive && errno == ENOENT) return BENCH_NO_LOCK_FILE;
  if (fd < 0) {
    SetOpenError(error, errorSize, fd, "the lock file ", path);
    return BENCH_LOCK_FAILED;
  }
  int locked = -1;
  do {
    locked = flock(fd, exclusive ? LOCK_EX : LOCK_SH);
  } while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    SetError(error, errorSize, "cannot lock %s: %s", path, std::strerror(errno));
    close(fd);
    return BENCH_LOCK_FAILED;
  }
  return fd;
}

void BenchUnlock(int lockFd) {
  if (lockFd >= 0) close(lockFd);  // closing the descriptor releases the flock
}

uint8_t BenchRead(const char* dir, BenchState& state, BenchFileStamp* stamp, char* error,
                  size_t errorSize) {
  char path[BENCH_PATH_MAX];
  if (!JoinPath(path, dir, "state")) {
    SetError(error, errorSize, "the bench directory's name is too long");
    return BENCH_READ_FAILED;
  }
  const int fd = OpenBenchFile(path, O_RDONLY, 0);
  if (fd == NOT_OPENED && errno == ENOENT) return BENCH_READ_ABSENT;
  if (fd < 0) {
    SetOpenError(error, errorSize, fd, "", path);
    return BENCH_READ_FAILED;
  }
  struct stat info {};
  size_t length = 0;
  bool failed = fstat(fd, &info) != 0;
  while (!failed && length < sizeof textBuffer) {
    const ssize_t got = read(fd, textBuffer + length, sizeof textBuffer - length);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) failed = true;
    if (got <= 0) break;
    length += static_cast<size_t>(got);
  }
  close(fd);
  if (failed) {
    SetError(error, errorSize, "cannot read %s: %s", path, std::strerror(errno));
    return BENCH_READ_FAILED;
  }
  if (length > BENCH_TEXT_MAX) {
    SetError(error, errorSize, "the state file is too large to be a bench");
    return BENCH_READ_FAILED;
  }
  if (!ParseBenchText(textBuffer, length, state, error, errorSize)) return BENCH_READ_FAILED;
  if (stamp) *stamp = StampOf(info);
  return BENCH_READ_OK;
}

bool BenchWrite(const char* dir, const BenchState& state, BenchFileStamp* stamp, char* error,
                size_t errorSize) {
  char path[BENCH_PATH_MAX];
  char temporary[BENCH_PATH_MAX];
  if (!JoinPath(path, dir, "state")) {
    SetError(error, errorSize, "the bench directory's name is too long");
    return false;
  }
  const size_t length = FormatBenchText(state, textBuffer, sizeof textBuffer);
  if (length == 0) {
    SetError(error, errorSize, "the bench does not fit its text form");
    return false;
  }
  RemoveLeftTemporaries(dir);
  const int fd = CreateTemporary(dir, temporary, error, errorSize);
  if (fd < 0) return false;
  // The new state file takes the old one's mode, not what the writer's umask gives.
  struct stat old {};
  if (lstat(path, &old) == 0 && S_ISREG(old.st_mode)) fchmod(fd, old.st_mode & 0777);
  struct sigaction savedSignal {};
  HoldFileSizeSignal(savedSignal);
  const bool written = WriteAll(fd, textBuffer, length) && fsync(fd) == 0;
  const int savedErrno = errno;
  const bool closed = close(fd) == 0;
  ReleaseFileSizeSignal(savedSignal);
  if (!written || !closed) {
    SetError(error, errorSize, "cannot write %s: %s", temporary,
             std::strerror(written ? errno : savedErrno));
    unlink(temporary);
    return false;
  }
  if (rename(temporary, path) != 0) {
    SetError(error, errorSize, "cannot rename %s: %s", temporary, std::strerror(errno));
    unlink(temporary);
    return false;
  }
  if (!SyncDirectory(dir)) {
    SetError(error, errorSize, "cannot sync the bench directory %s: %s", dir, std::strerror(errno));
    return false;
  }
  if (stamp) BenchStampNow(dir, *stamp);
  return true;
}

bool BenchStampNow(const char* dir, BenchFileStamp& stamp) {
  char path[BENCH_PATH_MAX];
  struct stat info {};
  if (!JoinPath(path, dir, "state") || lstat(path, &info) != 0) return false;
  stamp = StampOf(info);
  return true;
}

bool SameStamp(const BenchFileStamp& a, const BenchFileStamp& b) {
  return a.device == b.device && a.inode == b.inode && a.modifiedNs == b.modifiedNs &&
         a.size == b.size;
}

bool BenchMakeDirectory(const char* dir, char* error, size_t errorSize) {
  char path[BENCH_PATH_MAX];
  if (std::snprintf(path, sizeof path, "%s", dir) >= static_cast<int>(sizeof path)) {
    SetError(error, errorSize, "the bench directory's name is too long");
    return false;
  }
  for (char* cursor = path + 1;; ++cursor) {
    const bool last = *cursor == '\0';
    if (*cursor == '/' || last) {
      *cursor = '\0';
      if (mkdir(path, 0755) != 0 && errno != EEXIST) {
        SetError(error, errorSize, "cannot create %s: %s", path, std::strerror(errno));
        return false;
      }
      if (last) break;
      *cursor = '/';
    }
  }
  return true;
}

bool BenchRemove(const char* dir, char* error, size_t errorSize) {
  static const char* const NAMES[] = {"state", "lock"};
  for (const char* name : NAMES) {
    char path[BENCH_PATH_MAX];
    if (!JoinPath(path, dir, name)) return false;
    if (unlink(path) != 0 && errno != ENOENT) {
      SetError(error, errorSize, "cannot remove %s: %s", path, std::strerror(errno));
      return false;
    }
  }
  RemoveLeftTemporaries(dir);
  rmdir(dir);  // left in place when it holds anything else
  return true;
}

}  // namespace sim
