// A serving program started by a test: its start-up lines read until it names its address, then
// signalled and waited for.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

class ServingProcess {
 public:
  // Starts argv[0]; reads its output until a line names "http://127.0.0.1:PORT/" or it ends.
  explicit ServingProcess(const std::vector<std::string>& argv);
  ~ServingProcess();
  ServingProcess(const ServingProcess&) = delete;
  ServingProcess& operator=(const ServingProcess&) = delete;

  std::uint16_t Port() const { return port_; }
  const std::string& Out() const { return out_; }
  // Sends `signal`; the exit code (-1 when a signal ended it), standard error in `err`.
  int Stop(int signal);
  // Waits for a program that ends by itself.
  int Wait();
  const std::string& Err() const { return err_; }

 private:
  void ReadUntilAddress();
  void ReadRest();

  pid_t pid_ = -1;
  int outFd_ = -1;
  int errFd_ = -1;
  std::uint16_t port_ = 0;
  std::string out_;
  std::string err_;
};
