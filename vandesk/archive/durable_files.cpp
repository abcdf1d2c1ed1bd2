// Temporary files, links that never replace, and synced folders.
#include "vandesk/archive/durable_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "vandesk/base/hex_text.h"

namespace {

// Writes files below the archive's folder descriptor so that a final name appears only once its
// bytes are synced. A caller runs MakeFolders, WriteTempFile, LinkNoReplace and RemoveTemp, then
// SyncFolder, which makes the new name itself last through a crash. FileFault turns an errno into
// a result and a message, so errno has to be saved before a clean-up call can overwrite it. The
// bytes go out through this pointer, which is shared by the whole process.
WriteFunction writeBytes = ::write;

ArchiveResult FileFault(ArchiveMessage& message, int error, const char* doing, const char* name) {
  return ArchiveFault(message, ResultOfErrno(error),
                      "cannot %s %s in the archive (%s); nothing was recorded", doing, name,
                      std::strerror(error));
}

// Twelve hexadecimal digits, so that two writers of one process never pick the same name.
void RandomSuffix(char (&text)[13]) {
  unsigned char bytes[6] = {};
  if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    // Without random bytes, the counter keeps two calls within one second apart. Only the first
    // four bytes are filled from it on the usual platforms, where unsigned has four.
    static unsigned counter = 0;
    const unsigned mixed = ++counter ^ static_cast<unsigned>(std::time(nullptr));
    std::memcpy(bytes, &mixed, sizeof mixed);
  }
  WriteHex(bytes, sizeof bytes, text);
}

bool WriteAll(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t wrote = writeBytes(fd, bytes, size);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      // A write of zero bytes sets no errno, yet WriteTempFile reports errno after a failure, so
      // one is supplied here.
      if (wrote == 0) errno = EIO;
      return false;
    }
    // A short write is continued: if 6 of 10 bytes went out, the pointer moves on by 6 and the
    // loop runs again for the other 4.
    bytes += wrote;
    size -= static_cast<std::size_t>(wrote);
  }
  return true;
}

}  // namespace

void FolderOf(const char* name, char (&folder)[ARCHIVE_PATH_SIZE]) {
  const char* slash = std::strrchr(name, '/');
  if (slash == nullptr) {
    std::snprintf(folder, sizeof folder, ".");
    return;
  }
  std::snprintf(folder, sizeof folder, "%.*s", static_cast<int>(slash - name), name);
}

ArchiveResult MakeFolders(int archiveFd, const char* name, ArchiveMessage& message) {
  char folder[ARCHIVE_PATH_SIZE];
  // Works from the top down, one slash at a time: for a/b/c.txt it makes a and syncs the top
  // folder, then makes a/b and syncs a. The part after the last slash is never made.
  for (const char* slash = std::strchr(name, '/'); slash != nullptr;
       slash = std::strchr(slash + 1, '/')) {
    std::snprintf(folder, sizeof folder, "%.*s", static_cast<int>(slash - name), name);
    if (mkdirat(archiveFd, folder, 0777) == 0) {
      char parent[ARCHIVE_PATH_SIZE];
      FolderOf(folder, parent);
      const ArchiveResult synced = SyncFolder(archiveFd, parent, message);
      if (synced != ARCHIVE_OK) return synced;
      continue;
    }
    struct stat status;
    if (errno != EEXIST) return FileFault(message, errno, "make the folder", folder);
    // A name that exists is accepted only if it is a real folder; a symbolic link is refused even
    // when it points to one.
    if (fstatat(archiveFd, folder, &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(status.st_mode)) {
      return FileFault(message, ENOTDIR, "make the folder", folder);
    }
  }
  return ARCHIVE_OK;
}

ArchiveResult WriteTempFile(int archiveFd, const char* folder, const char* extension,
                            const char* bytes, std::size_t size, TempFile& temp,
                            ArchiveMessage& message) {
  char suffix[13];
  RandomSuffix(suffix);
  std::snprintf(temp.name, sizeof temp.name, "%s/%s%ld-%s%s", folder, TEMP_PREFIX,
                static_cast<long>(getpid()), suffix, extension);
  // O_EXCL makes a name that already exists an error instead of opening and overwriting that file.
  temp.fd =
      openat(archiveFd, temp.name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (temp.fd < 0) return FileFault(message, errno, "write", temp.name);
  // The lock tells another program's clean-up that this file is still being written.
  const bool written =
      flock(temp.fd, LOCK_EX) == 0 && WriteAll(temp.fd, bytes, size) && fsync(temp.fd) == 0;
  if (written) return ARCHIVE_OK;
  // Saved first, because the unlink and close in RemoveTemp may change errno.
  const int error = errno;
  // Named from a copy: removing the temporary file forgets its name.
  char name[ARCHIVE_PATH_SIZE];
  std::snprintf(name, sizeof name, "%s", temp.name);
  RemoveTemp(archiveFd, temp);
  return FileFault(message, error, "write", name);
}

ArchiveResult LinkNoReplace(int archiveFd, const char* from, const char* to,
                            ArchiveMessage& message) {
  if (linkat(archiveFd, from, archiveFd, to, 0) == 0) return ARCHIVE_OK;
  if (errno == EEXIST) return ARCHIVE_NAME_TAKEN;
  return FileFault(message, errno, "name", to);
}

ArchiveResult SyncFolder(int archiveFd, const char* folder, ArchiveMessage& message) {
  const int fd = openat(archiveFd, folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return FileFault(message, errno, "open the folder", folder);
  const bool synced = fsync(fd) == 0;
  // Taken before close, which may set errno itself. It means something only when the sync failed.
  const int error = errno;
  close(fd);
  if (synced) return ARCHIVE_OK;
  return FileFault(message, error, "sync the folder", folder);
}

void RemoveTemp(int archiveFd, TempFile& temp) {
  // The name goes before the descriptor is closed, so the lock is held for as long as the file can
  // be found under this name.
  if (temp.name[0] != '\0') unlinkat(archiveFd, temp.name, 0);
  if (temp.fd >= 0) close(temp.fd);
  // Forgetting both parts makes a second call do nothing, as does a call on a TempFile that was
  // never opened.
  temp.fd = -1;
  temp.name[0] = '\0';
}

bool RemoveName(int archiveFd, const char* name) {
  return unlinkat(archiveFd, name, 0) == 0;
}

void SetWriteFunction(WriteFunction write) {
  writeBytes = write != nullptr ? write : ::write;
}
