// Runs of one child with pipes or a pseudo-terminal: its keys and cues typed while it runs, both
// of its outputs read to their end or to the deadline.
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "tests/support/child_launch.h"
#include "tests/support/unique_fd.h"

namespace testsupport {

namespace {

// The pipes and the pseudo-terminal of one run. The child's ends are closed in the parent once
// the child has started; the parent keeps the others. When the screen is the terminal, the
// output is read from `input`, the terminal's master.
struct Plumbing {
  UniqueFd childIn;
  UniqueFd childOut;  // not open when the screen is the terminal
  UniqueFd childErr;
  UniqueFd input;
  UniqueFd out;  // not open when the output goes to a file or to the terminal
  UniqueFd err;
  bool screenIsTerminal = false;

  int OutputToRead() const { return screenIsTerminal ? input.get() : out.get(); }
};

// The terminal's output is passed on byte for byte: no carriage return ahead of a line break.
bool RawOutput(int fd) {
  termios modes{};
  if (tcgetattr(fd, &modes) != 0) return false;
  modes.c_oflag &= static_cast<tcflag_t>(~ONLCR);
  return tcsetattr(fd, TCSANOW, &modes) == 0;
}

bool OpenTerminal(Plumbing& plumbing) {
  int master = -1;
  int slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return false;
  plumbing.input = UniqueFd(master);
  plumbing.childIn = UniqueFd(slave);
  return RawOutput(slave);
}

bool OpenOutput(const Child& child, Plumbing& plumbing) {
  if (!child.outputPath.empty()) {
    plumbing.childOut =
        UniqueFd(open(child.outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644));
    return plumbing.childOut.ok();
  }
  plumbing.screenIsTerminal = child.terminal == Terminal::kKeyboardAndScreen;
  return plumbing.screenIsTerminal || MakePipe(plumbing.out, plumbing.childOut);
}

bool Plumb(const Child& child, Plumbing& plumbing) {
  if (!MakePipe(plumbing.err, plumbing.childErr)) return false;
  const bool keyboard = child.terminal == Terminal::kNone
                            ? MakePipe(plumbing.childIn, plumbing.input)
                            : OpenTerminal(plumbing);
  return keyboard && OpenOutput(child, plumbing);
}

// Starts the child on its side of `plumbing`; its process id, or -1.
pid_t Start(const Child& child, Plumbing& plumbing) {
  if (!Plumb(child, plumbing)) return -1;
  Launch launch;
  launch.input = plumbing.childIn.get();
  launch.output = plumbing.screenIsTerminal ? plumbing.childIn.get() : plumbing.childOut.get();
  launch.error = plumbing.childErr.get();
  if (child.terminal != Terminal::kNone) launch.controllingTerminal = plumbing.childIn.get();
  launch.backgroundJob = child.backgroundJob;
  launch.fileSizeLimit = child.fileSizeLimit;
  const pid_t pid = LaunchChild(child.argv, ChildEnvironment(child.setEnv, child.dropEnv),
                                child.directory, launch);
  plumbing.childIn.Reset();
  plumbing.childOut.Reset();
  plumbing.childErr.Reset();
  return pid;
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
  Keyboard(const Child& child, Plumbing& plumbing) : child_(child), plumbing_(plumbing) {}

  void Start() {
    Type(plumbing_.input.get(), child_.input);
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
      Type(plumbing_.input.get(), cue.keys);
      if (++cuesSeen == child_.cues.size()) CloseInput();
    }
  }

 private:
  // A pipe ends, so that the dialogue reads the end of its answers; a terminal stays open.
  void CloseInput() {
    if (child_.terminal == Terminal::kNone) plumbing_.input.Reset();
  }

  const Child& child_;
  Plumbing& plumbing_;
  std::size_t searchFrom_ = 0;
};

// Reads both outputs to their end or to the deadline; false at the deadline.
bool Collect(const Child& child, Plumbing& plumbing, Keyboard& keyboard, Outcome& outcome) {
  const auto deadline = std::chrono::steady_clock::now() + child.deadline;
  pollfd fds[2] = {{plumbing.OutputToRead(), POLLIN, 0}, {plumbing.err.get(), POLLIN, 0}};
  int open = (fds[0].fd >= 0 ? 1 : 0) + (fds[1].fd >= 0 ? 1 : 0);
  while (open > 0 && std::chrono::steady_clock::now() < deadline) {
    if (poll(fds, 2, 200) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {  // a terminal's master reads EIO once the child has gone
        fds[i].fd = -1;
        --open;
        continue;
      }
      (i == 0 ? outcome.out : outcome.err).append(buffer, static_cast<std::size_t>(got));
      if (i == 0) keyboard.Watch(outcome.out, outcome.cuesSeen);
    }
  }
  return open == 0;
}

}  // namespace

Outcome RunChild(const Child& child) {
  signal(SIGPIPE, SIG_IGN);  // a child that ended early must not end the test
  Outcome outcome;
  Plumbing plumbing;
  const pid_t pid = Start(child, plumbing);
  if (pid < 0) return outcome;
  Keyboard keyboard(child, plumbing);
  keyboard.Start();
  const bool ended = Collect(child, plumbing, keyboard, outcome);
  if (!ended) kill(pid, SIGKILL);
  plumbing.input.Reset();
  plumbing.out.Reset();
  plumbing.err.Reset();
  const int exitCode = WaitForChild(pid);
  outcome.exitCode = ended ? exitCode : -1;
  return outcome;
}

Outcome RunCommand(const std::vector<std::string>& argv) {
  Child child;
  child.argv = argv;
  return RunChild(child);
}

std::vector<std::string> Command(const std::string& program, const std::vector<std::string>& args) {
  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

}  // namespace testsupport
