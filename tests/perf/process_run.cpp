// Spawns a program, waits for it with wait4 and keeps its resource usage.
#include "tests/perf/process_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

// Starts a child through posix_spawn and turns what the kernel reports of it into a RunResult.
// RunProgram copies the arguments and the environment into strings it owns, points C arrays at
// them, routes the child's streams through file actions, drains the pipe when capturing, and reaps
// the child last, since wait4 is what yields the usage figures.
extern char** environ;

namespace {

std::vector<std::string> ChildEnvironment(const std::string& bench) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    // An inherited STRAND_BENCH is dropped, so the child sees the bench it was given or none;
    // rfind from position 0 matches just at the start of the entry.
    if (std::string(*e).rfind("STRAND_BENCH=", 0) != 0) env.emplace_back(*e);
  }
  if (!bench.empty()) env.push_back("STRAND_BENCH=" + bench);
  return env;
}

// The pointers lead into the strings themselves, so `strings` must outlive them and stay
// unchanged; the closing null marks the end of the array for posix_spawn.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings)
    pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

std::string ReadAll(int fd) {
  std::string text;
  char chunk[4096];
  for (;;) {
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got <= 0) break;
    text.append(chunk, static_cast<size_t>(got));
  }
  return text;
}

double Seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

}  // namespace

RunResult RunProgram(const std::vector<std::string>& argv, const std::string& bench, bool capture,
                     const std::string& directory) {
  RunResult result{-1, 0, 0, 0, {}};
  std::vector<std::string> args = argv;
  std::vector<std::string> env = ChildEnvironment(bench);
  std::vector<char*> argp = Pointers(args);
  std::vector<char*> envp = Pointers(env);

  int pipeFds[2] = {-1, -1};
  if (capture && pipe(pipeFds) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (capture) {
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  }
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // While the parent still held this end open, ReadAll would never see the end of the output.
  if (capture) close(pipeFds[1]);
  if (spawned != 0) {
    if (capture) close(pipeFds[0]);
    return result;
  }
  if (capture) {
    // Read before the wait: a child that fills the pipe blocks until it is drained, and so would
    // never exit.
    result.output = ReadAll(pipeFds[0]);
    close(pipeFds[0]);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return result;
  result.wallSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  result.cpuSeconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
  result.peakKilobytes = usage.ru_maxrss;
  // A child ended by a signal keeps exitCode -1 but has its times and memory filled in.
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  return result;
}
