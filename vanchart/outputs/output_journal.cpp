// The journal's names, locks and undo. What RollBackJournal calls must be safe in a signal
// handler: lstat, rename, unlink, flock and close on the journal's own buffers, nothing that
// allocates or takes a lock of the C library.
#include "vanchart/outputs/output_journal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr std::string_view kLockSuffix = ".vanchart-lock";
constexpr std::string_view kNewSuffix = ".vanchart-new";
constexpr std::string_view kOldSuffix = ".vanchart-old";
constexpr std::size_t kNameMax = NAME_MAX;
constexpr int kLockTries = 1000;  // each retry needs another run to have released the lock

OutputJournal theJournal;

sigset_t StopSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGHUP);
  return signals;
}

// FNV-1a, 64 bits: a short stand-in for a name too long to carry a suffix.
uint64_t NameHash(std::string_view name) {
  uint64_t hash = 14695981039346656037ULL;
  for (const char c : name) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ULL;
  }
  return hash;
}

// "DIR/.NAME" + suffix into `into`; false when it does not fit.
bool StagingPath(std::string_view directory, std::string_view name, std::string_view suffix,
                 char (&into)[PATH_MAX]) {
  std::string stem(name);
  if (1 + name.size() + suffix.size() > kNameMax) {
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016" PRIx64, NameHash(name));
    stem = hex;
  }
  const std::string path = std::string(directory) + "/." + stem + std::string(suffix);
  if (path.size() >= sizeof into) return false;
  std::memcpy(into, path.c_str(), path.size() + 1);
  return true;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether `descriptor` is the file that `path` names now.
bool DescriptorIsPath(int descriptor, const char* path) {
  struct stat held {};
  struct stat named {};
  return fstat(descriptor, &held) == 0 && lstat(path, &named) == 0 && SameFile(held, named);
}

void ReleaseLock(JournalFile& file) {
  if (file.lockDescriptor < 0) return;
  // A lock only waited for is released only when it turns out to be this run's after all, or
  // free: then its file is a leftover, and is removed.
  const bool held = file.lockHeld || (flock(file.lockDescriptor, LOCK_EX | LOCK_NB) == 0 &&
                                      DescriptorIsPath(file.lockDescriptor, file.lock));
  if (held) unlink(file.lock);
  close(file.lockDescriptor);
  file.lockDescriptor = -1;
  file.lockHeld = false;
}

void UndoFile(JournalFile& file) {
  bool backupStays = false;  // the old file lives on under its second name only
  if (file.renamed) {
    struct stat now {};
    const bool ours =
        lstat(file.target, &now) == 0 && now.st_dev == file.device && now.st_ino == file.inode;
    if (ours && file.backupMade) {
      // Should even this fail, the old file stays under its second name rather than be lost.
      if (rename(file.backup, file.target) == 0) {
        file.backupMade = false;
      } else {
        backupStays = true;
      }
    } else if (ours && !file.existed) {
      unlink(file.target);
    }
    file.renamed = false;
  }
  if (file.temporaryMade) unlink(file.temporary);
  file.temporaryMade = false;
  if (file.backupMade && !backupStays) {
    unlink(file.backup);
    file.backupMade = false;
  }
}

}  // namespace

OutputJournal& TheOutputJournal() {
  return theJournal;
}

void HoldStopSignals(StopSignalsHeld& held) {
  const sigset_t signals = StopSignals();
  pthread_sigmask(SIG_BLOCK, &signals, &held.before);
}

void ReleaseStopSignals(const StopSignalsHeld& held) {
  pthread_sigmask(SIG_SETMASK, &held.before, nullptr);
}

bool IsStagingName(std::string_view name) {
  if (!name.starts_with('.')) return false;
  for (const std::string_view suffix : {kLockSuffix, kNewSuffix, kOldSuffix}) {
    if (name.size() > suffix.size() + 1 && name.ends_with(suffix)) return true;
  }
  return false;
}

JournalFile* AddJournalFile(OutputJournal& journal, const char* target) {
  if (journal.count >= JOURNAL_FILES_MAX) return nullptr;
  JournalFile& file = journal.files[journal.count];
  file = JournalFile{};
  file.lockDescriptor = -1;
  const std::string_view path = target;
  const std::size_t slash = path.rfind('/');
  const std::string_view directory = slash == std::string_view::npos ? "."
                                     : slash == 0                    ? "/"
                                                                     : path.substr(0, slash);
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (path.size() >= sizeof file.target || !StagingPath(directory, name, kLockSuffix, file.lock) ||
      !StagingPath(directory, name, kNewSuffix, file.temporary) ||
      !StagingPath(directory, name, kOldSuffix, file.backup)) {
    return nullptr;
  }
  std::memcpy(file.target, target, path.size() + 1);
  ++journal.count;
  return &file;
}

int TakeLock(JournalFile& file) {
  for (int attempt = 0; attempt < kLockTries; ++attempt) {
    StopSignalsHeld held;
    HoldStopSignals(held);
    file.lockDescriptor = open(file.lock, O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    const int opened = errno;
    ReleaseStopSignals(held);
    if (file.lockDescriptor < 0) return opened;
    // The wait itself lets the stop signals in: a run waiting for another can still be stopped.
    int locked = 0;
    while ((locked = flock(file.lockDescriptor, LOCK_EX)) != 0 && errno == EINTR) {
    }
    const int why = errno;
    HoldStopSignals(held);
    // The holder before may have removed the lock's file as it released it; then the lock is on
    // a file nobody else will look at, and a fresh one is taken.
    const bool ours = locked == 0 && DescriptorIsPath(file.lockDescriptor, file.lock);
    if (ours) {
      file.lockHeld = true;
      unlink(file.temporary);
      unlink(file.backup);
    } else {
      close(file.lockDescriptor);
      file.lockDescriptor = -1;
    }
    ReleaseStopSignals(held);
    if (ours) return 0;
    if (locked != 0) return why;
  }
  return EAGAIN;
}

void RollBackJournal(OutputJournal& journal) {
  for (int i = 0; i < journal.count; ++i)
    UndoFile(journal.files[i]);
  for (int i = 0; i < journal.count; ++i)
    ReleaseLock(journal.files[i]);
  journal.count = 0;
}

void CloseJournal(OutputJournal& journal) {
  for (int i = 0; i < journal.count; ++i) {
    JournalFile& file = journal.files[i];
    if (file.backupMade) unlink(file.backup);
    file.backupMade = false;
    ReleaseLock(file);
  }
  journal.count = 0;
}
