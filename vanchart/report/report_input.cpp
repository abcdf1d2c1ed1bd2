// Bounded reading of the report through plain descriptors.
#include "vanchart/report/report_input.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "vanchart/report/text_join.h"

bool OpenReport(const std::string& path, int& descriptor, std::string& error) {
  if (path == "-") {
    descriptor = STDIN_FILENO;
    return true;
  }
  // O_NOCTTY keeps a terminal given as the path from becoming the controlling terminal, and
  // O_CLOEXEC closes the descriptor on exec.
  descriptor = open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (descriptor >= 0) return true;
  error = Joined({"cannot read ", path, ": ", std::strerror(errno)});
  return false;
}

bool ReadReportInput(int descriptor, const std::string& name, std::string& text,
                     std::string& error) {
  text.clear();
  text.reserve(64 * 1024);
  char block[65536];
  bool ok = true;
  for (;;) {
    const ssize_t got = read(descriptor, block, sizeof block);
    // A signal came before any data; the read is simply repeated.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = Joined({"cannot read ", name, ": ", std::strerror(errno)});
      ok = false;
      break;
    }
    if (got == 0) break;
    text.append(block, static_cast<std::size_t>(got));
    // Tested after the append, so `text` can exceed the limit by up to one block before reading
    // stops. Exactly REPORT_INPUT_MAX bytes still pass.
    if (text.size() > REPORT_INPUT_MAX) {
      error = Joined({name, ": longer than any report (more than ",
                      std::to_string(REPORT_INPUT_MAX), " bytes), not read further"});
      ok = false;
      break;
    }
  }
  // Reached after failures too, so the caller must not close the descriptor again.
  if (descriptor != STDIN_FILENO) close(descriptor);
  return ok;
}
