// The port's session across programs: held by one process from the sub-driver's session start
// until its session end or the process's end. It is a flock on the bench directory, so the
// kernel lets go of it however the holder ends, SIGKILL included, and it needs no file that
// could be missing, replaced by a link or read-only.
#pragma once

#include <cstdint>

namespace sim {

enum PortSessionResult : uint8_t { SESSION_TAKEN, SESSION_IN_USE, SESSION_FAILED };

// How long a start waits for another holder to let go before it answers that the port is in
// use; the tool then asks again, so a waiting tool shows one progress mark per wait.
inline constexpr int SESSION_WAIT_MS = 100;

// Takes the port's session for this process (at once when it already holds it). SESSION_FAILED
// when the bench directory cannot be opened (errno says why).
uint8_t TakePortSession(const char* dir);

// Lets go of the session; harmless when none is held.
void ReleasePortSession();

}  // namespace sim
