// The bench's hold across programs: one process at a time reaches the logger, from its first
// device search until it ends, so that no other program comes between the scripts of one run.
// It is a flock on the bench directory, so the kernel lets go of it however the holder ends,
// SIGKILL included, and it needs no file that could be missing, replaced by a link or read-only.
#pragma once

#include <cstdint>

namespace sim {

enum BenchHoldResult : uint8_t { HOLD_TAKEN, HOLD_BUSY, HOLD_FAILED };

// How long a device search waits for another holder to let go before it finds no logger; the
// tool then searches again, so a waiting tool shows one progress mark per wait.
inline constexpr int HOLD_WAIT_MS = 100;

// Takes the hold for this process (at once when it holds it already), waiting up to
// HOLD_WAIT_MS while another process has it. HOLD_FAILED when the bench directory cannot be
// opened (errno says why).
uint8_t TakeBenchHold(const char* dir);

// The process id of the holder of `dir`'s hold as the kernel's table of locks shows it; 0 when
// the table names none (the holder has just let go) or cannot be read.
long BenchHolder(const char* dir);

// Lets go of the hold; harmless when none is held.
void ReleaseBenchHold();

}  // namespace sim
