// The steered run: started through the test support's launcher, read through poll.
#include "vandesk/command/tests/desk_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "tests/support/child_launch.h"

namespace {

// Runs a child with both outputs on pipes and gathers them as the test waits. Every wait loops
// over ReadSome, which appends what has arrived to the two buffers and closes a pipe at its end,
// so a steady clock bounds the loops. Text stays in the buffers, so a later wait also sees what
// came earlier. Finish drains the pipes, collects the exit code once and keeps it.
double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

DeskProcess::DeskProcess(const std::vector<std::string>& argv,
                         const std::vector<std::string>& env, const std::string& inputPath) {
  signal(SIGPIPE, SIG_IGN);
  int out[2];
  int err[2];
  // Returning early leaves pid_ at -1, which Started reports as false.
  if (pipe(out) != 0) return;
  if (pipe(err) != 0) {
    close(out[0]);
    close(out[1]);
    return;
  }
  const int input = open(inputPath.c_str(), O_RDONLY);
  testsupport::Launch launch;
  launch.input = input;
  launch.output = out[1];
  launch.error = err[1];
  pid_ = testsupport::LaunchChild(argv, testsupport::ChildEnvironment(env, {}), "", launch);
  if (input >= 0) close(input);
  // The parent has to drop its write ends; while it held them, the reads would never see the end
  // of the output.
  close(out[1]);
  close(err[1]);
  outFd_ = out[0];
  errFd_ = err[0];
}

DeskProcess::~DeskProcess() {
  if (pid_ > 0 && !finished_) {
    // Killed first, so that Finish finds the pipes ending and can collect the child.
    kill(pid_, SIGKILL);
    Finish(30);
  }
  if (outFd_ >= 0) close(outFd_);
  if (errFd_ >= 0) close(errFd_);
}

bool DeskProcess::ReadSome(int ms) {
  // poll skips a negative descriptor, so an output that has ended can keep its place.
  pollfd fds[2] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};
  if (outFd_ < 0 && errFd_ < 0) return false;
  // A timeout or an interrupted poll is not an end: the caller's clock decides whether to go on.
  if (poll(fds, 2, ms) <= 0) return true;
  for (int i = 0; i < 2; ++i) {
    if (fds[i].fd < 0 || fds[i].revents == 0) continue;
    char buffer[4096];
    const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    int& fd = i == 0 ? outFd_ : errFd_;
    if (got <= 0) {
      close(fd);
      fd = -1;
      continue;
    }
    (i == 0 ? out_ : err_).append(buffer, static_cast<std::size_t>(got));
  }
  return outFd_ >= 0 || errFd_ >= 0;
}

bool DeskProcess::WaitFor(const std::string& text, double seconds, bool fromError) {
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    if ((fromError ? err_ : out_).find(text) != std::string::npos) return true;
    if (SecondsSince(start) > seconds || !ReadSome(50)) {
      // The last read may have brought the text and the end together, so the buffer is searched
      // once more.
      return (fromError ? err_ : out_).find(text) != std::string::npos;
    }
  }
}

bool DeskProcess::WaitForLines(int lines, double seconds) {
  const auto start = std::chrono::steady_clock::now();
  const auto count = [this] { return std::count(out_.begin(), out_.end(), '\n'); };
  while (count() < lines && SecondsSince(start) <= seconds && ReadSome(50)) {
  }
  return count() >= lines;
}

void DeskProcess::Signal(int signalNumber) {
  // Once the child is collected its process id may be given to another process, so no signal goes
  // out.
  if (pid_ > 0 && !finished_) kill(pid_, signalNumber);
}

int DeskProcess::Finish(double seconds) {
  if (finished_) return exitCode_;
  const auto start = std::chrono::steady_clock::now();
  while (SecondsSince(start) < seconds && ReadSome(100)) {
  }
  // A pipe still open here means the time ran out before the outputs ended.
  if (outFd_ >= 0 || errFd_ >= 0) kill(pid_, SIGKILL);
  exitCode_ = testsupport::WaitForChild(pid_);
  finished_ = true;
  return exitCode_;
}
