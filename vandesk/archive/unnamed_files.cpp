// Finding the files of an archive's folder that no record names.
#include "vandesk/archive/unnamed_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "vandesk/archive/leftover_files.h"
#include "vandesk/archive/mission_record.h"
#include "vandesk/archive/store/sqlite_store.h"

namespace {

// Walks the archive's folder, sets aside the regular files that no record names, and drops those
// that belong to a download in progress before reporting the rest. SearchFolder gathers candidates
// and the ids of temporary files in one Search, and only when the whole tree is read does
// FindUnnamedFiles put each candidate to AtWork. That order matters, since a temporary file may
// turn up after the file linked to it. The first failure ends the search and is returned.
constexpr int FOLDER_DEPTH_MAX = 32;

using FileId = std::pair<dev_t, ino_t>;

// The references are to the caller's objects, so a Search must not outlive the call that made it.
// A device and inode pair identifies a file under whichever of its names it is met.
struct Search {
  int archiveFd;
  const StoreBackend& backend;
  StoreHandle* store;
  const std::unordered_set<std::string>& named;
  std::vector<std::string> candidates;
  std::set<FileId> temps;  // the temporary files still there: downloads at work
  ArchiveMessage& message;
};

std::string Join(const std::string& folder, const char* entry) {
  // Names are relative to the archive's folder and have no leading slash, as `named` must hold
  // them: "" and "a" give "a", "x" and "a" give "x/a".
  return folder.empty() ? std::string(entry) : folder + "/" + entry;
}

// The database and its journals, at the top of the folder.
bool IsDatabaseFile(const std::string& folder, const char* entry) {
  if (!folder.empty()) return false;
  const std::size_t length = std::strlen(SQLITE_ARCHIVE_FILE);
  if (std::strncmp(entry, SQLITE_ARCHIVE_FILE, length) != 0) return false;
  const char* rest = entry + length;
  // The rest must match in full: the database's name followed by "-wal" is left out, but followed
  // by "-old" it counts as an ordinary file.
  return *rest == '\0' || std::strcmp(rest, "-wal") == 0 || std::strcmp(rest, "-shm") == 0 ||
         std::strcmp(rest, "-journal") == 0;
}

ArchiveResult SearchFolder(Search& search, const std::string& folder, int depth) {
  // The top is opened as "." instead of using archiveFd itself, because fdopendir takes over its
  // descriptor and closedir closes it. O_NOFOLLOW makes the open fail if the folder has become a
  // link.
  const int fd = openat(search.archiveFd, folder.empty() ? "." : folder.c_str(),
                        O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    return ArchiveFault(search.message, ResultOfErrno(errno),
                        "cannot read the archive's folder %s (%s)",
                        folder.empty() ? "." : folder.c_str(), std::strerror(errno));
  }
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) {
    // When fdopendir fails, the descriptor is still ours to close.
    close(fd);
    return ArchiveFault(search.message, ARCHIVE_IO, "cannot read the archive's folder %s",
                        folder.c_str());
  }
  // Inner folders are noted and entered only after closedir, so one folder is open at a time
  // however deep the tree goes.
  std::vector<std::string> folders;
  while (const dirent* entry = readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    struct stat status;
    // An entry that vanished since readdir is passed over. Links are looked at themselves, not
    // followed, so they count as neither folder nor regular file.
    if (fstatat(dirfd(dir), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
    const std::string name = Join(folder, entry->d_name);
    if (S_ISDIR(status.st_mode)) {
      folders.push_back(name);
    } else if (TempFileWriter(entry->d_name) > 0) {
      search.temps.insert({status.st_dev, status.st_ino});
    } else if (S_ISREG(status.st_mode) && !IsDatabaseFile(folder, entry->d_name) &&
               search.named.count(name) == 0) {
      search.candidates.push_back(name);
    }
  }
  closedir(dir);
  // The top has depth 0; a folder at depth 32 is still read, but the folders inside it are not
  // entered.
  if (depth >= FOLDER_DEPTH_MAX) return ARCHIVE_OK;
  for (const std::string& inner : folders) {
    const ArchiveResult result = SearchFolder(search, inner, depth + 1);
    if (result != ARCHIVE_OK) return result;
  }
  return ARCHIVE_OK;
}

// The download name of a file: its name without one of the archive's extensions.
bool DownloadName(const std::string& file, std::string& name) {
  for (const char* extension : FILE_EXTENSIONS) {
    const std::size_t length = std::strlen(extension);
    // The strict comparison keeps the name from being empty: a file called just like an extension
    // gives no download name.
    if (file.size() > length && file.compare(file.size() - length, length, extension) == 0) {
      name = file.substr(0, file.size() - length);
      return true;
    }
  }
  return false;
}

// Whether a candidate belongs to a download still at work: linked to one of its temporary
// files, or recorded since the records were read.
ArchiveResult AtWork(Search& search, const std::string& file, bool& atWork) {
  atWork = false;
  struct stat status;
  if (fstatat(search.archiveFd, file.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
    atWork = true;  // gone meanwhile: a download's own clean-up
    return ARCHIVE_OK;
  }
  if (search.temps.count({status.st_dev, status.st_ino}) != 0) {
    atWork = true;
    return ARCHIVE_OK;
  }
  std::string name;
  // A file without one of the archive's extensions cannot be a download's, so it stays unnamed and
  // the store is not asked.
  if (!DownloadName(file, name)) return ARCHIVE_OK;
  // The store is asked now, after the walk, which catches a record added since `named` was
  // gathered.
  return search.backend.nameTaken(search.store, name.c_str(), atWork, search.message);
}

}  // namespace

ArchiveResult FindUnnamedFiles(int archiveFd, const StoreBackend& backend, StoreHandle* store,
                               const std::unordered_set<std::string>& named, UnnamedVisitor visit,
                               void* context, int64_t& found, ArchiveMessage& message) {
  found = 0;
  Search search{archiveFd, backend, store, named, {}, {}, message};
  ArchiveResult result = SearchFolder(search, "", 0);
  if (result != ARCHIVE_OK) return result;
  // readdir gives no fixed order; sorting makes the visits come in the same order each time.
  std::sort(search.candidates.begin(), search.candidates.end());
  for (const std::string& file : search.candidates) {
    bool atWork = false;
    result = AtWork(search, file, atWork);
    if (result != ARCHIVE_OK) return result;
    if (atWork) continue;
    // Counted with or without a visitor. If a later candidate fails, `found` keeps the number
    // reported up to then.
    ++found;
    if (visit != nullptr) visit(file, context);
  }
  return ARCHIVE_OK;
}
