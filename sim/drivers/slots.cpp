// Installing the bench's slots: an ID block lent as far memory for each (bytes 0-4 a tag,
// byte 5 the length, the text from byte 6), with the driver's handler or none.
#include "sim/drivers/slots.h"

#include <cstring>

#include "platform/interrupts.h"
#include "sim/drivers/driver_call.h"

namespace sim {

// Fills an ID block for each slot that has one, lends it as far memory and puts its address in the
// vector table, with a handler only for the two drivers. The lent addresses are kept for
// RemoveSlots, which must run before another install overwrites them.
const char MAIN_DRIVER_ID[] = "ZARNF bench main driver 3.20";
const char SUB_DRIVER_ID[] = "VYRF01 bench serial driver 3.20";

namespace {

// Six header bytes plus the longest text a length byte can state: length 255 ends at byte 260, the
// block's last.
constexpr uint32_t BLOCK_SIZE = 6 + 255;

uint8_t idBlocks[SLOT_COUNT][BLOCK_SIZE];
FarPointer idBlockAddresses[SLOT_COUNT];

FarPointer LendBlock(uint8_t index, const char* text, uint8_t length) {
  uint8_t* block = idBlocks[index];
  // The filler wipes the text of an earlier install and gives a SLOT_LENGTH block, which has no
  // text, dashes to read.
  std::memset(block, '-', BLOCK_SIZE);
  std::memcpy(block, "BENCH", 5);
  block[5] = length;
  if (text) std::memcpy(block + 6, text, std::strlen(text));
  idBlockAddresses[index] = LendFarMemory(block, BLOCK_SIZE);
  return idBlockAddresses[index];
}

uint8_t TextLength(const char* text) {
  return static_cast<uint8_t>(std::strlen(text));
}

}  // namespace

void InstallSlots(const BenchState& state) {
  for (uint8_t i = 0; i < SLOT_COUNT; ++i) {
    const uint8_t number = static_cast<uint8_t>(FIRST_SLOT + i);
    const SlotSetting& slot = state.slots[i];
    switch (slot.kind) {
      case SLOT_MAIN:
        InstallHandler(number, LendBlock(i, MAIN_DRIVER_ID, TextLength(MAIN_DRIVER_ID)),
                       MainDriverHandler, nullptr);
        break;
      case SLOT_SUB:
        InstallHandler(number, LendBlock(i, SUB_DRIVER_ID, TextLength(SUB_DRIVER_ID)),
                       SubDriverHandler, nullptr);
        break;
      case SLOT_ID:
        InstallHandler(number, LendBlock(i, slot.text, TextLength(slot.text)), nullptr, nullptr);
        break;
      case SLOT_LENGTH:
        InstallHandler(number, LendBlock(i, nullptr, slot.length), nullptr, nullptr);
        break;
      default:
        ClearVector(number);
    }
  }
}

void RemoveSlots() {
  for (uint8_t i = 0; i < SLOT_COUNT; ++i) {
    // 0:0 marks a slot with nothing lent, so a second call does nothing.
    if (idBlockAddresses[i].segment == 0 && idBlockAddresses[i].offset == 0) continue;
    ClearVector(static_cast<uint8_t>(FIRST_SLOT + i));
    ReturnFarMemory(idBlockAddresses[i]);
    idBlockAddresses[i] = FarPointer{0, 0};
  }
}

}  // namespace sim
