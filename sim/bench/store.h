// The bench on disk: a directory with one text file holding the whole state ("state", the
// memory as hex lines in it) and a lock file beside it that is never renamed. Every change is
// written to a temporary file of its own in the same directory ("state.tmp." and a unique
// name, created exclusively), synced, renamed over the state and the directory synced, under
// an exclusive flock on the lock file; readers take a shared one. A state or lock file that is
// not a regular file (a link, a FIFO, a directory) is refused, never followed or waited on.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sim/bench/state.h"

namespace sim {

inline constexpr size_t BENCH_PATH_MAX = 4096;
inline constexpr size_t BENCH_ERROR_MAX = 512;

// What identifies one written state file: a rename always gives a new inode.
struct BenchFileStamp {
  uint64_t device;
  uint64_t inode;
  int64_t modifiedNs;
  int64_t size;
};

enum BenchReadResult : uint8_t { BENCH_READ_OK, BENCH_READ_ABSENT, BENCH_READ_FAILED };

// The bench directory: `override` when given, else STRAND_BENCH, else
// ${XDG_STATE_HOME:-$HOME/.local/state}/strandsim. False (with `error`) when none can be named.
bool BenchDirectory(const char* override, char* dir, size_t size, char* error, size_t errorSize);

// Whether the directory holds a bench (something is there by the state file's name).
bool BenchExists(const char* dir);

// Takes the bench's lock, shared or exclusive; gives the descriptor to hand to BenchUnlock, or
// BENCH_LOCK_FAILED with `error`. Only the exclusive lock creates a missing lock file, so that
// reading never changes the directory; a reader without one reads unlocked (the state file is
// only ever replaced whole) and gets BENCH_NO_LOCK_FILE.
inline constexpr int BENCH_LOCK_FAILED = -1;
inline constexpr int BENCH_NO_LOCK_FILE = -2;
int BenchLock(const char* dir, bool exclusive, char* error, size_t errorSize);
void BenchUnlock(int lockFd);

// Reads the state file; `stamp` (optional) receives what identifies the file read.
uint8_t BenchRead(const char* dir, BenchState& state, BenchFileStamp* stamp, char* error,
                  size_t errorSize);

// Writes the state as a whole, or keeps the old state and gives false with `error`.
bool BenchWrite(const char* dir, const BenchState& state, BenchFileStamp* stamp, char* error,
                size_t errorSize);

// The stamp of the state file now; false when there is none.
bool BenchStampNow(const char* dir, BenchFileStamp& stamp);
bool SameStamp(const BenchFileStamp& a, const BenchFileStamp& b);

// Creates the directory and its missing parents.
bool BenchMakeDirectory(const char* dir, char* error, size_t errorSize);

// Removes the state, the lock file and any temporary file, then the directory when empty.
bool BenchRemove(const char* dir, char* error, size_t errorSize);

}  // namespace sim
