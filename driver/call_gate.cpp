// The call gate: one driver function issued as a software interrupt with the register block.
#include "driver/driver_gate.h"
#include "platform/interrupts.h"

// Loads the inputs and segments, clears the carry, interrupts, and stores what comes back; the
// input fields are left as they were, ready for the next call.
void NetCallDriver(uint16_t interruptNumber, DriverRegisterBlock& registers) {
  RegisterBlock block{registers.inAx, registers.inBx, registers.inCx,
                      registers.inDx, registers.inSi, registers.inDi,
                      registers.es,   registers.ds,   0};
  IssueInterrupt(static_cast<uint8_t>(interruptNumber & 0xFF), block);
  registers.outAx = block.ax;
  registers.outBx = block.bx;
  registers.outCx = block.cx;
  registers.outDx = block.dx;
  registers.outSi = block.si;
  registers.outDi = block.di;
  registers.es = block.es;
  registers.ds = block.ds;
  registers.carry = block.carry != 0 ? 1 : 0;
}
