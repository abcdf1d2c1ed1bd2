// The simulated main driver: plausible answers to its functions, which the tools never call.
#include "platform/far_memory.h"
#include "sim/drivers/driver_call.h"

namespace sim {

namespace {

// The 20-word record that functions 0x01 and 0x02 hand back; lent on first use.
uint16_t mainRecord[20];
FarPointer mainRecordAddress;

void Answer(RegisterBlock& registers, uint8_t al) {
  registers.carry = 0;
  SetLowByte(registers.ax, al);
}

void FunctionE(RegisterBlock& registers) {
  switch (LowByte(registers.ax)) {
    case 0x01:  // session functions: always granted
    case 0x02:
    case 0x04:
    case 0x05:
      Answer(registers, 1);
      break;
    case 0x03:
      registers.cx = 0;
      Answer(registers, 1);
      break;
    default:
      registers.carry = 1;
      SetLowByte(registers.ax, 1);
  }
}

}  // namespace

void MainDriverHandler(RegisterBlock& registers, void* context) {
  (void)context;
  switch ((registers.ax >> 8) & 0x0F) {
    case 0x01:  // driver records: the address of a zeroed 20-word record
    case 0x02:
      if (mainRecordAddress.segment == 0 && mainRecordAddress.offset == 0) {
        mainRecordAddress = LendFarMemory(mainRecord, sizeof mainRecord);
      }
      registers.es = mainRecordAddress.segment;
      registers.bx = mainRecordAddress.offset;
      Answer(registers, 1);
      break;
    case 0x04:  // a count of 0 items
      registers.cx = 0;
      Answer(registers, 1);
      break;
    case 0x06:  // transfers: every word asked for is taken
    case 0x07:
    case 0x03:
    case 0x05:
    case 0x08:
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
      Answer(registers, 1);
      break;
    case 0x0E:
      FunctionE(registers);
      break;
    default:
      registers.carry = 1;
      SetLowByte(registers.ax, 1);
  }
}

}  // namespace sim
