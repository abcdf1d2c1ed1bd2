// openat2 with RESOLVE_BENEATH and RESOLVE_NO_SYMLINKS: neither "..", an absolute name nor a
// link anywhere along the name leads out of the archive.
#include "vandesk/web/archive_files.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

#include "vandesk/naming/archive_name.h"

namespace {

// The descriptor of `name` beneath `folderFd`, or -1 with errno.
int OpenBeneath(int folderFd, const std::string& name) {
  // A name refused before any open sets EXDEV, the error the kernel gives for a path that leaves
  // the folder, so WhyNotOpened() words both alike.
  NameMessage message{};
  if (CheckArchiveName(name.c_str(), message) != NAME_OK) {
    errno = EXDEV;
    return -1;
  }
  open_how how{};
  how.flags = O_RDONLY | O_CLOEXEC | O_NOFOLLOW;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
  const long fd = syscall(SYS_openat2, folderFd, name.c_str(), &how, sizeof how);
  if (fd < 0 && errno == ENOSYS) {
    return openat(folderFd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  }
  return static_cast<int>(fd);
}

const char* WhyNotOpened(int error) {
  switch (error) {
    case ENOENT:
      return "is missing";
    // The kernel answers ELOOP when it meets a link it was told not to follow, and EXDEV when the
    // path would leave the folder.
    case ELOOP:
    case EXDEV:
      return "is a link or lies outside the archive";
    default:
      return "cannot be opened";
  }
}

}  // namespace

bool ReadArchivedFile(int folderFd, const std::string& name, std::string& bytes, std::string& why) {
  const int fd = OpenBeneath(folderFd, name);
  if (fd < 0) {
    // errno must be read before any other call can change it.
    why = WhyNotOpened(errno);
    return false;
  }
  struct stat facts {};
  bool read = false;
  // The type and size are taken from the open descriptor, so they belong to the file that is read
  // even if the name is given to another meanwhile.
  if (fstat(fd, &facts) != 0 || !S_ISREG(facts.st_mode)) {
    why = "is not a regular file";
  } else if (static_cast<std::size_t>(facts.st_size) > ARCHIVED_FILE_MAX) {
    why = "is larger than any file the desk writes";
  } else {
    // The size seen now fixes how much is read. A file that shrinks meanwhile ends the loop early
    // and fails, and one that grows gives only its first st_size bytes. After a failure `bytes`
    // may be partly filled, so it counts only with true.
    bytes.resize(static_cast<std::size_t>(facts.st_size));
    std::size_t filled = 0;
    while (filled < bytes.size()) {
      const ssize_t got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
      if (got <= 0) break;
      filled += static_cast<std::size_t>(got);
    }
    read = filled == bytes.size();
    if (!read) why = "cannot be read";
  }
  close(fd);
  return read;
}

// Every cause of failure gives the same false; a caller that needs the reason has to use
// ReadArchivedFile().
bool ArchivedFileIsThere(int folderFd, const std::string& name) {
  const int fd = OpenBeneath(folderFd, name);
  if (fd < 0) return false;
  struct stat facts {};
  const bool regular = fstat(fd, &facts) == 0 && S_ISREG(facts.st_mode);
  close(fd);
  return regular;
}
