// Finding and removing the leftovers of interrupted writes.
#include "vandesk/archive/leftover_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "vandesk/archive/durable_files.h"
#include "vandesk/archive/mission_record.h"

namespace {

// Walks the archive folder by folder, picks out temporary files whose writer has stopped, and
// counts, reports and, when asked, removes them along with files linked to them that no record
// names. One Search, filled by FindLeftovers, passes through the steps with the options, the
// running count and the message for faults. SearchFolder lists a folder, hands its leftovers to
// TakeLeftover and then goes down into the subfolders. A fault returned by a step ends the whole
// search.
constexpr int FOLDER_DEPTH_MAX = 32;

// Borrows the descriptor, store and message of FindLeftovers' caller and closes none of them.
// `visit` may be null; leftovers are then only counted.
struct Search {
  int archiveFd;
  const StoreBackend& backend;
  StoreHandle* store;
  bool remove;
  LeftoverVisitor visit;
  void* context;
  int64_t found = 0;
  ArchiveMessage& message;
};

std::string Join(const std::string& folder, const char* entry) {
  return folder == "." ? std::string(entry) : folder + "/" + entry;
}

// True while the temporary file's writer may still be at work: its process runs, or it holds
// the file's lock (a writer on another machine sharing the folder).
bool WriterRunning(int archiveFd, const std::string& name, long pid) {
  // Signal 0 sends nothing and only asks whether the process exists; EPERM means it does, under
  // another user.
  if (kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM) return true;
  const int fd = openat(archiveFd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return true;  // gone already, or not ours to judge
  // Getting the lock without waiting shows that no one holds it, and closing the descriptor lets
  // it go again. A lock refused for whatever reason counts as a running writer, so in doubt the
  // file stays.
  const bool locked = flock(fd, LOCK_EX | LOCK_NB) != 0;
  close(fd);
  return locked;
}

// The download name of a file: its name without one of the archive's extensions.
bool DownloadName(const std::string& file, std::string& name) {
  for (const char* extension : FILE_EXTENSIONS) {
    const std::size_t length = std::strlen(extension);
    if (file.size() > length && file.compare(file.size() - length, length, extension) == 0) {
      name = file.substr(0, file.size() - length);
      return true;
    }
  }
  return false;
}

// Files of `folder` that share the temporary file's contents and no record names.
ArchiveResult UnrecordedTwins(Search& search, const std::string& folder, const struct stat& temp,
                              std::vector<std::string>& twins) {
  const int fd = openat(search.archiveFd, folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return ARCHIVE_OK;
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) {
    close(fd);
    return ARCHIVE_OK;
  }
  ArchiveResult result = ARCHIVE_OK;
  while (const dirent* entry = readdir(dir)) {
    struct stat status;
    if (entry->d_name[0] == '.') continue;
    if (fstatat(dirfd(dir), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
    // Inode numbers are unique within one device only, so both must match before two names count
    // as links to one file.
    if (status.st_ino != temp.st_ino || status.st_dev != temp.st_dev) continue;
    const std::string file = Join(folder, entry->d_name);
    std::string name;
    bool taken = 1;
    if (!DownloadName(file, name)) continue;
    result = search.backend.nameTaken(search.store, name.c_str(), taken, search.message);
    if (result != ARCHIVE_OK) break;
    if (taken == 0) twins.push_back(file);
  }
  closedir(dir);
  return result;
}

void Report(Search& search, const std::string& name, bool removed) {
  ++search.found;
  if (search.visit != nullptr) search.visit(name.c_str(), removed ? 1 : 0, search.context);
}

// Removes `name` when asked to, and says whether it went: one that could not be removed is
// reported as left, never as removed.
void TakeName(Search& search, const std::string& name) {
  const bool removed = search.remove != 0 && RemoveName(search.archiveFd, name.c_str());
  Report(search, name, removed);
}

ArchiveResult TakeLeftover(Search& search, const std::string& folder, const std::string& name) {
  struct stat status;
  if (fstatat(search.archiveFd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return ARCHIVE_OK;
  std::vector<std::string> twins;
  if (S_ISREG(status.st_mode) && status.st_nlink > 1) {
    const ArchiveResult result = UnrecordedTwins(search, folder, status, twins);
    if (result != ARCHIVE_OK) return result;
  }
  // Twins go before the temporary file: it is the lead to them, so if the work stops in between,
  // the next search can still reach the twins left through it.
  for (const std::string& twin : twins)
    TakeName(search, twin);
  TakeName(search, name);
  if (search.remove == 0) return ARCHIVE_OK;
  // One sync after the removals covers them all, as twins are looked for in the temporary file's
  // own folder.
  return SyncFolder(search.archiveFd, folder.c_str(), search.message);
}

ArchiveResult SearchFolder(Search& search, const std::string& folder, int depth) {
  const int fd = openat(search.archiveFd, folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    return ArchiveFault(search.message, ResultOfErrno(errno),
                        "cannot read the archive's folder %s (%s)", folder.c_str(),
                        std::strerror(errno));
  }
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) {
    close(fd);
    return ArchiveFault(search.message, ARCHIVE_IO, "cannot read the archive's folder %s",
                        folder.c_str());
  }
  // Names are gathered first and acted on after closedir, so this method removes nothing while it
  // reads the folder and holds no descriptor open for each level of the descent.
  std::vector<std::string> folders, leftovers;
  while (const dirent* entry = readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    const std::string name = Join(folder, entry->d_name);
    struct stat status;
    if (fstatat(dirfd(dir), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
    // The desk writes its temporary files as files: a folder of that name is no leftover.
    const long pid = S_ISDIR(status.st_mode) ? 0 : TempFileWriter(entry->d_name);
    if (pid > 0) {
      if (!WriterRunning(search.archiveFd, name, pid)) leftovers.push_back(name);
    } else if (entry->d_name[0] != '.' && S_ISDIR(status.st_mode)) {
      folders.push_back(name);
    }
  }
  closedir(dir);
  for (const std::string& leftover : leftovers) {
    const ArchiveResult result = TakeLeftover(search, folder, leftover);
    if (result != ARCHIVE_OK) return result;
  }
  // The root is depth 0; at depth 32 the subfolders are passed over without a fault.
  if (depth >= FOLDER_DEPTH_MAX) return ARCHIVE_OK;
  for (const std::string& inner : folders) {
    const ArchiveResult result = SearchFolder(search, inner, depth + 1);
    if (result != ARCHIVE_OK) return result;
  }
  return ARCHIVE_OK;
}

}  // namespace

// The number after the prefix must end at a dash: "412-x" gives 412, while "412" and "-x" give 0.
// Zero and below are refused, as kill would take such a number for a group of processes.
long TempFileWriter(const char* entry) {
  const std::size_t prefix = std::strlen(TEMP_PREFIX);
  if (std::strncmp(entry, TEMP_PREFIX, prefix) != 0) return 0;
  char* end = nullptr;
  const long pid = std::strtol(entry + prefix, &end, 10);
  return end != entry + prefix && *end == '-' && pid > 0 ? pid : 0;
}

ArchiveResult FindLeftovers(int archiveFd, const StoreBackend& backend, StoreHandle* store,
                            bool remove, LeftoverVisitor visit, void* context, int64_t& found,
                            ArchiveMessage& message) {
  Search search{archiveFd, backend, store, remove, visit, context, 0, message};
  const ArchiveResult result = SearchFolder(search, ".", 0);
  // Set on a fault too, so the caller learns how many were reported before it.
  found = search.found;
  return result;
}
