// The table of lent blocks in the 1 MiB real-mode space: lending under paragraph-aligned
// segments, returning, and resolving a far address range back to the host bytes it names.
#include "platform/far_memory.h"

#include "platform/vector_table.h"

namespace {

// A block of host memory visible at a linear address of the real-mode space.
struct LentBlock {
  uint8_t* base;
  uint32_t linear;
  uint32_t size;
};

constexpr uint32_t REAL_MODE_SPACE = 0x100000;
constexpr uint32_t LARGEST_LOAN = 65520;
// Lending starts above the vector table and the BIOS data area, as DOS's own memory would.
constexpr uint32_t FIRST_LENT_LINEAR = 0x00600;
constexpr int MAX_BLOCKS = 256;

uint8_t vectorTable[VECTOR_TABLE_SIZE];

// Slot 0 is the vector table for the life of the process; a slot with a null base is free.
// Constant-initialised, so loans made from static initialisation find the table ready.
LentBlock blocks[MAX_BLOCKS] = {{vectorTable, 0, VECTOR_TABLE_SIZE}};

uint32_t Paragraphs(uint32_t size) {
  return size == 0 ? 1 : (size + 15) / 16;
}

// The block whose paragraphs overlap [linear, linear + length), or nullptr.
const LentBlock* Overlapping(uint32_t linear, uint32_t length) {
  for (const LentBlock& block : blocks) {
    if (block.base == nullptr) continue;
    uint32_t end = block.linear + Paragraphs(block.size) * 16;
    if (linear < end && block.linear < linear + length) return &block;
  }
  return nullptr;
}

// The lowest free paragraph-aligned place for `length` bytes, or 0 when the space is full.
uint32_t FindFreeLinear(uint32_t length) {
  uint32_t candidate = FIRST_LENT_LINEAR;
  while (candidate + length <= REAL_MODE_SPACE) {
    const LentBlock* block = Overlapping(candidate, length);
    if (block == nullptr) return candidate;
    candidate = block->linear + Paragraphs(block->size) * 16;
  }
  return 0;
}

}  // namespace

uint8_t* VectorTableBytes() {
  return vectorTable;
}

FarPointer LendFarMemory(void* base, uint32_t size) {
  if (base == nullptr || size > LARGEST_LOAN) return FarPointer{0, 0};
  for (LentBlock& block : blocks) {
    if (block.base != nullptr) continue;
    uint32_t linear = FindFreeLinear(Paragraphs(size) * 16);
    if (linear == 0) return FarPointer{0, 0};
    block = LentBlock{static_cast<uint8_t*>(base), linear, size};
    return FarPointer{static_cast<uint16_t>(linear / 16), 0};
  }
  return FarPointer{0, 0};
}

void ReturnFarMemory(FarPointer address) {
  uint32_t linear = LinearAddress(address);
  if (linear == 0) return;  // the vector table is never returned
  for (LentBlock& block : blocks) {
    if (block.base != nullptr && block.linear == linear) {
      block = LentBlock{nullptr, 0, 0};
      return;
    }
  }
}

uint8_t* ResolveFarMemory(FarPointer address, uint32_t length) {
  uint32_t linear = LinearAddress(address);
  if (linear == 0) return nullptr;
  for (const LentBlock& block : blocks) {
    if (block.base == nullptr || linear < block.linear) continue;
    uint32_t offset = linear - block.linear;
    if (offset <= block.size && length <= block.size - offset) return block.base + offset;
  }
  return nullptr;
}
