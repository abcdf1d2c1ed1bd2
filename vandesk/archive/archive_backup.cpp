// Copying a folder archive into a new folder: the database at one moment, then the files its
// records name, then the folder given its name.
#include "vandesk/archive/archive_backup.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "vandesk/archive/archive_verify.h"
#include "vandesk/archive/durable_files.h"
#include "vandesk/archive/fleet_rows.h"
#include "vandesk/archive/record_digest.h"
#include "vandesk/archive/store/sqlite_store.h"

namespace {

// The files one record names.
struct NamedFile {
  std::string name;
  std::string sha256;
};

struct Collected {
  BackupSummary& summary;
  std::vector<NamedFile> files;
};

int16_t CollectFiles(const MissionRecord& record, void* context) {
  Collected& collected = *static_cast<Collected*>(context);
  ++collected.summary.records;
  for (int kind = 0; kind < FILE_KINDS; ++kind) {
    const ArchiveFile& file = RecordFile(record, kind);
    if (file.name[0] != '\0') collected.files.push_back({file.name, file.sha256});
  }
  return 0;
}

// Whether `entry` is the name a backup or restore to `name` gives the folder it writes:
// `.NAME.partial-` and six characters.
bool IsPartialName(const std::string& entry, const std::string& name) {
  const std::string prefix = "." + name + ".partial-";
  return entry.size() == prefix.size() + 6 && entry.compare(0, prefix.size(), prefix) == 0;
}

// Removes the partial folders beside `destination` that a backup or restore left when it was
// killed: a folder of this user's with the partial name whose lock nobody holds (the program
// holds it on the folder it writes while it runs, and the lock goes with the process).
void RemoveLeftPartials(const std::string& parent, const std::string& name) {
  std::error_code error;
  for (auto it = std::filesystem::directory_iterator(parent, error);
       !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    if (!IsPartialName(it->path().filename().string(), name)) continue;
    const std::string path = it->path().string();
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat facts {};
    if (fstat(fd, &facts) == 0 && facts.st_uid == geteuid() && flock(fd, LOCK_EX | LOCK_NB) == 0) {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
    close(fd);
  }
}

// The folder being written: beside the destination, hidden, named after it, removed whole on
// any fault so that a failed copy leaves nothing behind it.
class PartialFolder {
 public:
  ~PartialFolder() {
    if (fd_ >= 0) close(fd_);
    if (!path_.empty() && !kept_) {
      std::error_code ignored;
      std::filesystem::remove_all(path_, ignored);
    }
  }

  ArchiveResult Make(const std::string& destination, ArchiveMessage& message) {
    const std::filesystem::path target(destination);
    const std::string parent = target.has_parent_path() ? target.parent_path().string() : ".";
    RemoveLeftPartials(parent, target.filename().string());
    std::string pattern = parent + "/." + target.filename().string() + ".partial-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
      return ArchiveFault(message, ResultOfErrno(errno), "cannot make a folder beside %s (%s)",
                          destination.c_str(), std::strerror(errno));
    }
    path_ = pattern;
    fd_ = open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) {
      return ArchiveFault(message, ResultOfErrno(errno), "cannot open %s (%s)", path_.c_str(),
                          std::strerror(errno));
    }
    // Held while the folder is written, so that another run does not take it for a leftover;
    // one that took it between its making and this lock has removed it.
    struct stat facts {};
    if (flock(fd_, LOCK_EX) != 0 || fstat(fd_, &facts) != 0 || facts.st_nlink == 0) {
      return ArchiveFault(message, ARCHIVE_IO, "cannot hold %s while writing it", path_.c_str());
    }
    return ARCHIVE_OK;
  }

  // Gives the whole folder its name: the destination appears whole or not at all.
  ArchiveResult Name(const std::string& destination, ArchiveMessage& message) {
    if (fsync(fd_) != 0 || rename(path_.c_str(), destination.c_str()) != 0) {
      return ArchiveFault(message, ResultOfErrno(errno), "cannot name %s (%s)", destination.c_str(),
                          std::strerror(errno));
    }
    kept_ = true;
    const std::filesystem::path target(destination);
    const std::string parent = target.has_parent_path() ? target.parent_path().string() : ".";
    const int parentFd = open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parentFd >= 0) {
      fsync(parentFd);
      close(parentFd);
    }
    return ARCHIVE_OK;
  }

  const std::string& Path() const { return path_; }
  int Fd() const { return fd_; }

 private:
  std::string path_;
  int fd_ = -1;
  bool kept_ = false;
};

// The database of `fromFolder` at one moment into `toFolder`, in rollback-journal mode so that
// the copy is one file a reader opens without writing beside it.
ArchiveResult CopyDatabase(const std::string& fromFolder, const std::string& toFolder,
                           ArchiveMessage& message) {
  const std::string from = fromFolder + "/" + SQLITE_ARCHIVE_FILE;
  const std::string to = toFolder + "/" + SQLITE_ARCHIVE_FILE;
  sqlite3* source = nullptr;
  sqlite3* copy = nullptr;
  int code = sqlite3_open_v2(from.c_str(), &source, SQLITE_OPEN_READONLY, nullptr);
  if (code == SQLITE_OK) code = sqlite3_busy_timeout(source, DEFAULT_BUSY_TIMEOUT_MS);
  if (code == SQLITE_OK) {
    code = sqlite3_open_v2(to.c_str(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  }
  if (code == SQLITE_OK) {
    sqlite3_backup* backup = sqlite3_backup_init(copy, "main", source, "main");
    if (backup == nullptr) {
      code = sqlite3_errcode(copy);
    } else {
      // Every page in one step: the copy is of one moment, which a writer waits out.
      code = sqlite3_backup_step(backup, -1);
      const int finished = sqlite3_backup_finish(backup);
      code = code == SQLITE_DONE ? finished : code;
    }
  }
  if (code == SQLITE_OK) {
    code = sqlite3_exec(copy, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr);
  }
  std::string why = code == SQLITE_OK ? "" : sqlite3_errstr(code);
  if (copy != nullptr && sqlite3_close(copy) != SQLITE_OK && code == SQLITE_OK) {
    code = SQLITE_IOERR;
    why = "closing the copy";
  }
  sqlite3_close(source);
  if (code == SQLITE_OK) {
    const int fd = open(to.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || fsync(fd) != 0) {
      code = SQLITE_IOERR;
      why = std::strerror(errno);
    }
    if (fd >= 0) close(fd);
  }
  if (code == SQLITE_OK) return ARCHIVE_OK;
  return ArchiveFault(message, code == SQLITE_BUSY ? ARCHIVE_LOCKED : ARCHIVE_IO,
                      "cannot copy the database of %s (%s)", fromFolder.c_str(), why.c_str());
}

// One file of the source, checked against its record's SHA-256, written and synced in the copy.
ArchiveResult CopyFile(Archive& from, int toFd, const NamedFile& file, ArchiveMessage& message) {
  std::string bytes;
  std::string why;
  const FileReading reading = ReadArchiveFile(from, file.name.c_str(), bytes, why);
  char digest[DIGEST_TEXT_SIZE] = {};
  if (reading != FILE_READ || !Sha256Text(bytes, digest) || file.sha256 != digest) {
    return ArchiveFault(message, ARCHIVE_DAMAGED,
                        "%s in %s %s; nothing was copied (verify names what is wrong)",
                        file.name.c_str(), ArchiveLocationText(from),
                        reading == FILE_READ ? "no longer matches its SHA-256" : "cannot be read");
  }
  ArchiveResult result = MakeFolders(toFd, file.name.c_str(), message);
  char folder[ARCHIVE_PATH_SIZE];
  FolderOf(file.name.c_str(), folder);
  TempFile temp;
  if (result == ARCHIVE_OK) {
    result = WriteTempFile(toFd, folder, "", bytes.data(), bytes.size(), temp, message);
  }
  if (result == ARCHIVE_OK) {
    result = LinkNoReplace(toFd, temp.name, file.name.c_str(), message);
    if (result == ARCHIVE_NAME_TAKEN) {
      // Two calibrations of one day with one certificate share its file.
      result = ARCHIVE_OK;
    }
  }
  RemoveTemp(toFd, temp);
  if (result == ARCHIVE_OK) result = SyncFolder(toFd, folder, message);
  return result;
}

// Every file the copy's records name, from the folder archive `fromFolder`.
ArchiveResult CopyFiles(const std::string& fromFolder, PartialFolder& partial,
                        BackupSummary& summary, ArchiveMessage& message) {
  ArchiveOptions readOnly;
  readOnly.readOnly = true;
  Archive copy;
  ArchiveResult result = OpenArchive(partial.Path().c_str(), readOnly, copy, message);
  Collected collected{summary, {}};
  if (result == ARCHIVE_OK) result = ExportRecords(copy, CollectFiles, &collected, message);
  // The certificates the calibrations name, kept like a download's files.
  std::vector<CalibrationFacts> calibrations;
  if (result == ARCHIVE_OK) result = ReadCalibrations(copy, "", calibrations, message);
  for (const CalibrationFacts& calibration : calibrations) {
    collected.files.push_back({calibration.certificateName, calibration.certificateSha256});
  }
  CloseArchive(copy);
  const std::vector<NamedFile>& files = collected.files;
  if (result != ARCHIVE_OK) return result;
  Archive from;
  result = OpenArchive(fromFolder.c_str(), readOnly, from, message);
  for (std::size_t i = 0; result == ARCHIVE_OK && i < files.size(); ++i) {
    result = CopyFile(from, partial.Fd(), files[i], message);
    if (result == ARCHIVE_OK) ++summary.files;
  }
  CloseArchive(from);
  return result;
}

// The copy checked whole before it takes its name: every record, the chain and every file.
ArchiveResult CheckCopy(const std::string& path, ArchiveMessage& message) {
  ArchiveOptions readOnly;
  readOnly.readOnly = true;
  Archive copy;
  ArchiveResult result = OpenArchive(path.c_str(), readOnly, copy, message);
  VerifyOptions options;
  options.removeLeftovers = false;
  VerifySummary summary{};
  if (result == ARCHIVE_OK) {
    result = VerifyArchive(copy, options, nullptr, nullptr, summary, message);
  }
  CloseArchive(copy);
  if (result == ARCHIVE_OK && summary.problems > 0) {
    return ArchiveFault(message, ARCHIVE_DAMAGED, "the copy does not verify (%lld problems)",
                        static_cast<long long>(summary.problems));
  }
  return result;
}

ArchiveResult CopyFolderArchive(const std::string& fromFolder, const std::string& destination,
                                BackupSummary& summary, ArchiveMessage& message) {
  summary = BackupSummary{};
  PartialFolder partial;
  ArchiveResult result = partial.Make(destination, message);
  if (result == ARCHIVE_OK) result = CopyDatabase(fromFolder, partial.Path(), message);
  if (result == ARCHIVE_OK) result = CopyFiles(fromFolder, partial, summary, message);
  if (result == ARCHIVE_OK) result = CheckCopy(partial.Path(), message);
  if (result == ARCHIVE_OK) result = partial.Name(destination, message);
  return result;
}

bool IsEmptyFolder(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error) && std::filesystem::is_empty(path, error) &&
         !error;
}

}  // namespace

ArchiveResult BackupArchive(Archive& source, const char* destination, BackupSummary& summary,
                            ArchiveMessage& message) {
  if (ArchiveFilesShareTheStore(source)) {
    return ArchiveFault(message, ARCHIVE_BAD_RECORD,
                        "%s is a server archive: its backups are made by the server's own tools",
                        ArchiveLocationText(source));
  }
  struct stat facts {};
  if (lstat(destination, &facts) == 0) {
    return ArchiveFault(message, ARCHIVE_NAME_TAKEN,
                        "%s exists already; a backup is written into a new folder", destination);
  }
  return CopyFolderArchive(ArchiveLocationText(source), destination, summary, message);
}

ArchiveResult RestoreArchive(const char* backup, const char* target, BackupSummary& summary,
                             ArchiveMessage& message) {
  struct stat facts {};
  if (lstat(target, &facts) == 0 && !IsEmptyFolder(target)) {
    return ArchiveFault(message, ARCHIVE_NAME_TAKEN,
                        "%s is not empty; a backup is restored only into an empty folder", target);
  }
  Archive check;
  ArchiveOptions readOnly;
  readOnly.readOnly = true;
  ArchiveResult result = OpenArchive(backup, readOnly, check, message);
  CloseArchive(check);
  if (result != ARCHIVE_OK) return result;
  return CopyFolderArchive(backup, target, summary, message);
}
