// Where each named output goes: symbolic links followed, the kind of file found there, and the
// refusal of a directory, of the report being read, of one file named twice and of the names
// vanchart keeps for its own files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "vanchart/outputs/output_files.h"
#include "vanchart/outputs/output_journal.h"
#include "vanchart/report/text_join.h"

namespace {

constexpr int kLinksFollowedMax = 40;  // as the kernel's own limit

bool Failed(std::string& error, const std::string& named, const std::string& reason) {
  error = Joined({"cannot write ", named, ": ", reason});
  return false;
}

bool FailedErrno(std::string& error, const std::string& named) {
  return Failed(error, named, std::strerror(errno));
}

// The permissions a newly created file would get.
mode_t CreationMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The descriptor that a name like /dev/stdout or /dev/fd/3 stands for, or -1.
int DescriptorNamed(std::string_view path) {
  if (path == "/dev/stdout") return STDOUT_FILENO;
  if (path == "/dev/stderr") return STDERR_FILENO;
  for (const std::string_view prefix : {"/dev/fd/", "/proc/self/fd/"}) {
    if (!path.starts_with(prefix) || path.size() == prefix.size()) continue;
    const std::string digits(path.substr(prefix.size()));
    if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 6) break;
    return std::atoi(digits.c_str());
  }
  return -1;
}

// Follows symbolic links from `path` to the name that is not one (which may not exist yet),
// stopping early at a name that stands for a descriptor.
bool FollowLinks(std::string& path, int& descriptor, std::string& error, const std::string& named) {
  for (int hop = 0; hop <= kLinksFollowedMax; ++hop) {
    descriptor = DescriptorNamed(path);
    if (descriptor >= 0) return true;
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) {
      return errno == ENOENT ? true : FailedErrno(error, named);
    }
    if (!S_ISLNK(status.st_mode)) return true;
    char target[PATH_MAX];
    const ssize_t length = readlink(path.c_str(), target, sizeof target - 1);
    if (length < 0) return FailedErrno(error, named);
    const std::string link(target, static_cast<std::size_t>(length));
    path = link.starts_with("/") ? link : DirectoryOf(path) + "/" + link;
  }
  errno = ELOOP;
  return FailedErrno(error, named);
}

// What one output names: an existing file by its device and inode; a file not there yet by its
// directory's device and inode and its name in that directory, so that "same.csv" and
// "./same.csv" are one file before either exists.
struct Identity {
  bool known;
  dev_t device;
  ino_t inode;
  std::string name;  // a file not there yet: its name in the directory
};

Identity IdentityOf(const struct stat& status) {
  return {true, status.st_dev, status.st_ino, ""};
}

// A file not there yet, by its directory; unknown when the directory is not there either.
Identity NewFileIdentity(const std::string& path) {
  struct stat directory {};
  if (stat(DirectoryOf(path).c_str(), &directory) != 0) return {};
  const std::size_t slash = path.rfind('/');
  return {true, directory.st_dev, directory.st_ino,
          slash == std::string::npos ? path : path.substr(slash + 1)};
}

bool Same(const Identity& a, const Identity& b) {
  return a.known && b.known && a.device == b.device && a.inode == b.inode && a.name == b.name;
}

// Fills `target` for one named output; `identity` is the file it names, when there is one.
bool ResolveTarget(const std::string& named, OutputTarget& target, Identity& identity,
                   std::string& error) {
  target = {named, named, OutputWay::kReplaced, -1, false, CreationMode()};
  identity = {};
  if (named == "-")
    target = {"standard output", "/dev/stdout", OutputWay::kDescriptor, 1, false, 0};
  if (!FollowLinks(target.path, target.descriptor, error, target.named)) return false;
  const std::size_t slash = target.path.rfind('/');
  if (target.descriptor < 0 &&
      IsStagingName(slash == std::string::npos ? target.path : target.path.substr(slash + 1))) {
    return Failed(error, target.named, "vanchart keeps that name for its own temporary files");
  }
  struct stat status {};
  if (target.descriptor >= 0) {
    target.way = OutputWay::kDescriptor;
    if (fstat(target.descriptor, &status) != 0) return FailedErrno(error, target.named);
    identity = IdentityOf(status);
    return true;
  }
  if (stat(target.path.c_str(), &status) != 0) {
    if (errno != ENOENT) return FailedErrno(error, target.named);
    identity = NewFileIdentity(target.path);
    return true;
  }
  identity = IdentityOf(status);
  if (S_ISDIR(status.st_mode)) return Failed(error, target.named, std::strerror(EISDIR));
  if (S_ISREG(status.st_mode)) {
    target.existed = true;
    target.mode = status.st_mode & 07777;
  } else {
    target.way = OutputWay::kInPlace;
  }
  return true;
}

}  // namespace

bool CheckOutputs(const std::vector<std::string>& named, int inputDescriptor,
                  std::vector<OutputTarget>& targets, std::string& error) {
  // A report read from a terminal or a device may well be written back to it; only a file or a
  // FIFO that is read must not be written.
  Identity input{};
  struct stat status {};
  if (inputDescriptor >= 0 && fstat(inputDescriptor, &status) == 0 && !S_ISCHR(status.st_mode)) {
    input = IdentityOf(status);
  }
  targets.clear();
  std::vector<Identity> identities;
  for (const std::string& name : named) {
    OutputTarget target;
    Identity identity;
    if (!ResolveTarget(name, target, identity, error)) return false;
    if (Same(identity, input)) return Failed(error, target.named, "it is the report being read");
    for (std::size_t i = 0; i < targets.size(); ++i) {
      const bool sameName =
          !identity.known && !identities[i].known && targets[i].path == target.path;
      if (Same(identity, identities[i]) || sameName) {
        return Failed(error, target.named, Joined({"the same file as ", targets[i].named}));
      }
    }
    targets.push_back(target);
    identities.push_back(identity);
  }
  return true;
}
