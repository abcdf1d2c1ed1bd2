// Real-mode memory as drivers and their callers see it: far addresses (segment:offset) that name
// host memory lent for the purpose. A host pointer never travels in a 16-bit register; a far
// address that lies outside every lent block resolves to nothing and is never dereferenced.
// The interrupt vector table is the block at 0000:0000 (see interrupts.h).
#pragma once

#include <cstdint>

struct FarPointer {
  uint16_t segment;
  uint16_t offset;
};

// The linear address that a segment:offset pair names in the 1 MiB real-mode space.
inline uint32_t LinearAddress(FarPointer address) {
  return static_cast<uint32_t>(address.segment) * 16u + address.offset;
}

// Lends `size` bytes of host memory (at most 65520) under a fresh far address until
// ReturnFarMemory. Returns 0000:0000 when the real-mode space is exhausted.
FarPointer LendFarMemory(void* base, uint32_t size);

// Ends the loan made under `address`; an address that was never lent is ignored.
void ReturnFarMemory(FarPointer address);

// The host bytes from `address` for `length` bytes, when they lie wholly inside one lent block;
// nullptr otherwise (including a null address).
uint8_t* ResolveFarMemory(FarPointer address, uint32_t length);

// A loan for the length of a scope: the caller's buffer handed to a driver for one call.
class FarLoan {
 public:
  FarLoan(void* base, uint32_t size) : address_(LendFarMemory(base, size)) {}
  ~FarLoan() { ReturnFarMemory(address_); }
  FarLoan(const FarLoan&) = delete;
  FarLoan& operator=(const FarLoan&) = delete;
  FarPointer address() const { return address_; }

 private:
  FarPointer address_;
};
