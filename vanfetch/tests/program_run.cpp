// Child processes for the end-to-end tests: pipes, a pseudo-terminal, a deadline.
#include "vanfetch/tests/program_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

// Runs a program as a child process and gathers its standard output, standard error and exit code
// into a ProgramRun. Start forks and wires the streams; Collect drains both pipes until they end
// or the deadline passes, then reaps the child. RunWired joins the two for runs whose input comes
// through a pipe, while RunAtKeyboard gives the child a pseudo-terminal and presses a key once the
// awaited text appears. TestBench owns the temporary directory in which the children run.
extern char** environ;

namespace {

constexpr auto DEADLINE = std::chrono::seconds(60);

// How the child's standard streams are wired.
struct Wiring {
  int stdinFd;    // the child's standard input
  int stdoutFd;   // the child's standard output, or -1 for the pipe
  bool terminal;  // stdinFd is a terminal's slave: make it the controlling terminal
};

// Drops an inherited STRAND_BENCH, so that the child sees one value only; 13 is the length of
// "STRAND_BENCH=".
std::vector<std::string> ChildEnvironment(const std::string& bench) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::strncmp(*e, "STRAND_BENCH=", 13) != 0) env.emplace_back(*e);
  }
  env.push_back("STRAND_BENCH=" + bench);
  return env;
}

// The pointers borrow from `texts`, which must stay alive and unchanged until execve has used
// them. The null at the end is the terminator execve requires.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts)
    pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Starts the child; out and err are the read ends of its output pipes.
pid_t Start(std::vector<std::string> argv, const std::string& dir, const std::string& bench,
            const Wiring& wiring, int& out, int& err) {
  int outPipe[2];
  int errPipe[2];
  if (pipe(outPipe) != 0 || pipe(errPipe) != 0) return -1;
  // Built before the fork, so that the child allocates no memory between fork and execve.
  std::vector<std::string> env = ChildEnvironment(bench);
  std::vector<char*> args = Pointers(argv);
  std::vector<char*> envp = Pointers(env);
  const pid_t pid = fork();
  if (pid == 0) {
    if (wiring.terminal) {
      // Only a session leader without a controlling terminal can acquire one, so setsid must come
      // before TIOCSCTTY.
      setsid();
      ioctl(wiring.stdinFd, TIOCSCTTY, 0);
    }
    dup2(wiring.stdinFd, 0);
    dup2(wiring.stdoutFd >= 0 ? wiring.stdoutFd : outPipe[1], 1);
    dup2(errPipe[1], 2);
    // Drops the inherited pipe ends. A child that kept the write end of its own input pipe would
    // never see the end of its input.
    for (int fd = 3; fd < 1024; ++fd)
      close(fd);
    // _exit leaves the stdio buffers and exit handlers copied from the parent alone; 126 marks a
    // failed chdir, 127 a failed execve.
    if (chdir(dir.c_str()) != 0) _exit(126);
    execve(args[0], args.data(), envp.data());
    _exit(127);
  }
  // While the parent held these write ends, its reads would never reach end of file.
  close(outPipe[1]);
  close(errPipe[1]);
  out = outPipe[0];
  err = errPipe[0];
  return pid;
}

// Reads both pipes to their end; `onOutput` may act on the output so far.
template <typename OnOutput>
void Collect(pid_t pid, int out, int err, ProgramRun& run, OnOutput onOutput) {
  const auto deadline = std::chrono::steady_clock::now() + DEADLINE;
  pollfd fds[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
  int open = 2;
  while (open > 0 && std::chrono::steady_clock::now() < deadline) {
    // The 200 ms timeout lets the loop check the deadline even when the child prints nothing.
    if (poll(fds, 2, 200) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      // POLLHUP counts as readable too: output left in the pipe is still read, and the read that
      // returns 0 then closes it. poll skips descriptors set to -1.
      if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP)) == 0) continue;
      char buffer[4096];
      const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      if (got <= 0) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
        continue;
      }
      (i == 0 ? run.out : run.err).append(buffer, static_cast<std::size_t>(got));
      if (i == 0) onOutput(run.out);
    }
  }
  for (const pollfd& fd : fds) {
    if (fd.fd >= 0) close(fd.fd);
  }
  if (open > 0) kill(pid, SIGKILL);  // past the deadline: the run is a failure
  int status = 0;
  waitpid(pid, &status, 0);
  // A run cut off at the deadline gives -1, even if the child managed to exit by itself before the
  // kill.
  run.exitCode = open == 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ProgramRun RunWired(const std::vector<std::string>& argv, const std::string& dir,
                    const std::string& bench, const std::string& input, int stdoutFd) {
  ProgramRun run;
  int inPipe[2];
  if (pipe(inPipe) != 0) return run;
  int out = -1;
  int err = -1;
  const pid_t pid = Start(argv, dir, bench, {inPipe[0], stdoutFd, false}, out, err);
  close(inPipe[0]);
  if (pid < 0) {
    close(inPipe[1]);
    return run;
  }
  // Answers are short: they fit the pipe at once, and the end of them reads as Escape.
  signal(SIGPIPE, SIG_IGN);
  if (!input.empty()) {
    const ssize_t written = write(inPipe[1], input.data(), input.size());
    (void)written;
  }
  close(inPipe[1]);
  Collect(pid, out, err, run, [](const std::string&) {});
  return run;
}

}  // namespace

TestBench::TestBench() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/vantor-e2e-XXXXXX";
  // mkdtemp fills in the X's in place. On failure dir_ stays empty, which keeps the destructor
  // from removing anything.
  if (mkdtemp(pattern.data()) != nullptr) dir_ = pattern;
}

TestBench::~TestBench() {
  std::error_code ignored;
  if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
}

ProgramRun TestBench::Sim(const std::vector<std::string>& args) const {
  std::vector<std::string> argv = {STRANDSIM_PATH, "--bench", bench()};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunWired(argv, dir_, bench(), "", -1);
}

ProgramRun TestBench::Run(const std::string& program, const std::vector<std::string>& args,
                          const std::string& input) const {
  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunWired(argv, dir_, bench(), input, -1);
}

ProgramRun TestBench::RunToFile(const std::string& program, const std::vector<std::string>& args,
                                const std::string& outputPath) const {
  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), args.begin(), args.end());
  // Without O_CREAT the path must already exist; otherwise nothing is run and a default ProgramRun
  // comes back. The child's output goes to this file, so run.out stays empty.
  const int fd = open(outputPath.c_str(), O_WRONLY);
  if (fd < 0) return {};
  ProgramRun run = RunWired(argv, dir_, bench(), "", fd);
  close(fd);
  return run;
}

ProgramRun TestBench::RunAtKeyboard(const std::string& program,
                                    const std::vector<std::string>& args,
                                    const std::string& waitFor, char key) const {
  ProgramRun run;
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return run;
  // O_NOCTTY keeps the test process from taking the terminal as its own; the child claims it in
  // Start.
  const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  if (slave < 0) {
    close(master);
    return run;
  }
  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), args.begin(), args.end());
  int out = -1;
  int err = -1;
  const pid_t pid = Start(argv, dir_, bench(), {slave, -1, true}, out, err);
  close(slave);
  if (pid < 0) {
    close(master);
    return run;
  }
  bool pressed = false;
  std::size_t searched = 0;  // output before this cannot hold the start of `waitFor`
  Collect(pid, out, err, run, [&](const std::string& output) {
    if (pressed) return;
    if (output.find(waitFor, searched) != std::string::npos) {
      pressed = write(master, &key, 1) == 1;
    }
    // Text split between two reads must still be found. With 12 characters so far and a `waitFor`
    // of 5, the next search starts at 8, as a match could begin in the last 4.
    searched = output.size() >= waitFor.size() ? output.size() - waitFor.size() + 1 : 0;
  });
  // Closed only after Collect, since closing the master hangs up the child's terminal.
  close(master);
  return run;
}

// Replaces the rest of the line after each label, so that texts made at different times compare
// equal: "Current PC Time: 12:30" becomes "Current PC Time: <masked>". The line break stays, and a
// last line without one is masked to the end of the text.
std::string MaskPcTime(const std::string& text) {
  const std::string label = "Current PC Time: ";
  std::string masked = text;
  for (std::size_t at = masked.find(label); at != std::string::npos;
       at = masked.find(label, at + 1)) {
    const std::size_t from = at + label.size();
    const std::size_t end = masked.find('\n', from);
    masked.replace(from, (end == std::string::npos ? masked.size() : end) - from, "<masked>");
  }
  return masked;
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}
