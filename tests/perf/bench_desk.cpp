// Failing, strandsim and the watching desk, for the desk's and the shared archive's benchmarks.
#include "tests/perf/bench_desk.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "tests/perf/process_run.h"

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void Fail(const std::string& why) {
  std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, why.c_str());
  std::exit(1);
}

// `args` needs at least one entry, since the failure message names args[0].
std::string Sim(const std::string& strandsim, const std::string& bench,
                const std::vector<std::string>& args) {
  std::vector<std::string> argv = {strandsim, "--bench", bench};
  argv.insert(argv.end(), args.begin(), args.end());
  const RunResult run = RunProgram(argv, "", true);
  if (run.exitCode != 0) Fail("strandsim " + args[0] + ": " + run.output);
  std::string out = run.output;
  // For output that is empty or all newlines the search gives npos, and npos + 1 wraps to 0, so
  // everything is erased.
  out.erase(out.find_last_not_of('\n') + 1);
  return out;
}

Desk::Desk(const std::string& vandesk, const std::string& bench, const std::string& archive,
           const std::string& name)
    : name_(name) {
  int out[2];
  if (pipe(out) != 0) Fail("no pipe");
  pid_ = fork();
  if (pid_ < 0) Fail("no fork");
  if (pid_ == 0) {
    // The desk's standard output becomes the pipe; its input and errors go to /dev/null, so only
    // its output lines reach NextLine().
    dup2(out[1], 1);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 2);
    close(out[0]);
    close(out[1]);
    setenv("STRAND_BENCH", bench.c_str(), 1);
    execl(vandesk.c_str(), vandesk.c_str(), "watch", archive.c_str(), static_cast<char*>(nullptr));
    // Reached only when execl fails. _exit leaves the stdio buffers copied from the parent
    // unflushed; the parent sees the pipe close, and NextLine() fails.
    _exit(127);
  }
  // While the parent held this write end, read() could never report end of file after the desk
  // exits.
  close(out[1]);
  fd_ = out[0];
}

Desk::~Desk() {
  kill(pid_, SIGTERM);
  // Reaps the child, blocking until it has ended; the read end stays open until then, so a last
  // write by the desk doesn't hit a closed pipe.
  waitpid(pid_, nullptr, 0);
  close(fd_);
}

std::string Desk::NextLine() {
  const Clock::time_point start = Clock::now();
  for (;;) {
    // One read can bring several lines: from "a\nb\nc" this returns "a" and keeps "b\nc" for the
    // next calls.
    const std::size_t end = buffer_.find('\n');
    if (end != std::string::npos) {
      std::string line = buffer_.substr(0, end);
      buffer_.erase(0, end + 1);
      return line;
    }
    if (Since(start) > 120) Fail(name_ + " printed no line");
    pollfd fd{fd_, POLLIN, 0};
    // A timeout (0) and an interrupted poll (-1) both go round again, so the time limit is checked
    // about once a second.
    if (poll(&fd, 1, 1000) <= 0) continue;
    char chunk[4096];
    const ssize_t got = read(fd_, chunk, sizeof chunk);
    if (got <= 0) Fail(name_ + " ended");
    buffer_.append(chunk, static_cast<std::size_t>(got));
  }
}
