// What one simulated driver call works on: the bench record, the sub-driver's own state in this
// process (its exchange with the logger, the family asked for, its identity buffer), and the
// figures and changes that the call makes.
#pragma once

#include <cstdint>

#include "platform/interrupts.h"
#include "sim/bench/state.h"
#include "sim/logger/logger.h"

namespace sim {

struct DriverLink {
  LoggerLink logger;
  uint8_t family;  // the family code of the last family search
  uint8_t familySet;
  uint8_t idBuffer[8];  // the identity buffer, lent to callers as far memory
};

struct DriverCall {
  BenchState& state;
  DriverLink& link;
  BusStats stats;
  uint8_t changed;  // the call changed state that must be kept (fault countdowns, logger memory)
};

// The wire to the logger in the reader: a reset with presence detection, and one byte touched,
// each counted and timed.
bool WireReset(DriverCall& call);
uint8_t WireTouch(DriverCall& call, uint8_t sent);
// A device search's time on the wire (the search's command and 64 triplets of bit slots), and
// a byte of the search, whose time that already holds.
void WireSearch(DriverCall& call);
uint8_t WireSearchByte(DriverCall& call, uint8_t sent);

// The sub-driver's functions at register level, on a call already set up by the session.
void SubDriverFunction(DriverCall& call, RegisterBlock& registers);

// The main driver's functions; they need no bench.
void MainDriverHandler(RegisterBlock& registers, void* context);

// The sub-driver's entry: runs SubDriverFunction as one transaction on the process's bench.
void SubDriverHandler(RegisterBlock& registers, void* context);

// The sub-driver's identity buffer as callers reach it.
FarPointer SubDriverIdBuffer();

}  // namespace sim
