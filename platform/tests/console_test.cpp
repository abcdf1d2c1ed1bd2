// The console as a program sees it, through the probe program: keys decoded from a terminal
// (a pseudo-terminal) and from piped answers, and the terminal's modes the same after every way
// the program can end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "tests/support/pseudo_terminal.h"

namespace {

constexpr int OUTPUT_WAIT_MS = 5000;

// Everything the probe printed, with the terminal's CR of each line end taken out.
std::string WithoutReturns(const std::string& text) {
  std::string result;
  for (char c : text) {
    if (c != '\r') result += c;
  }
  return result;
}

// Reads from `fd` until `wanted` has appeared in `seen` or the output ends or stalls.
bool ReadUntil(int fd, std::string& seen, const std::string& wanted) {
  while (WithoutReturns(seen).find(wanted) == std::string::npos) {
    pollfd output{fd, POLLIN, 0};
    if (poll(&output, 1, OUTPUT_WAIT_MS) <= 0) return false;
    char buffer[256];
    ssize_t count = read(fd, buffer, sizeof buffer);
    if (count <= 0) return false;
    seen.append(buffer, static_cast<size_t>(count));
  }
  return true;
}

void Send(int fd, const std::string& bytes) {
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

// A signal whose default action dumps core must leave no core file behind the test.
void NoCoreFiles() {
  const rlimit none{0, 0};
  setrlimit(RLIMIT_CORE, &none);
}

using testsupport::SameModes;

// The probe running on a fresh pseudo-terminal as its controlling terminal; the test keeps the
// terminal's own side open to read its modes.
class TerminalProbe : public ::testing::Test {
 protected:
  // `typedAhead` is typed before the probe starts. With `enterAsCr` the terminal passes Enter
  // on as the CR it is (`stty -icrnl`), not turned into an LF.
  void Start(const char* mode, const std::string& typedAhead = "", bool enterAsCr = false) {
    ASSERT_EQ(openpty(&master_, &terminal_, nullptr, nullptr, nullptr), 0);
    if (enterAsCr) {
      termios modes = Modes();
      modes.c_iflag &= static_cast<tcflag_t>(~ICRNL);
      ASSERT_EQ(tcsetattr(terminal_, TCSANOW, &modes), 0);
    }
    ASSERT_EQ(tcgetattr(terminal_, &before_), 0);
    if (!typedAhead.empty()) Send(master_, typedAhead);
    testsupport::Launch launch = testsupport::OnTerminal(terminal_);
    launch.noCoreFile = true;
    pid_ = testsupport::LaunchChild({CONSOLE_PROBE_PATH, mode},
                                    testsupport::ChildEnvironment({}, {}), "", launch);
    ASSERT_GE(pid_, 0);
    const std::string ready = typedAhead.empty() ? "ready 0\n" : "ready 1\n";
    ASSERT_TRUE(ReadUntil(master_, output_, ready)) << output_;
  }

  // Starts the probe as a job of its own under a stand-in shell that hands it the terminal, so
  // that a stop signal really stops it; probePid_ is the probe.
  void StartAsJob() { StartJob("pid", true); }

  // Starts the probe as a background job: the stand-in shell keeps the terminal until it gets
  // SIGUSR1, then hands it to the job and continues it, as `fg` does.
  void StartInBackground(const char* mode) { StartJob(mode, false); }

  void StartJob(const char* mode, bool foreground) {
    ASSERT_EQ(openpty(&master_, &terminal_, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(tcgetattr(terminal_, &before_), 0);
    sigset_t handOver;
    sigemptyset(&handOver);
    sigaddset(&handOver, SIGUSR1);
    sigset_t previous;
    sigprocmask(SIG_BLOCK, &handOver, &previous);
    pid_ = fork();
    if (pid_ != 0) sigprocmask(SIG_SETMASK, &previous, nullptr);
    ASSERT_GE(pid_, 0);
    if (pid_ == 0) RunStandInShell(mode, foreground, handOver);
    ASSERT_TRUE(ReadUntil(master_, output_, ".\n")) << output_;
    std::string text = WithoutReturns(output_);
    size_t at = text.find("pid ");
    ASSERT_NE(at, std::string::npos) << text;
    probePid_ = std::stoi(text.substr(at + 4));
  }

  [[noreturn]] void RunStandInShell(const char* mode, bool foreground, const sigset_t& handOver) {
    NoCoreFiles();
    setsid();
    ioctl(terminal_, TIOCSCTTY, 0);
    pid_t job = fork();
    if (job == 0) {
      sigprocmask(SIG_UNBLOCK, &handOver, nullptr);
      setpgid(0, 0);
      while (foreground && tcgetpgrp(terminal_) != getpgrp())
        usleep(1000);
      dup2(terminal_, 0);
      dup2(terminal_, 1);
      close(master_);
      close(terminal_);
      execl(CONSOLE_PROBE_PATH, CONSOLE_PROBE_PATH, mode, static_cast<char*>(nullptr));
      _exit(127);
    }
    setpgid(job, job);
    if (foreground) {
      tcsetpgrp(terminal_, job);
    } else {
      int signalNumber = 0;
      sigwait(&handOver, &signalNumber);
      tcsetpgrp(terminal_, job);
      kill(-job, SIGCONT);
    }
    int status = 0;
    waitpid(job, &status, 0);
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 126);
  }

  // Waits up to OUTPUT_WAIT_MS for `condition`.
  template <typename Condition>
  static bool Eventually(Condition condition) {
    for (int waited = 0; waited < OUTPUT_WAIT_MS; waited += 5) {
      if (condition()) return true;
      usleep(5000);
    }
    return condition();
  }

  // Whether process `pid` is stopped.
  static bool Stopped(pid_t pid) {
    std::string path = "/proc/" + std::to_string(pid) + "/stat";
    FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr) return false;
    char line[512] = {};
    bool stopped =
        std::fgets(line, sizeof line, file) != nullptr && std::strstr(line, ") T ") != nullptr;
    std::fclose(file);
    return stopped;
  }

  // Waits for the probe to end; its wait status.
  int Finish() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
  }

  termios Modes() const { return testsupport::ModesOf(terminal_); }

  // Reads the terminal as the next program would, one key at a time: `keys` are waiting there,
  // and nothing more.
  void ExpectWaiting(const std::string& keys) {
    termios oneKey = Modes();
    oneKey.c_lflag &= static_cast<tcflag_t>(~ICANON);
    oneKey.c_cc[VMIN] = 1;
    oneKey.c_cc[VTIME] = 0;
    ASSERT_EQ(tcsetattr(terminal_, TCSANOW, &oneKey), 0);
    std::string left;
    pollfd typed{terminal_, POLLIN, 0};
    while (left.size() <= keys.size() && poll(&typed, 1, left.empty() ? OUTPUT_WAIT_MS : 50) == 1) {
      char key = 0;
      if (read(terminal_, &key, 1) != 1) break;
      left += key;
    }
    EXPECT_EQ(left, keys) << "keys the program took or left";
  }

  void TearDown() override { Reset(); }

  // Ends whatever still runs and closes the terminal, for the next probe.
  void Reset() {
    if (probePid_ > 0) kill(probePid_, SIGKILL);
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
    if (terminal_ >= 0) close(terminal_);
    master_ = terminal_ = pid_ = probePid_ = -1;
    output_.clear();
  }

  int master_ = -1;
  int terminal_ = -1;
  pid_t pid_ = -1;
  pid_t probePid_ = -1;
  termios before_{};
  std::string output_;
};

TEST_F(TerminalProbe, KeysWithoutEchoAndModesBackAtNormalExit) {
  Start("");
  termios running = Modes();
  EXPECT_EQ(running.c_lflag & (ICANON | ECHO), 0u);
  EXPECT_NE(running.c_lflag & ISIG, 0u) << "Ctrl-C still stops the program";
  EXPECT_NE(running.c_oflag & OPOST, 0u) << "a line break still starts a new line";
  // CR and LF each as Enter, DEL and ^H as backspace, two cursor keys, then a lone Escape.
  Send(master_, "\rx\n\x7f\x08\x1b[A\x1bOPq\x1b");
  ASSERT_TRUE(ReadUntil(master_, output_, "key 27\n")) << output_;
  EXPECT_EQ(WithoutReturns(output_),
            "ready 0\nkey 13\nkey 120\nkey 13\nkey 8\nkey 8\nkey 0\nkey 0\nkey 113\nkey 27\n");
  int status = Finish();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(SameModes(Modes(), before_));
}

TEST_F(TerminalProbe, ModesBackAfterExitCodeOne) {
  Start("fail");
  Send(master_, "\x1b");
  int status = Finish();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
  EXPECT_TRUE(SameModes(Modes(), before_));
}

TEST_F(TerminalProbe, ModesBackAfterEverySignalThatEndsTheProgramWhichStillEndsIt) {
  struct Case {
    int signalNumber;
    const char* typed;  // the key that makes the terminal send it; nullptr: sent with kill
  };
  const Case cases[] = {
      {SIGINT, "\x03"},   {SIGQUIT, "\x1c"},    {SIGTERM, nullptr},  {SIGHUP, nullptr},
      {SIGQUIT, nullptr}, {SIGUSR1, nullptr},   {SIGUSR2, nullptr},  {SIGALRM, nullptr},
      {SIGPIPE, nullptr}, {SIGVTALRM, nullptr}, {SIGPROF, nullptr},  {SIGXCPU, nullptr},
      {SIGXFSZ, nullptr}, {SIGIO, nullptr},     {SIGPWR, nullptr},   {SIGSYS, nullptr},
      {SIGTRAP, nullptr}, {SIGABRT, nullptr},   {SIGRTMIN, nullptr}, {SIGRTMAX, nullptr},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(strsignal(c.signalNumber)) + (c.typed ? ", typed" : "");
    Start("");
    if (c.typed != nullptr) {
      Send(master_, c.typed);
    } else {
      ASSERT_EQ(kill(pid_, c.signalNumber), 0);
    }
    int status = Finish();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signalNumber) << what;
    EXPECT_TRUE(SameModes(Modes(), before_)) << what;
    Reset();
  }
}

TEST_F(TerminalProbe, ModesBackWhileStoppedAndSwitchedAgainOnContinuing) {
  StartAsJob();
  auto switched = [this] { return (Modes().c_lflag & ICANON) == 0; };
  ASSERT_TRUE(switched());
  ASSERT_EQ(kill(probePid_, SIGTSTP), 0);
  ASSERT_TRUE(Eventually([this] { return Stopped(probePid_); }));
  EXPECT_TRUE(SameModes(Modes(), before_));
  ASSERT_EQ(kill(probePid_, SIGCONT), 0);
  EXPECT_TRUE(Eventually(switched));
  Send(master_, "q\x1b");
  ASSERT_TRUE(ReadUntil(master_, output_, "key 27\n")) << output_;
  EXPECT_NE(WithoutReturns(output_).find("key 113\nkey 27\n"), std::string::npos);
  int status = Finish();
  probePid_ = -1;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(SameModes(Modes(), before_));
}

TEST_F(TerminalProbe, InTheBackgroundChangesNoModesUntilItIsTheForegroundJob) {
  StartInBackground("poll");
  // Started in the background it neither stopped nor touched the terminal; a line typed meanwhile
  // belongs to the foreground job, so the key test leaves it alone.
  Send(master_, "k\n");
  ASSERT_TRUE(ReadUntil(master_, output_, "polled 0\n")) << output_;
  EXPECT_TRUE(SameModes(Modes(), before_));
  // Reading a key it waits, stopped as a background job that wants the terminal.
  ASSERT_TRUE(Eventually([this] { return Stopped(probePid_); }));
  EXPECT_TRUE(SameModes(Modes(), before_));
  ASSERT_EQ(kill(pid_, SIGUSR1), 0);  // the shell's `fg`
  ASSERT_TRUE(ReadUntil(master_, output_, "key 13\n")) << output_;
  EXPECT_NE(WithoutReturns(output_).find("key 107\nkey 13\n"), std::string::npos) << output_;
  EXPECT_EQ(Modes().c_lflag & (ICANON | ECHO), 0u);
  Send(master_, "\x1b");
  int status = Finish();
  probePid_ = -1;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(SameModes(Modes(), before_));
}

// Keys typed before the program began wait for it, as in a PC's keyboard buffer: setting the
// terminal's modes flushes nothing.
TEST_F(TerminalProbe, KeysTypedBeforeTheStartAreWaiting) {
  Start("", "k");
  Send(master_, "\x1b");
  ASSERT_TRUE(ReadUntil(master_, output_, "key 27\n")) << output_;
  EXPECT_NE(WithoutReturns(output_).find("ready 1\nkey 107\nkey 27\n"), std::string::npos)
      << output_;
  EXPECT_EQ(WEXITSTATUS(Finish()), 0);
}

TEST_F(TerminalProbe, KeyTestLeavesTheKeyWaiting) {
  Start("peek");
  Send(master_, "a\x1b");
  ASSERT_TRUE(ReadUntil(master_, output_, "key 27\n")) << output_;
  EXPECT_EQ(WithoutReturns(output_), "ready 0\npeeked\nkey 97\nkey 27\n");
  Finish();
}

// Keys typed behind the one key the program read stay for the next reader. Behind an Enter
// that arrives as CR alone, the reader takes the LF of a CR LF pair if it is already there,
// and any other key already there becomes its next key: that one is the program's.
TEST_F(TerminalProbe, KeysTypedAheadOfTheEndStayForTheNextReader) {
  struct Case {
    const char* name;
    bool enterAsCr;
    const char* typed;
    const char* left;
  };
  const Case cases[] = {
      {"Enter as LF", false, "\rzz\n", "zz\n"},
      {"Enter as CR LF", true, "\r\nzz\n", "zz\n"},
      {"Enter as CR, a key right behind it", true, "\rzz\n", "z\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start("one", "", c.enterAsCr);
    Send(master_, c.typed);
    Finish();
    ExpectWaiting(c.left);
    Reset();
  }
}

// The key test only looks: a key that ended the program is still there for the next reader.
TEST_F(TerminalProbe, AKeyThatStoppedTheProgramStaysForTheNextReader) {
  Start("stop");
  Send(master_, "q");
  ASSERT_TRUE(ReadUntil(master_, output_, "stopped\n")) << output_;
  EXPECT_EQ(WEXITSTATUS(Finish()), 0);
  EXPECT_TRUE(SameModes(Modes(), before_));
  ExpectWaiting("q");
}

// Also right after an Enter that arrived as CR alone, where an LF may still follow: the key
// test never reads, so the key that stops the next script is left in the terminal.
TEST_F(TerminalProbe, AKeyThatStoppedTheProgramAfterACrEnterStaysForTheNextReader) {
  Start("answer", "", true);
  Send(master_, "\r");
  ASSERT_TRUE(ReadUntil(master_, output_, "key 13\n")) << output_;
  Send(master_, "q");
  ASSERT_TRUE(ReadUntil(master_, output_, "stopped\n")) << output_;
  EXPECT_EQ(WEXITSTATUS(Finish()), 0);
  EXPECT_TRUE(SameModes(Modes(), before_));
  ExpectWaiting("q");
}

// Enter as CR alone is one key, with or without an LF behind it.
TEST_F(TerminalProbe, EnterAsCrIsOneKeyWithOrWithoutItsLf) {
  Start("", "", true);
  Send(master_, "\r\nx\ry\r\x1b");
  ASSERT_TRUE(ReadUntil(master_, output_, "key 27\n")) << output_;
  EXPECT_EQ(WithoutReturns(output_), "ready 0\nkey 13\nkey 120\nkey 13\nkey 121\nkey 13\nkey 27\n");
  EXPECT_EQ(WEXITSTATUS(Finish()), 0);
}

// Runs the probe in `mode` with `input` as a pipe on standard input; what it printed.
std::string RunPiped(const std::string& input, int* exitCode, const char* mode = "") {
  int in[2];
  int out[2];
  if (pipe(in) != 0 || pipe(out) != 0) return "no pipes";
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    close(in[1]);
    close(out[0]);
    execl(CONSOLE_PROBE_PATH, CONSOLE_PROBE_PATH, mode, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  if (write(in[1], input.data(), input.size()) != static_cast<ssize_t>(input.size())) return "";
  close(in[1]);
  std::string output;
  char buffer[256];
  ssize_t count;
  while ((count = read(out[0], buffer, sizeof buffer)) > 0) {
    output.append(buffer, static_cast<size_t>(count));
  }
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return output;
}

TEST(PipedConsole, AnswersThatRunOutEndAsEscape) {
  struct Case {
    const char* input;
    const char* printed;
  };
  const Case cases[] = {
      {"5\n", "ready 0\nkey 53\nkey 13\nkey 27\n"},
      {"a\r\nb\r\n\n", "ready 0\nkey 97\nkey 13\nkey 98\nkey 13\nkey 13\nkey 27\n"},
      {"\x1b[15~\x7f\x08", "ready 0\nkey 0\nkey 8\nkey 8\nkey 27\n"},
      {"", "ready 0\nkey 27\n"},
  };
  for (const Case& c : cases) {
    int exitCode = -1;
    EXPECT_EQ(RunPiped(c.input, &exitCode), c.printed) << "input: " << c.input;
    EXPECT_EQ(exitCode, 0);
  }
}

}  // namespace
