// Starting a notice program, handing it the notice and waiting for it within the bound.
#include "vandesk/notice/notice_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// How often a running program is looked at while nothing else wakes the desk.
constexpr int LOOK_MS = 10;

// The notice goes over a socket rather than a pipe: writing to a program that closed its end
// gives EPIPE without a SIGPIPE that would end the desk. Its small buffer means a program that
// closes its input before taking a notice of any size is seen doing so.
constexpr int HANDOVER_BUFFER = 4096;

class SpawnSetup {
 public:
  SpawnSetup() {
    posix_spawn_file_actions_init(&actions_);
    posix_spawnattr_init(&attributes_);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attributes_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  // Standard input from `input`, output and error to the desk's standard error or nowhere, no
  // other descriptor; a process group of its own (the terminal's keys are the desk's), every
  // signal at its default and none blocked, whatever the desk set for itself.
  void Prepare(int input) {
    posix_spawn_file_actions_adddup2(&actions_, input, STDIN_FILENO);
    if (fcntl(STDERR_FILENO, F_GETFD) >= 0) {
      posix_spawn_file_actions_adddup2(&actions_, STDERR_FILENO, STDOUT_FILENO);
    } else {
      posix_spawn_file_actions_addopen(&actions_, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
      posix_spawn_file_actions_addopen(&actions_, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1);
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes_, &none);
    posix_spawnattr_setsigdefault(&attributes_, &all);
    posix_spawnattr_setpgroup(&attributes_, 0);
    posix_spawnattr_setflags(
        &attributes_, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }

  int Spawn(pid_t& pid, const std::string& program, char* const* environment) {
    std::string path = program;
    char* const arguments[] = {path.data(), nullptr};
    return posix_spawn(&pid, path.c_str(), &actions_, &attributes_, arguments, environment);
  }

 private:
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attributes_;
};

// The desk's environment with VANDESK_EVENT set to `events` (any earlier value dropped).
std::vector<std::string> NoticeEnvironment(const std::string& events) {
  std::vector<std::string> entries;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    if (std::strncmp(*entry, "VANDESK_EVENT=", 14) != 0) entries.emplace_back(*entry);
  }
  entries.push_back("VANDESK_EVENT=" + events);
  return entries;
}

// The desk's end of the socket, above the standard descriptors, so that the program's
// standard input is never one of them by accident.
bool HandoverSocket(int (&ends)[2]) {
  int made[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, made) != 0) return false;
  for (int i = 0; i < 2; ++i) {
    ends[i] = fcntl(made[i], F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    close(made[i]);
  }
  if (ends[0] < 0 || ends[1] < 0) {
    if (ends[0] >= 0) close(ends[0]);
    if (ends[1] >= 0) close(ends[1]);
    return false;
  }
  const int size = HANDOVER_BUFFER;
  setsockopt(ends[0], SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
  fcntl(ends[0], F_SETFL, fcntl(ends[0], F_GETFL) | O_NONBLOCK);
  return true;
}

// One program's run: the notice handed over while the program runs, then its exit waited for.
struct Handover {
  const NoticeRun& run;
  pid_t pid;
  int socket;
  std::size_t sent = 0;
  bool inputClosed = false;
  bool exited = false;
  int status = 0;

  // Sends what the socket takes now; true while there is more to send.
  bool SendSome() {
    while (sent < run.input.size()) {
      const ssize_t put = send(socket, run.input.data() + sent, run.input.size() - sent,
                               MSG_NOSIGNAL | MSG_DONTWAIT);
      if (put > 0) {
        sent += static_cast<std::size_t>(put);
      } else if (put < 0 && errno == EINTR) {
        continue;
      } else if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        return true;
      } else {
        inputClosed = true;  // EPIPE or ECONNRESET: the program's end is closed
        break;
      }
    }
    shutdown(socket, SHUT_WR);
    return false;
  }

  bool Reaped() {
    if (exited) return true;
    const pid_t got = waitpid(pid, &status, WNOHANG);
    exited = got == pid;
    return exited;
  }

  void Kill() {
    kill(-pid, SIGKILL);
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    exited = true;
  }

  // Hands over and waits; NOTICE_OK once the program has exited, in any way.
  NoticeResult Follow() {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(run.timeoutMs);
    bool sending = true;
    for (;;) {
      if (sending) sending = SendSome();
      if (Reaped()) {
        // Whatever it had not taken when it ended, it never will.
        if (sending) SendSome();
        if (sent < run.input.size()) inputClosed = true;
        return NOTICE_OK;
      }
      if (run.stopRequested != nullptr && run.stopRequested()) {
        Kill();
        return NOTICE_STOPPED;
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) {
        Kill();
        return NOTICE_TIMED_OUT;
      }
      pollfd wait{socket, static_cast<short>(sending ? POLLOUT : 0), 0};
      poll(&wait, 1, static_cast<int>(std::min<long long>(left.count(), LOOK_MS)));
    }
  }
};

std::string Seconds(int32_t ms) {
  const std::string whole = std::to_string(ms / 1000);
  return ms % 1000 == 0 ? whole + " s" : std::to_string(ms) + " ms";
}

NoticeResult Outcome(const Handover& handover, NoticeResult followed, std::string& why) {
  const std::string& program = handover.run.program;
  if (followed == NOTICE_TIMED_OUT) {
    why = program + ": still running after " + Seconds(handover.run.timeoutMs) + ", killed";
    return followed;
  }
  if (followed == NOTICE_STOPPED) {
    why = program + ": killed, the desk was asked to stop";
    return followed;
  }
  if (WIFSIGNALED(handover.status)) {
    why = program + ": ended by signal " + std::to_string(WTERMSIG(handover.status)) + " (" +
          strsignal(WTERMSIG(handover.status)) + ")";
    return NOTICE_FAILED;
  }
  if (!WIFEXITED(handover.status) || WEXITSTATUS(handover.status) != 0) {
    why = program + ": exit status " + std::to_string(WEXITSTATUS(handover.status));
    return NOTICE_FAILED;
  }
  if (handover.inputClosed) {
    why = program + ": closed its input after " + std::to_string(handover.sent) + " of " +
          std::to_string(handover.run.input.size()) + " bytes of the notice";
    return NOTICE_INPUT_CLOSED;
  }
  return NOTICE_OK;
}

}  // namespace

bool CheckNoticeProgram(const std::string& path, std::string& why) {
  struct stat facts {};
  if (stat(path.c_str(), &facts) != 0) {
    why = path + ": " + std::strerror(errno);
    return false;
  }
  if (!S_ISREG(facts.st_mode) || access(path.c_str(), X_OK) != 0) {
    why = path + ": is not an executable file";
    return false;
  }
  return true;
}

NoticeResult RunNotice(const NoticeRun& run, std::string& why) {
  int ends[2];
  if (!HandoverSocket(ends)) {
    why = run.program + ": cannot be started: " + std::strerror(errno);
    return NOTICE_NOT_STARTED;
  }
  std::vector<std::string> entries = NoticeEnvironment(run.events);
  std::vector<char*> environment;
  for (std::string& entry : entries)
    environment.push_back(entry.data());
  environment.push_back(nullptr);
  SpawnSetup setup;
  setup.Prepare(ends[1]);
  pid_t pid = 0;
  const int started = setup.Spawn(pid, run.program, environment.data());
  close(ends[1]);
  if (started != 0) {
    close(ends[0]);
    why = run.program + ": " + std::strerror(started);
    return NOTICE_NOT_STARTED;
  }
  Handover handover{run, pid, ends[0]};
  const NoticeResult followed = handover.Follow();
  close(ends[0]);
  return Outcome(handover, followed, why);
}
