// The process's bench while its drivers are resident. Every sub-driver call first takes in a
// newer state file and brings the logger to the present; a call that changes what the bench
// keeps (memory, scratchpad, fault countdowns) is then run again under the exclusive lock on
// the freshly read state and saved, so that no other process's update is lost. Bus figures
// stay in the process until it ends. The first device search takes the bench's hold, which
// keeps other programs from the logger until this one ends. A bench that can no longer be read or
// keep a change is an adapter that has gone away: the program ends there, with one line on standard
// error, exit code 1, and the state file as the last whole change left it.
#include "sim/drivers/resident_bench.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/far_memory.h"
#include "sim/bench/pc_clock.h"
#include "sim/bench/store.h"
#include "sim/drivers/bench_hold.h"
#include "sim/drivers/driver_call.h"
#include "sim/drivers/slots.h"

namespace sim {

namespace {

struct BenchSession {
  bool open;
  bool failed;  // the bench failed the program, which is ending: nothing more is written
  char dir[BENCH_PATH_MAX];
  BenchState state;
  BenchState before;  // the state as it was before the call now running
  BenchFileStamp stamp;
  DriverLink link;
  FarPointer idBufferAddress;
  BusStats processStats;
  bool busySaid;  // the line that another program holds the bench has gone out
  int busyTries;  // searches that found the bench held and its holder not yet shown
};

BenchSession session;

// The tool's work is done when its figures are added into the bench: losing them is said, and
// the tool's result stands.
void WarnFiguresLost(const char* error) {
  std::fprintf(stderr, "strandsim: bench %s: the bus figures were not kept: %s\n", session.dir,
               error);
}

// Ends the program: the bench cannot give or keep what a driver call needs. The exit handlers
// run (the console puts the terminal back); the bench is not written again.
[[noreturn]] void Fail(const char* cause) {
  session.failed = true;
  std::fprintf(stderr, "strandsim: bench %s failed: %s\n", session.dir, cause);
  std::exit(1);
}

// Fails the program for a state file that could not be read, with the reader's reason.
[[noreturn]] void FailRead(uint8_t read, const char* error) {
  if (read == BENCH_READ_ABSENT) Fail("its state file is gone");
  char cause[BENCH_ERROR_MAX + 32];
  std::snprintf(cause, sizeof cause, "cannot be read: %s", error);
  Fail(cause);
}

// Takes in the state file when another process has replaced it since it was read.
void Refresh() {
  BenchFileStamp now{};
  if (!BenchStampNow(session.dir, now)) Fail("its state file is gone");
  if (SameStamp(now, session.stamp)) return;
  char error[BENCH_ERROR_MAX] = "";
  const int lock = BenchLock(session.dir, false, error, sizeof error);
  if (lock == BENCH_LOCK_FAILED) Fail(error);
  const uint8_t read = BenchRead(session.dir, session.before, &session.stamp, error, sizeof error);
  BenchUnlock(lock);
  if (read != BENCH_READ_OK) FailRead(read, error);
  session.state = session.before;
}

// The caller's block as it was before the call: a call that is run again must send the same
// bytes, not those the first run put in their place.
uint8_t blockBefore[65536];

uint8_t* SaveBlock(const RegisterBlock& registers) {
  uint8_t* block = registers.cx
                       ? ResolveFarMemory(FarPointer{registers.es, registers.bx}, registers.cx)
                       : nullptr;
  if (block) std::memcpy(blockBefore, block, registers.cx);
  return block;
}

void RestoreBlock(const RegisterBlock& registers, uint8_t* block) {
  if (block) std::memcpy(block, blockBefore, registers.cx);
}

void RunFunction(RegisterBlock& registers, DriverCall& call) {
  call.stats = BusStats{};
  call.changed = 0;
  SubDriverFunction(call, registers);
}

// Runs the call again under the exclusive lock on the state as the file holds it, and saves.
void RunLocked(RegisterBlock& registers, const RegisterBlock& input, const DriverLink& link,
               uint8_t* block, DriverCall& call) {
  char error[BENCH_ERROR_MAX] = "";
  const int lock = BenchLock(session.dir, true, error, sizeof error);
  if (lock == BENCH_LOCK_FAILED) Fail(error);
  const uint8_t read = BenchRead(session.dir, session.state, &session.stamp, error, sizeof error);
  if (read != BENCH_READ_OK) FailRead(read, error);
  BenchBringForward(session.state, PcNow());
  registers = input;
  session.link = link;
  RestoreBlock(input, block);
  RunFunction(registers, call);
  if (!BenchWrite(session.dir, session.state, &session.stamp, error, sizeof error)) Fail(error);
  BenchUnlock(lock);
}

// Says once, on standard error, why this process's device searches find no logger: another
// program holds the bench. The holder is named as soon as the kernel's table of locks shows it;
// should it never show it, the line goes out without it after about a second.
void SayBenchBusy() {
  constexpr int TRIES_BEFORE_UNNAMED = 1000 / HOLD_WAIT_MS;
  if (session.busySaid) return;
  const long holder = BenchHolder(session.dir);
  if (holder <= 0 && ++session.busyTries < TRIES_BEFORE_UNNAMED) return;
  session.busySaid = true;
  if (holder > 0) {
    std::fprintf(stderr, "strandsim: bench %s in use by another program (pid %ld), waiting\n",
                 session.dir, holder);
  } else {
    std::fprintf(stderr, "strandsim: bench %s in use by another program (pid unknown), waiting\n",
                 session.dir);
  }
}

// A device search (function 0x05) needs the bench's hold, which the process then keeps until
// it ends: the scripts of one run are never split by another program. While another program
// holds it the search waits about HOLD_WAIT_MS and finds no logger, as for one that is not on
// the bus, and the tool searches again.
bool SearchFindsNoLogger(RegisterBlock& registers) {
  if (((registers.ax >> 8) & 0x0F) != 0x05) return false;
  const uint8_t held = TakeBenchHold(session.dir);
  if (held == HOLD_TAKEN) return false;
  if (held == HOLD_FAILED) {
    char cause[BENCH_ERROR_MAX];
    std::snprintf(cause, sizeof cause, "cannot open its directory: %s", std::strerror(errno));
    Fail(cause);
  }
  SayBenchBusy();
  registers.carry = 0;
  SetLowByte(registers.ax, 0);
  return true;
}

void WaitWireTime(uint64_t microseconds) {
  struct timespec wait {};
  wait.tv_sec = static_cast<time_t>(microseconds / 1000000);
  wait.tv_nsec = static_cast<long>((microseconds % 1000000) * 1000);
  while (nanosleep(&wait, &wait) != 0) {
  }
}

void CloseAtExit() {
  SimCloseBench();
}

}  // namespace

FarPointer SubDriverIdBuffer() {
  return session.idBufferAddress;
}

void SubDriverHandler(RegisterBlock& registers, void* context) {
  (void)context;
  if (!session.open) {
    registers.carry = 1;
    SetLowByte(registers.ax, 1);
    return;
  }
  if (SearchFindsNoLogger(registers)) return;
  Refresh();
  BenchBringForward(session.state, PcNow());
  session.before = session.state;
  const RegisterBlock input = registers;
  const DriverLink link = session.link;
  uint8_t* block = SaveBlock(registers);
  DriverCall call{session.state, session.link, {}, 0};
  RunFunction(registers, call);
  if (call.changed) RunLocked(registers, input, link, block, call);
  AddBusStats(session.processStats, call.stats);
  if (session.state.timing == TIMING_REALTIME) WaitWireTime(call.stats.value[STAT_WIRE_US]);
}

bool SimOpenBench(const char* dir, char* error, size_t errorSize) {
  if (error && errorSize) error[0] = '\0';
  SimCloseBench();
  std::snprintf(session.dir, sizeof session.dir, "%s", dir);
  if (!BenchExists(dir)) return false;
  const int lock = BenchLock(dir, false, error, errorSize);
  if (lock == BENCH_LOCK_FAILED) return false;
  const uint8_t read = BenchRead(dir, session.state, &session.stamp, error, errorSize);
  BenchUnlock(lock);
  if (read != BENCH_READ_OK) return false;
  session.link = DriverLink{};
  session.processStats = BusStats{};
  session.failed = false;
  session.busySaid = false;
  session.busyTries = 0;
  session.idBufferAddress = LendFarMemory(session.link.idBuffer, sizeof session.link.idBuffer);
  InstallSlots(session.state);
  session.open = true;
  return true;
}

void SimCloseBench() {
  if (!session.open) return;
  session.open = false;
  ReleaseBenchHold();
  RemoveSlots();
  ReturnFarMemory(session.idBufferAddress);
  session.idBufferAddress = FarPointer{0, 0};
  bool any = false;
  for (uint64_t value : session.processStats.value)
    any = any || value != 0;
  if (!any || session.failed || !BenchExists(session.dir)) return;
  char error[BENCH_ERROR_MAX] = "";
  const int lock = BenchLock(session.dir, true, error, sizeof error);
  if (lock == BENCH_LOCK_FAILED) {
    WarnFiguresLost(error);
    return;
  }
  if (BenchRead(session.dir, session.state, nullptr, error, sizeof error) == BENCH_READ_OK) {
    BenchBringForward(session.state, PcNow());
    AddBusStats(session.state.stats, session.processStats);
    if (!BenchWrite(session.dir, session.state, nullptr, error, sizeof error)) {
      WarnFiguresLost(error);
    }
  }
  BenchUnlock(lock);
}

void SimLoadResident() {
  static bool registered = false;
  char dir[BENCH_PATH_MAX];
  char error[BENCH_ERROR_MAX] = "";
  if (!BenchDirectory(nullptr, dir, sizeof dir, error, sizeof error)) {
    std::fprintf(stderr, "strandsim: %s\n", error);
    return;
  }
  if (!SimOpenBench(dir, error, sizeof error)) {
    if (error[0] != '\0') {
      std::fprintf(stderr, "strandsim: bench %s cannot be read: %s\n", dir, error);
    } else {
      std::fprintf(stderr, "strandsim: no bench in %s (strandsim load --demo makes one)\n", dir);
    }
    return;
  }
  if (!registered) {
    registered = true;
    std::atexit(CloseAtExit);
  }
}

const BusStats& SimProcessStats() {
  return session.processStats;
}

}  // namespace sim
