// Pipes for both outputs, read with a deadline, the child reaped however the test ends.
#include "vandesk/web/tests/serving_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <regex>

#include "tests/support/child_launch.h"

namespace {

constexpr int DEADLINE_SECONDS = 120;

// Appends what `fd` has within `milliseconds`; false at its end.
bool ReadSome(int fd, std::string& text, int milliseconds) {
  pollfd watched{fd, POLLIN, 0};
  if (poll(&watched, 1, milliseconds) <= 0) return true;
  char buffer[4096];
  const ssize_t got = read(fd, buffer, sizeof buffer);
  if (got <= 0) return false;
  text.append(buffer, static_cast<std::size_t>(got));
  return true;
}

}  // namespace

ServingProcess::ServingProcess(const std::vector<std::string>& argv) {
  int out[2];
  int err[2];
  if (pipe2(out, O_CLOEXEC) != 0) return;
  if (pipe2(err, O_CLOEXEC) != 0) {
    close(out[0]);
    close(out[1]);
    return;
  }
  testsupport::Launch launch;
  launch.output = out[1];
  launch.error = err[1];
  pid_ = testsupport::LaunchChild(argv, testsupport::ChildEnvironment({}, {}), "", launch);
  close(out[1]);
  close(err[1]);
  outFd_ = out[0];
  errFd_ = err[0];
  ReadUntilAddress();
}

ServingProcess::~ServingProcess() {
  if (pid_ > 0) Stop(SIGKILL);
  if (outFd_ >= 0) close(outFd_);
  if (errFd_ >= 0) close(errFd_);
}

void ServingProcess::ReadUntilAddress() {
  const std::regex address(R"(http://127\.0\.0\.1:(\d+)/)");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(DEADLINE_SECONDS);
  bool open = true;
  while (open && std::chrono::steady_clock::now() < deadline) {
    std::smatch found;
    if (out_.find('\n') != std::string::npos && std::regex_search(out_, found, address)) {
      port_ = static_cast<std::uint16_t>(std::stoi(found[1]));
      return;
    }
    open = ReadSome(outFd_, out_, 100);
  }
}

void ServingProcess::ReadRest() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(DEADLINE_SECONDS);
  bool outOpen = true;
  bool errOpen = true;
  while ((outOpen || errOpen) && std::chrono::steady_clock::now() < deadline) {
    if (outOpen) outOpen = ReadSome(outFd_, out_, 50);
    if (errOpen) errOpen = ReadSome(errFd_, err_, 50);
  }
}

int ServingProcess::Stop(int signal) {
  if (pid_ <= 0) return -1;
  kill(pid_, signal);
  return Wait();
}

int ServingProcess::Wait() {
  if (pid_ <= 0) return -1;
  ReadRest();
  const int code = testsupport::WaitForChild(pid_);
  pid_ = -1;
  return code;
}
