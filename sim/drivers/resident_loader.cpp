// Registers the simulated bench's loader with the tools' start-up when this object is linked in.
#include "platform/resident.h"
#include "sim/drivers/resident_bench.h"

namespace {

const bool registered = (RegisterResidentLoader(sim::SimLoadResident), true);

}  // namespace
