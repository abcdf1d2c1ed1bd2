// Running programs from tests: fork, exec, pipes for standard output and standard error.
#include "tests/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace sim {

namespace {

// Forks and execs a program from a list of strings; the first must be its path, since execv
// searches no PATH. One route gathers both output streams through pipes and reaps the child
// itself; the other returns the process id at once, for the caller to wait on later. The argv
// pointers borrow the caller's strings.
std::vector<char*> Argv(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  return argv;
}

int Status(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

ProgramRun RunProgram(const std::vector<std::string>& arguments) {
  int out[2];
  int err[2];
  ProgramRun run{-1, "", ""};
  if (pipe(out) != 0 || pipe(err) != 0) return run;
  std::vector<char*> argv = Argv(arguments);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    dup2(err[1], 2);
    close(out[0]);
    close(err[0]);
    execv(argv[0], argv.data());
    _exit(127);
  }
  // While the parent held a write end, read would never report the end and the loop below would
  // hang.
  close(out[1]);
  close(err[1]);
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  int open = 2;
  // Both pipes are drained together, so a child filling one cannot block while the parent waits on
  // the other.
  while (open > 0 && poll(fds, 2, -1) > 0) {
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      if (got <= 0) {
        close(fds[i].fd);
        // poll ignores negative descriptors, so the other pipe can finish alone.
        fds[i].fd = -1;
        --open;
        continue;
      }
      (i == 0 ? run.out : run.err).append(buffer, static_cast<size_t>(got));
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  run.exitCode = Status(status);
  return run;
}

int StartProgram(const std::vector<std::string>& arguments) {
  std::vector<char*> argv = Argv(arguments);
  const pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execv(argv[0], argv.data());
    _exit(127);
  }
  // Set on both sides of the fork: the group exists whichever process runs first.
  if (pid > 0) setpgid(pid, pid);
  return pid;
}

int WaitProgram(int pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return Status(status);
}

}  // namespace sim
