// Fork and exec for the test programs' children.
#include "tests/support/child_launch.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

extern char** environ;

namespace testsupport {

namespace {

constexpr int FIRST_OTHER_FD = 3;
constexpr int LAST_FD = 1023;

std::string NameOf(const std::string& entry) {
  return entry.substr(0, entry.find('='));
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts)
    pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// `fd` as the child's descriptor `target`; false when that failed.
bool PutInPlace(int fd, int target) {
  return fd < 0 || dup2(fd, target) == target;
}

// The stand-in shell of a background job: waits for the job and ends as it did; a job that
// stopped is killed and reported as STOPPED_IN_BACKGROUND.
[[noreturn]] void WaitAsShell(pid_t job) {
  int status = 0;
  pid_t waited = -1;
  do {
    waited = waitpid(job, &status, WUNTRACED);
  } while (waited < 0 && errno == EINTR);
  if (waited != job) _exit(125);
  if (WIFSTOPPED(status)) {
    kill(job, SIGKILL);
    waitpid(job, nullptr, 0);
    _exit(STOPPED_IN_BACKGROUND);
  }
  if (WIFSIGNALED(status)) {
    signal(WTERMSIG(status), SIG_DFL);
    raise(WTERMSIG(status));
  }
  _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 125);
}

// The child's side: nothing here returns.
[[noreturn]] void BecomeProgram(char** argv, char** envp, const std::string& directory,
                                const Launch& launch) {
  if (launch.ownGroup && setpgid(0, 0) != 0) _exit(125);
  if (launch.controllingTerminal >= 0) {
    if (setsid() < 0 || ioctl(launch.controllingTerminal, TIOCSCTTY, 0) != 0) _exit(125);
    if (launch.backgroundJob) {
      const pid_t job = fork();
      if (job < 0) _exit(125);
      if (job > 0) {
        setpgid(job, job);
        WaitAsShell(job);
      }
      if (setpgid(0, 0) != 0) _exit(125);
    }
  }
  if (!PutInPlace(launch.input, 0) || !PutInPlace(launch.output, 1) ||
      !PutInPlace(launch.error, 2)) {
    _exit(125);
  }
  for (int fd = FIRST_OTHER_FD; fd <= LAST_FD; ++fd)
    close(fd);
  if (!directory.empty() && chdir(directory.c_str()) != 0) _exit(126);
  if (launch.fileSizeLimit >= 0) {
    const auto bytes = static_cast<rlim_t>(launch.fileSizeLimit);
    const rlimit limit{bytes, bytes};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(125);
  }
  const rlimit none{0, 0};
  if (launch.noCoreFile && setrlimit(RLIMIT_CORE, &none) != 0) _exit(125);
  execve(argv[0], argv, envp);
  _exit(127);
}

}  // namespace

std::vector<std::string> ChildEnvironment(const std::vector<std::string>& setEnv,
                                          const std::vector<std::string>& dropEnv) {
  std::vector<std::string> names = dropEnv;
  for (const std::string& entry : setEnv)
    names.push_back(NameOf(entry));
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::find(names.begin(), names.end(), NameOf(*e)) == names.end()) env.emplace_back(*e);
  }
  env.insert(env.end(), setEnv.begin(), setEnv.end());
  return env;
}

pid_t LaunchChild(std::vector<std::string> argv, std::vector<std::string> env,
                  const std::string& directory, const Launch& launch) {
  if (argv.empty()) return -1;
  std::vector<char*> args = Pointers(argv);
  std::vector<char*> envp = Pointers(env);
  const pid_t pid = fork();
  if (pid == 0) BecomeProgram(args.data(), envp.data(), directory, launch);
  // Set from both sides, so that the group exists whichever runs first. EACCES: the child has
  // already run its program, in the group it made; ESRCH: it has already ended.
  if (pid > 0 && launch.ownGroup && setpgid(pid, pid) != 0 && errno != EACCES && errno != ESRCH) {
    kill(pid, SIGKILL);
    WaitForChild(pid);
    return -1;
  }
  return pid;
}

int WaitForChild(pid_t pid) {
  int status = 0;
  pid_t waited = -1;
  do {
    waited = waitpid(pid, &status, 0);
  } while (waited < 0 && errno == EINTR);
  if (waited != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace testsupport
