// vandesk watch at a terminal: the status line while it waits, the console's modes while it
// runs, and the user's modes back after Ctrl-C typed at the terminal or a SIGTERM, with the
// exit codes of each.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "tests/support/pseudo_terminal.h"
#include "vandesk/command/tests/desk_fixture.h"

namespace {

using testsupport::SameModes;

class WatchTerminal : public DeskFixture {
 protected:
  // vandesk watch on a fresh pseudo-terminal as its controlling terminal and all three streams.
  void Start() {
    ASSERT_EQ(openpty(&master_, &terminal_, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(tcgetattr(terminal_, &before_), 0);
    pid_ = testsupport::LaunchChild(
        {VANDESK, "watch", ArchivePath()},
        testsupport::ChildEnvironment({"STRAND_BENCH=" + bench.bench()}, {}), "",
        testsupport::OnTerminal(terminal_));
    ASSERT_GE(pid_, 0);
  }

  // Reads the terminal until it shows `text` (or 60 seconds pass).
  bool Shows(const std::string& text) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (output_.find(text) == std::string::npos && std::chrono::steady_clock::now() < until) {
      pollfd fd{master_, POLLIN, 0};
      if (poll(&fd, 1, 100) <= 0) continue;
      char buffer[1024];
      const ssize_t got = read(master_, buffer, sizeof buffer);
      if (got <= 0) break;
      output_.append(buffer, static_cast<std::size_t>(got));
    }
    return output_.find(text) != std::string::npos;
  }

  int Finish() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  termios Modes() const { return testsupport::ModesOf(terminal_); }

  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
    if (terminal_ >= 0) close(terminal_);
  }

  int master_ = -1;
  int terminal_ = -1;
  pid_t pid_ = -1;
  termios before_{};
  std::string output_;
};

TEST_F(WatchTerminal, CtrlCEndsTheWaitWith130AndTheModesBack) {
  Sim({"detach"});
  Start();
  ASSERT_TRUE(Shows("waiting for a logger in the reader")) << output_;
  EXPECT_EQ(Modes().c_lflag & ICANON, 0u);  // one key at a time while it runs
  ASSERT_EQ(write(master_, "\x03", 1), 1);  // the terminal's interrupt character
  EXPECT_EQ(Finish(), 130) << output_;
  EXPECT_TRUE(SameModes(Modes(), before_));
}

TEST_F(WatchTerminal, SigtermEndsTheWaitWith143AndTheModesBack) {
  Sim({"detach"});
  Start();
  ASSERT_TRUE(Shows("waiting for a logger in the reader")) << output_;
  kill(pid_, SIGTERM);
  EXPECT_EQ(Finish(), 143) << output_;
  EXPECT_TRUE(SameModes(Modes(), before_));
  EXPECT_TRUE(ArchiveFiles(".txt").empty());
}

}  // namespace
