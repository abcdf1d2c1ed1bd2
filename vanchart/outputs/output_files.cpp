// Staging and committing the outputs through the journal: the locks of the files to be replaced
// taken in one order, temporary files and second names written, the renames, the in-place
// writes, and the undo of all of it when anything fails.
#include "vanchart/outputs/output_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <tuple>

#include "vanchart/outputs/output_journal.h"
#include "vanchart/report/text_join.h"

namespace {

bool Failed(std::string& error, const std::string& named, const std::string& reason) {
  error = Joined({"cannot write ", named, ": ", reason});
  return false;
}

bool FailedErrno(std::string& error, const std::string& named, int number) {
  return Failed(error, named, std::strerror(number));
}

bool WriteAll(int fd, const std::string& content) {
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t written = write(fd, content.data() + done, content.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return false;
    if (written == 0) {
      errno = EIO;
      return false;
    }
    done += static_cast<std::size_t>(written);
  }
  return true;
}

// Closes `fd`, keeping the first failure's errno.
bool CloseKeeping(int fd, bool ok) {
  const int saved = errno;
  const bool closed = close(fd) == 0;
  if (!ok) errno = saved;
  return ok && closed;
}

void RollBack() {
  StopSignalsHeld held;
  HoldStopSignals(held);
  RollBackJournal(TheOutputJournal());
  ReleaseStopSignals(held);
}

// The order in which the locks are taken, the same in every run: by the directory's device and
// inode, then by name, so that two runs naming one file by different paths agree on it too.
struct LockOrder {
  dev_t device;
  ino_t inode;
  std::string name;
  std::size_t output;
};

bool OrderLocks(const std::vector<StagedOutput>& staged, std::vector<LockOrder>& order,
                std::string& error) {
  for (std::size_t i = 0; i < staged.size(); ++i) {
    const OutputTarget& target = staged[i].target;
    if (target.way != OutputWay::kReplaced) continue;
    const std::size_t slash = target.path.rfind('/');
    const std::string directory = slash == std::string::npos ? "."
                                  : slash == 0               ? "/"
                                                             : target.path.substr(0, slash);
    struct stat status {};
    if (stat(directory.c_str(), &status) != 0) return FailedErrno(error, target.named, errno);
    order.push_back({status.st_dev, status.st_ino, target.path.substr(slash + 1), i});
  }
  std::sort(order.begin(), order.end(), [](const LockOrder& a, const LockOrder& b) {
    return std::tie(a.device, a.inode, a.name) < std::tie(b.device, b.inode, b.name);
  });
  return true;
}

// With the lock held: what is at the target now (another run may have made or replaced it since
// it was checked), and the permissions the new file takes from it.
bool LookAgain(StagedOutput& output, JournalFile& file, std::string& error) {
  struct stat status {};
  OutputTarget& target = output.target;
  if (stat(target.path.c_str(), &status) != 0) {
    if (errno != ENOENT) return FailedErrno(error, target.named, errno);
    target.existed = false;
  } else if (S_ISREG(status.st_mode)) {
    target.existed = true;
    target.mode = status.st_mode & 07777;
  } else {
    return Failed(error, target.named,
                  S_ISDIR(status.st_mode) ? std::strerror(EISDIR) : "it is no longer a file");
  }
  file.existed = target.existed;
  return true;
}

bool LockTarget(StagedOutput& output, std::string& error) {
  StopSignalsHeld held;
  HoldStopSignals(held);
  JournalFile* file = AddJournalFile(TheOutputJournal(), output.target.path.c_str());
  ReleaseStopSignals(held);
  if (file == nullptr) return Failed(error, output.target.named, std::strerror(ENAMETOOLONG));
  output.journalIndex = static_cast<int>(file - TheOutputJournal().files);
  const int failure = TakeLock(*file);
  if (failure != 0) return FailedErrno(error, output.target.named, failure);
  return LookAgain(output, *file, error);
}

bool WriteTemporary(const StagedOutput& output, JournalFile& file, std::string& error) {
  StopSignalsHeld held;
  HoldStopSignals(held);
  const int fd = open(file.temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0600);
  const int opened = errno;
  struct stat status {};
  if (fd >= 0) {
    file.temporaryMade = true;
    fstat(fd, &status);
    file.device = status.st_dev;
    file.inode = status.st_ino;
  }
  ReleaseStopSignals(held);
  if (fd < 0) return FailedErrno(error, output.target.named, opened);
  const bool ok =
      fchmod(fd, output.target.mode) == 0 && WriteAll(fd, output.content) && fsync(fd) == 0;
  if (!CloseKeeping(fd, ok)) return FailedErrno(error, output.target.named, errno);
  return true;
}

// A second name of the file that the rename will replace, so that it can be put back. A file
// system without hard links gets none, and its file cannot be put back.
void KeepBackup(JournalFile& file) {
  if (!file.existed) return;
  StopSignalsHeld held;
  HoldStopSignals(held);
  file.backupMade = link(file.target, file.backup) == 0;
  ReleaseStopSignals(held);
}

bool RenameIntoPlace(const StagedOutput& output, JournalFile& file, std::string& error) {
  StopSignalsHeld held;
  HoldStopSignals(held);
  const bool renamed = rename(file.temporary, file.target) == 0;
  const int why = errno;
  if (renamed) {
    file.temporaryMade = false;
    file.renamed = true;
  }
  ReleaseStopSignals(held);
  return renamed || FailedErrno(error, output.target.named, why);
}

bool WriteInPlace(const StagedOutput& output, std::string& error) {
  if (output.target.way == OutputWay::kDescriptor) {
    if (!WriteAll(output.target.descriptor, output.content)) {
      return FailedErrno(error, output.target.named, errno);
    }
    return true;
  }
  const int fd = open(output.target.path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return FailedErrno(error, output.target.named, errno);
  if (!CloseKeeping(fd, WriteAll(fd, output.content))) {
    return FailedErrno(error, output.target.named, errno);
  }
  return true;
}

JournalFile& FileOf(const StagedOutput& output) {
  return TheOutputJournal().files[output.journalIndex];
}

}  // namespace

bool StageOutputs(const std::vector<OutputTarget>& targets,
                  const std::vector<std::string>& contents, std::vector<StagedOutput>& staged,
                  std::string& error) {
  RollBack();  // a journal left by an earlier staging in this process is undone first
  staged.clear();
  for (std::size_t i = 0; i < targets.size(); ++i)
    staged.push_back({targets[i], i < contents.size() ? contents[i] : std::string(), -1});
  std::vector<LockOrder> order;
  bool ok = OrderLocks(staged, order, error);
  for (std::size_t i = 0; ok && i < order.size(); ++i)
    ok = LockTarget(staged[order[i].output], error);
  for (std::size_t i = 0; ok && i < staged.size(); ++i) {
    if (staged[i].journalIndex < 0) continue;
    ok = WriteTemporary(staged[i], FileOf(staged[i]), error);
    if (ok) KeepBackup(FileOf(staged[i]));
  }
  if (!ok) {
    RollBack();
    staged.clear();
  }
  return ok;
}

bool CommitOutputs(std::vector<StagedOutput>& staged, std::string& error) {
  bool ok = true;
  for (std::size_t i = 0; ok && i < staged.size(); ++i) {
    if (staged[i].journalIndex >= 0) ok = RenameIntoPlace(staged[i], FileOf(staged[i]), error);
  }
  for (std::size_t i = 0; ok && i < staged.size(); ++i) {
    if (staged[i].journalIndex < 0) ok = WriteInPlace(staged[i], error);
  }
  if (!ok) {
    RollBack();
    return false;
  }
  StopSignalsHeld held;
  HoldStopSignals(held);
  CloseJournal(TheOutputJournal());
  ReleaseStopSignals(held);
  return true;
}

void RollBackOutputs() {
  RollBackJournal(TheOutputJournal());
}

bool WriteOutputs(const std::vector<std::string>& named, const std::vector<std::string>& contents,
                  std::string& error) {
  std::vector<OutputTarget> targets;
  std::vector<StagedOutput> staged;
  return CheckOutputs(named, -1, targets, error) &&
         StageOutputs(targets, contents, staged, error) && CommitOutputs(staged, error);
}
