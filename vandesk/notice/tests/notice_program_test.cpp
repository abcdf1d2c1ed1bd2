// Notice programs as a desk meets them: one that takes the notice, and ones that fail, hang,
// leave a child behind, close their input early, end by a signal or are missing, each ending in
// one line while the desk (this test program) goes on.
#include "vandesk/notice/notice_program.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "tests/support/files.h"
#include "tests/support/temp_dir.h"
#include "vandesk/notice/notice_events.h"

namespace {

// Writes small shell scripts into a temporary directory, runs them through RunNotice and checks
// both the result code and the one line of explanation. Some scripts leave their findings in files
// there, which the tests read back once RunNotice has returned. The stop request is a plain
// function pointer without an argument, so its test steers it through a global flag. The event
// names are checked here too, without starting a program.
class NoticeProgram : public testing::Test {
 protected:
  testsupport::TempDir dir{"vandesk-notice-"};

  // A program of the test's own: a shell script, executable unless `mode` says otherwise.
  std::string Program(const std::string& name, const std::string& body, mode_t mode = 0700) {
    const std::string path = dir.Join(name);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    EXPECT_NE(file, nullptr);
    if (file == nullptr) return path;
    std::fputs(("#!/bin/sh\n" + body).c_str(), file);
    std::fclose(file);
    chmod(path.c_str(), mode);
    return path;
  }

  NoticeResult Run(const std::string& program, const std::string& input, std::string& why,
                   int32_t timeoutMs = 5000) {
    NoticeRun run;
    run.program = program;
    run.events = "excursion,clock-offset";
    run.input = input;
    run.timeoutMs = timeoutMs;
    return RunNotice(run, why);
  }
};

// A notice larger than any buffer between the desk and the program.
std::string LargeNotice() {
  std::string text = "{\"record\": {\"serial\": \"5E0000000A1B2C21\"}, \"samples\": [";
  while (text.size() < 300000)
    text += "21.5, ";
  // The final 0 follows the last comma, so the notice stays valid JSON.
  return text + "0]}\n";
}

TEST_F(NoticeProgram, HandsTheNoticeOverWithItsEventsAndNoArguments) {
  ASSERT_TRUE(dir.ok());
  const std::string got = dir.Join("got");
  const std::string program =
      Program("take", "cat > " + got + ".input\nprintf '%s|%s|%s' \"$#\" \"$VANDESK_EVENT\" " +
                          "\"$0\" > " + got + ".facts\necho 'said on standard output'\n");
  const std::string notice = LargeNotice();
  std::string why;
  // RunNotice must drop this value: the script has to see only the events of its own run.
  setenv("VANDESK_EVENT", "left over from the desk's own environment", 1);
  // The script's echo must go to standard error; anything of it captured here would have mixed
  // with the desk's output.
  testing::internal::CaptureStdout();
  const NoticeResult result = Run(program, notice, why);
  const std::string deskOutput = testing::internal::GetCapturedStdout();
  unsetenv("VANDESK_EVENT");
  EXPECT_EQ(result, NOTICE_OK) << why;
  EXPECT_EQ(testsupport::ReadFile(got + ".input"), notice);
  EXPECT_EQ(testsupport::ReadFile(got + ".facts"), "0|excursion,clock-offset|" + program);
  EXPECT_EQ(deskOutput, "") << "the program wrote into the desk's own output";
}

TEST_F(NoticeProgram, EachFaultIsOneLine) {
  ASSERT_TRUE(dir.ok());
  const std::string large = LargeNotice();
  // The scripts that fail by status or signal read their input to the end first. With the large
  // notice an exit status of 0 is not enough: bytes left untaken still make the run
  // NOTICE_INPUT_CLOSED.
  const struct {
    const char* what;
    std::string program;
    std::string input;
    NoticeResult result;
    std::string why;  // after the program's path
  } cases[] = {
      {"a failing status", Program("fail", "cat >/dev/null\nexit 3\n"), "{}", NOTICE_FAILED,
       ": exit status 3"},
      {"a signal", Program("signal", "cat >/dev/null\nkill -TERM $$\nsleep 5\n"), "{}",
       NOTICE_FAILED, ": ended by signal 15 (Terminated)"},
      {"input closed early", Program("close", "exec 0<&-\nsleep 0.2\n"), large, NOTICE_INPUT_CLOSED,
       ""},
      {"input never read", Program("ignore", "exit 0\n"), large, NOTICE_INPUT_CLOSED, ""},
      {"missing", dir.Join("none"), "{}", NOTICE_NOT_STARTED, ": No such file or directory"},
      {"not executable", Program("plain", "exit 0\n", 0600), "{}", NOTICE_NOT_STARTED,
       ": Permission denied"},
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_EQ(Run(c.program, c.input, why), c.result) << c.what << ": " << why;
    // How many bytes were sent before the input closed depends on buffering and timing, so only
    // the text around that number is compared.
    if (c.result == NOTICE_INPUT_CLOSED) {
      EXPECT_EQ(why.rfind(c.program + ": closed its input after ", 0), 0u) << why;
      EXPECT_NE(why.find(" of " + std::to_string(large.size()) + " bytes of the notice"),
                std::string::npos)
          << why;
    } else {
      EXPECT_EQ(why, c.program + c.why) << c.what;
    }
    EXPECT_EQ(why.find('\n'), std::string::npos) << c.what;
  }
}

// A process that has not ended: one that is gone or only waits to be reaped (a zombie) has.
bool Alive(const std::string& pidFile) {
  const std::string pid = testsupport::ReadFile(pidFile);
  if (pid.empty()) return false;
  const std::string stat =
      testsupport::ReadFile("/proc/" + std::to_string(std::stoi(pid)) + "/stat");
  // The state letter follows the process name in parentheses, as in "123 (sleep) S 1". The name
  // may itself hold a parenthesis, so the last match counts. Without a stat line to read there is
  // no match, and the process counts as ended.
  const std::size_t state = stat.rfind(") ");
  return state != std::string::npos && stat.compare(state + 2, 1, "Z") != 0;
}

TEST_F(NoticeProgram, AProgramThatHangsIsKilledWithItsChildrenAtTheBound) {
  ASSERT_TRUE(dir.ok());
  const std::string pidFile = dir.Join("child.pid");
  // The shell waits for a child that sleeps 60 s, so neither ends by itself within the bound, and
  // the child's process number goes to a file for the check below.
  const std::string program =
      Program("hang", "sleep 60 &\necho $! > " + pidFile + "\ncat >/dev/null\nwait\n");
  std::string why;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Run(program, "{}", why, 300), NOTICE_TIMED_OUT);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(why, program + ": still running after 300 ms, killed");
  // Wide enough for a slow machine, yet well under the 60 s the child would sleep.
  EXPECT_LT(took, std::chrono::seconds(20)) << "not bounded";
  // The child left behind is in the program's group and goes with it.
  for (int i = 0; i < 100 && Alive(pidFile); ++i)
    usleep(20000);
  // RunNotice reaps only the program itself, so the child may be seen to end a little later; the
  // loop allows it about 100 x 20 ms = 2 s.
  EXPECT_FALSE(Alive(pidFile)) << "the program's child outlived the bound";
}

bool stopNow = false;
bool StopNow() {
  return stopNow;
}

TEST_F(NoticeProgram, ADeskAskedToStopKillsTheProgram) {
  ASSERT_TRUE(dir.ok());
  NoticeRun run;
  run.program = Program("slow", "sleep 60\n");
  run.input = "{}";
  run.stopRequested = StopNow;
  // Set before the run, so the first look at stopRequested already kills the program, long before
  // the default bound of 30 s.
  stopNow = true;
  std::string why;
  EXPECT_EQ(RunNotice(run, why), NOTICE_STOPPED);
  stopNow = false;
  EXPECT_EQ(why, run.program + ": killed, the desk was asked to stop");
}

TEST_F(NoticeProgram, OnlyAnExecutableFileIsANoticeProgram) {
  ASSERT_TRUE(dir.ok());
  // The directory exists and can have execute permission, but is refused because it is not a
  // regular file.
  const struct {
    std::string path;
    bool ok;
    std::string why;
  } cases[] = {
      {Program("good", "exit 0\n"), true, ""},
      {Program("plain", "exit 0\n", 0600), false, ": is not an executable file"},
      {dir.path(), false, ": is not an executable file"},
      {dir.Join("none"), false, ": No such file or directory"},
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_EQ(CheckNoticeProgram(c.path, why), c.ok) << c.path;
    if (!c.ok) {
      EXPECT_EQ(why, c.path + c.why);
    }
  }
}

TEST(NoticeEvents, NamedInTheirOneOrder) {
  NoticeEvents every;
  every.excursion = every.incomplete = every.noData = every.productLimit = every.clockOffset =
      every.calibrationOverdue = true;
  // Two events from the ends of the list: those skipped between them must leave no extra comma.
  NoticeEvents some;
  some.calibrationOverdue = some.excursion = true;
  NoticeEvents clock;
  clock.clockOffset = true;
  EXPECT_EQ(NoticeEventList(every),
            "excursion,incomplete,no-data,product-limit,clock-offset,calibration-overdue");
  EXPECT_EQ(NoticeEventList(some), "excursion,calibration-overdue");
  EXPECT_EQ(NoticeEventList(clock), "clock-offset");
  EXPECT_EQ(NoticeEventList(NoticeEvents{}), "");
}

}  // namespace
