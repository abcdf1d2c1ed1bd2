// What the desk's and the shared archive's benchmarks share: ending the run with a reason,
// strandsim run on a bench, and a `vandesk watch` running in the background with its lines read
// as they come.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

// Seconds on the steady clock since `start`.
double Since(std::chrono::steady_clock::time_point start);

// Ends the benchmark: "PROGRAM: `why`" on standard error, exit status 1.
[[noreturn]] void Fail(const std::string& why);

// strandsim (at `strandsim`) run on `bench` with `args`; its output without the final newlines.
// Fails the benchmark when strandsim does.
std::string Sim(const std::string& strandsim, const std::string& bench,
                const std::vector<std::string>& args);

// `vandesk watch ARCHIVE` (vandesk at `vandesk`) on `bench`, running in the background until the
// object ends; `name` ("the desk", "a desk") names it when the benchmark fails.
class Desk {
 public:
  Desk(const std::string& vandesk, const std::string& bench, const std::string& archive,
       const std::string& name);
  ~Desk();
  Desk(const Desk&) = delete;
  Desk& operator=(const Desk&) = delete;

  // Waits for the desk's next line (up to two minutes).
  std::string NextLine();

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
  std::string name_;
  std::string buffer_;
};
