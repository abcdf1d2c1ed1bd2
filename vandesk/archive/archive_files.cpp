// Reading the files of the archive by the names their records hold: from the archive's folder
// with openat2 RESOLVE_BENEATH and RESOLVE_NO_SYMLINKS, so that neither "..", an absolute name
// nor a link anywhere along the name leads out of it, or from a server archive's database.
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "vandesk/archive/archive.h"
#include "vandesk/archive/record_digest.h"
#include "vandesk/archive/store/archive_state.h"
#include "vandesk/naming/archive_name.h"

namespace {

// The descriptor of `name` beneath `folderFd`, or -1 with errno. Where the kernel has no
// openat2, O_NOFOLLOW still refuses a link as the last part of the name.
int OpenBeneath(int folderFd, const char* name) {
  NameMessage message{};
  if (CheckArchiveName(name, message) != NAME_OK) {
    errno = EXDEV;
    return -1;
  }
  open_how how{};
  how.flags = O_RDONLY | O_CLOEXEC | O_NOFOLLOW;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
  const long fd = syscall(SYS_openat2, folderFd, name, &how, sizeof how);
  if (fd < 0 && errno == ENOSYS) return openat(folderFd, name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  return static_cast<int>(fd);
}

FileReading WhyNotOpened(int error) {
  switch (error) {
    case ENOENT:
      return FILE_MISSING;
    case ELOOP:
    case EXDEV:
      return FILE_REFUSED;
    default:
      return FILE_UNOPENED;
  }
}

FileReading ReadFolderFile(int folderFd, const char* name, std::string& bytes, std::string& why) {
  const int fd = OpenBeneath(folderFd, name);
  if (fd < 0) {
    const int error = errno;
    why = std::strerror(error);
    return WhyNotOpened(error);
  }
  struct stat facts {};
  FileReading reading = FILE_READ;
  if (fstat(fd, &facts) != 0 || !S_ISREG(facts.st_mode)) {
    reading = FILE_NOT_REGULAR;
  } else if (static_cast<std::size_t>(facts.st_size) > ARCHIVED_FILE_MAX) {
    reading = FILE_TOO_LARGE;
  } else {
    bytes.resize(static_cast<std::size_t>(facts.st_size));
    std::size_t filled = 0;
    while (filled < bytes.size()) {
      const ssize_t got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) why = std::strerror(errno);
      if (got <= 0) break;
      filled += static_cast<std::size_t>(got);
    }
    if (filled != bytes.size()) {
      if (why.empty()) why = "the file ended early";
      reading = FILE_UNREADABLE;
    }
  }
  close(fd);
  return reading;
}

// The bytes a server keeps must match the SHA-256 it keeps beside them.
FileReading ReadStoredFile(const ArchiveState& state, const char* name, std::string& bytes,
                           std::string& why) {
  char stored[DIGEST_TEXT_SIZE] = {};
  char digest[DIGEST_TEXT_SIZE] = {};
  ArchiveMessage message{};
  const ArchiveResult result = state.backend->readFile(state.store, name, bytes, stored, message);
  if (result == ARCHIVE_NOT_FOUND) return FILE_MISSING;
  if (result != ARCHIVE_OK || !Sha256Text(bytes, digest)) {
    why = message.text;
    return FILE_UNREADABLE;
  }
  if (std::strcmp(stored, digest) == 0) return FILE_READ;
  why = stored;
  return FILE_DISAGREES;
}

}  // namespace

FileReading ReadArchiveFile(Archive& archive, const char* name, std::string& bytes,
                            std::string& why) {
  bytes.clear();
  why.clear();
  const ArchiveState& state = *archive.state;
  if (state.backend->keepsFiles != 0) return ReadStoredFile(state, name, bytes, why);
  return ReadFolderFile(state.folderFd, name, bytes, why);
}

bool ArchiveFileIsThere(Archive& archive, const char* name) {
  const ArchiveState& state = *archive.state;
  if (state.backend->keepsFiles != 0) return true;
  const int fd = OpenBeneath(state.folderFd, name);
  if (fd < 0) return false;
  struct stat facts {};
  const bool regular = fstat(fd, &facts) == 0 && S_ISREG(facts.st_mode);
  close(fd);
  return regular;
}

bool ArchiveFilesShareTheStore(const Archive& archive) {
  return archive.state->backend->keepsFiles;
}

bool ArchiveNameLooksFree(const Archive& archive, const char* name) {
  const ArchiveState& state = *archive.state;
  // A record holds the name, in either backend: ArchiveDownload would number it.
  bool taken = false;
  ArchiveMessage message{};
  if (state.backend->nameTaken(state.store, name, taken, message) == ARCHIVE_OK && taken) {
    return false;
  }
  if (state.folderFd < 0) return true;  // a server's archive keeps no files in a folder
  const std::string report = std::string(name) + FILE_EXTENSIONS[FILE_REPORT];
  return faccessat(state.folderFd, report.c_str(), F_OK, 0) != 0;
}

const char* ArchiveLocationText(const Archive& archive) {
  return archive.state == nullptr ? "" : archive.state->location;
}
