// Child processes for the end-to-end rows: pipes or a pseudo-terminal, cues, a deadline.
#include "e2e/child_process.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

extern char** environ;

namespace e2e {

namespace {

// Sanitized builds run slower; a row that needs this long has hung.
constexpr auto DEADLINE = std::chrono::seconds(120);

std::string NameOf(const std::string& entry) {
  return entry.substr(0, entry.find('='));
}

std::vector<std::string> Environment(const Child& child) {
  std::vector<std::string> names = child.dropEnv;
  for (const std::string& entry : child.setEnv)
    names.push_back(NameOf(entry));
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::find(names.begin(), names.end(), NameOf(*e)) == names.end()) env.emplace_back(*e);
  }
  env.insert(env.end(), child.setEnv.begin(), child.setEnv.end());
  return env;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts)
    pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// The child's side after its standard streams are in place.
[[noreturn]] void Exec(const Child& child, std::vector<std::string> argv,
                       std::vector<std::string> env) {
  for (int fd = 3; fd < 1024; ++fd)
    close(fd);
  std::vector<char*> args = Pointers(argv);
  std::vector<char*> envp = Pointers(env);
  if (chdir(child.directory.c_str()) != 0) _exit(126);
  execve(args[0], args.data(), envp.data());
  _exit(127);
}

// What the parent holds of a started child. In a terminal run `input` and `out` are the same
// descriptor, the pseudo-terminal's master.
struct Streams {
  pid_t pid = -1;
  int input = -1;
  int out = -1;
  int err = -1;
};

Streams StartPiped(const Child& child) {
  int in[2];
  int out[2];
  int err[2];
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return {};
  const std::vector<std::string> env = Environment(child);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    Exec(child, child.argv, env);
  }
  close(in[0]);
  close(out[1]);
  close(err[1]);
  if (pid < 0) {
    close(in[1]);
    close(out[0]);
    close(err[0]);
    return {};
  }
  return {pid, in[1], out[0], err[0]};
}

// The terminal's output is passed on byte for byte: no carriage return ahead of a line break.
void RawOutput(int fd) {
  termios modes{};
  if (tcgetattr(fd, &modes) != 0) return;
  modes.c_oflag &= static_cast<tcflag_t>(~ONLCR);
  tcsetattr(fd, TCSANOW, &modes);
}

Streams StartTerminal(const Child& child) {
  int err[2];
  if (pipe(err) != 0) return {};
  const std::vector<std::string> env = Environment(child);
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid == 0) {
    RawOutput(0);
    dup2(err[1], 2);  // the loader's line stays apart from what the terminal shows
    Exec(child, child.argv, env);
  }
  close(err[1]);
  if (pid < 0) {
    close(err[0]);
    return {};
  }
  return {pid, master, master, err[0]};
}

void Type(int fd, const std::string& keys) {
  std::size_t done = 0;
  while (fd >= 0 && done < keys.size()) {
    const ssize_t wrote = write(fd, keys.data() + done, keys.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return;
    done += static_cast<std::size_t>(wrote);
  }
}

// Feeds the child its keys and cues while it runs.
class Keyboard {
 public:
  Keyboard(const Child& child, Streams& streams) : child_(child), streams_(streams) {}

  void Start() {
    Type(streams_.input, child_.input);
    if (child_.cues.empty()) CloseInput();
  }

  // Acts on every cue that the output now shows, in order.
  void Watch(const std::string& out, std::size_t& cuesSeen) {
    while (cuesSeen < child_.cues.size()) {
      const Cue& cue = child_.cues[cuesSeen];
      const std::size_t at = out.find(cue.waitFor, searchFrom_);
      if (at == std::string::npos) return;
      searchFrom_ = at + cue.waitFor.size();
      if (cue.act) cue.act();
      Type(streams_.input, cue.keys);
      if (++cuesSeen == child_.cues.size()) CloseInput();
    }
  }

 private:
  // A pipe ends, so that the dialogue reads the end of its answers; a terminal stays open.
  void CloseInput() {
    if (child_.terminal || streams_.input < 0) return;
    close(streams_.input);
    streams_.input = -1;
  }

  const Child& child_;
  Streams& streams_;
  std::size_t searchFrom_ = 0;
};

// Reads both outputs to their end or to the deadline; false at the deadline.
bool Collect(Streams& streams, Keyboard& keyboard, Outcome& outcome) {
  const auto deadline = std::chrono::steady_clock::now() + DEADLINE;
  pollfd fds[2] = {{streams.out, POLLIN, 0}, {streams.err, POLLIN, 0}};
  int open = 2;
  while (open > 0 && std::chrono::steady_clock::now() < deadline) {
    if (poll(fds, 2, 200) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {  // a terminal's master reads EIO once the child has gone
        if (fds[i].fd != streams.input) close(fds[i].fd);
        fds[i].fd = -1;
        --open;
        continue;
      }
      (i == 0 ? outcome.out : outcome.err).append(buffer, static_cast<std::size_t>(got));
      if (i == 0) keyboard.Watch(outcome.out, outcome.cuesSeen);
    }
  }
  for (const pollfd& fd : fds) {
    if (fd.fd >= 0 && fd.fd != streams.input) close(fd.fd);
  }
  return open == 0;
}

}  // namespace

Outcome RunChild(const Child& child) {
  signal(SIGPIPE, SIG_IGN);  // a child that ended early must not end the test
  Outcome outcome;
  Streams streams = child.terminal ? StartTerminal(child) : StartPiped(child);
  if (streams.pid < 0) return outcome;
  Keyboard keyboard(child, streams);
  keyboard.Start();
  const bool ended = Collect(streams, keyboard, outcome);
  if (!ended) kill(streams.pid, SIGKILL);
  if (streams.input >= 0) close(streams.input);
  int status = 0;
  waitpid(streams.pid, &status, 0);
  outcome.exitCode = ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

}  // namespace e2e
