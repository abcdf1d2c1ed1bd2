// A vandesk run that the test steers while it runs: its outputs read as they come, waits for a
// text to appear, signals sent to it, and its end collected.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class DeskProcess {
 public:
  // Starts argv[0] with `env` added, its standard input `input` (/dev/null unless named), its
  // outputs pipes.
  DeskProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env,
              const std::string& input = "/dev/null");
  ~DeskProcess();
  DeskProcess(const DeskProcess&) = delete;
  DeskProcess& operator=(const DeskProcess&) = delete;

  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }

  // Reads until standard output (or error, with `fromError`) holds `text`, the program ends,
  // or `seconds` pass; whether it holds it.
  bool WaitFor(const std::string& text, double seconds, bool fromError = false);

  // Reads until standard output holds `lines` lines, the program ends, or `seconds` pass.
  bool WaitForLines(int lines, double seconds);

  void Signal(int signalNumber);

  // Reads both outputs to their end and waits for the program (killed after `seconds`); its
  // exit code, -1 when a signal ended it.
  int Finish(double seconds = 120);

  const std::string& Out() const { return out_; }
  const std::string& Err() const { return err_; }

 private:
  // Reads what is there within `ms`; false once both outputs have ended.
  bool ReadSome(int ms);

  pid_t pid_ = -1;
  int outFd_ = -1;
  int errFd_ = -1;
  std::string out_;
  std::string err_;
  bool finished_ = false;
  int exitCode_ = -1;
};
