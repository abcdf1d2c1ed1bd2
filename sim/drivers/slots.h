// The drivers' places in the vector table: each slot 0x60-0x66 holds the main driver, the
// sub-driver, nothing, a foreign ID text or a block with any length byte, as the bench says.
#pragma once

#include "sim/bench/state.h"

namespace sim {

// The ID texts; they pass the tools' recognition of a main driver and a sub-driver.
extern const char MAIN_DRIVER_ID[];
extern const char SUB_DRIVER_ID[];

void InstallSlots(const BenchState& state);
void RemoveSlots();

}  // namespace sim
