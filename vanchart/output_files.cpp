// All-or-nothing writing of vanchart's outputs through temporary files and rename.
#include "vanchart/output_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// WriteOutputs works in passes: WriteTemporary fills a temporary file beside each target, then the
// files are renamed in the order given, and only then does the "-" output go to standard output. A
// PendingFile ties a temporary to its target and tells RemoveAll what to delete after a failure.
// Reason builds its text from errno, so nothing that may change errno should come between a failed
// call and Reason.
struct PendingFile {
  std::string temporary;
  std::string target;
};

std::string Reason(const std::string& path) {
  return path + ": " + std::strerror(errno);
}

// The permissions a newly created file would get, so that the rename leaves no 0600 file.
mode_t CreationMode() {
  // umask can only be read by setting it, so the second call puts the old value back. A mask of
  // 022 gives 0666 & ~022 = 0644.
  const mode_t mask = umask(0);
  umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

bool WriteAll(int fd, const std::string& content) {
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t written = write(fd, content.data() + done, content.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return false;
    // A zero return sets no errno; EIO gives Reason something to report, and returning keeps the
    // loop from spinning.
    if (written == 0) {
      errno = EIO;
      return false;
    }
    done += static_cast<std::size_t>(written);
  }
  return true;
}

// Writes `content` to a new temporary file beside `path`.
bool WriteTemporary(const std::string& path, const std::string& content, PendingFile& pending,
                    std::string& error) {
  std::string name = path + ".XXXXXX";
  const int fd = mkstemp(name.data());
  if (fd < 0) {
    error = "cannot write " + Reason(path);
    return false;
  }
  // Set before anything is written, so the caller can remove the file if a later step fails; after
  // a failed mkstemp it stays empty.
  pending = {name, path};
  bool ok = fchmod(fd, CreationMode()) == 0 && WriteAll(fd, content) && fsync(fd) == 0;
  int failure = ok ? 0 : errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    failure = errno;
  }
  if (!ok) {
    // close may have changed errno, so the first failure is put back before Reason reads it.
    errno = failure;
    error = "cannot write " + Reason(path);
    return false;
  }
  return true;
}

void RemoveAll(const std::vector<PendingFile>& pending) {
  for (const PendingFile& file : pending)
    unlink(file.temporary.c_str());
}

bool WriteStandardOutput(const std::string& content, std::string& error) {
  if (std::fwrite(content.data(), 1, content.size(), stdout) != content.size() ||
      std::fflush(stdout) != 0) {
    error = "cannot write " + Reason("standard output");
    return false;
  }
  return true;
}

}  // namespace

bool WriteOutputs(const std::vector<OutputFile>& outputs, std::string& error) {
  std::vector<PendingFile> pending;
  for (const OutputFile& output : outputs) {
    if (output.path == "-") continue;
    PendingFile file;
    const bool ok = WriteTemporary(output.path, output.content, file, error);
    if (!file.temporary.empty()) pending.push_back(file);
    if (!ok) {
      RemoveAll(pending);
      return false;
    }
  }
  for (std::size_t i = 0; i < pending.size(); ++i) {
    if (std::rename(pending[i].temporary.c_str(), pending[i].target.c_str()) != 0) {
      error = "cannot write " + Reason(pending[i].target);
      // Entries before i are already renamed; only those from i on still have a temporary.
      RemoveAll(std::vector<PendingFile>(pending.begin() + static_cast<long>(i), pending.end()));
      return false;
    }
  }
  for (const OutputFile& output : outputs) {
    if (output.path == "-") return WriteStandardOutput(output.content, error);
  }
  return true;
}
