// The software interrupt: the vector table (read through far memory at 0000:0000, four bytes a
// vector, offset word then segment word) and the dispatch of a register block to the handler
// installed on an interrupt number. Stands in for INT n under real-mode DOS.
#pragma once

#include <cstdint>

#include "platform/far_memory.h"

// The registers a software interrupt carries in and out, with the carry flag out.
struct RegisterBlock {
  uint16_t ax;
  uint16_t bx;
  uint16_t cx;
  uint16_t dx;
  uint16_t si;
  uint16_t di;
  uint16_t es;
  uint16_t ds;
  uint8_t carry;
};

inline uint8_t HighByte(uint16_t word) {
  return static_cast<uint8_t>(word >> 8);
}
inline uint8_t LowByte(uint16_t word) {
  return static_cast<uint8_t>(word & 0xFF);
}
inline uint16_t MakeWord(uint8_t high, uint8_t low) {
  return static_cast<uint16_t>((high << 8) | low);
}
inline void SetLowByte(uint16_t& word, uint8_t low) {
  word = static_cast<uint16_t>((word & 0xFF00) | low);
}
inline void SetHighByte(uint16_t& word, uint8_t high) {
  word = static_cast<uint16_t>((word & 0x00FF) | (high << 8));
}

// A resident program's entry: called with the registers as loaded, carry clear.
using InterruptHandler = void (*)(RegisterBlock& registers, void* context);

// The far address held in the vector of `number`.
FarPointer ReadVector(uint8_t number);

// Puts `entry` into the vector of `number` and makes `handler` (with `context`) the program that
// answers interrupts on it. `entry` is where the program's ID block lies (a lent block); a null
// handler leaves the vector pointing at `entry` with nobody answering.
void InstallHandler(uint8_t number, FarPointer entry, InterruptHandler handler, void* context);

// Empties the vector of `number` (0000:0000) and removes its handler.
void ClearVector(uint8_t number);

// Issues interrupt `number`: clears the carry flag, then calls the installed handler. With no
// handler installed the registers come back unchanged but for the carry flag, which is set, and
// AL = 1 (function unknown).
void IssueInterrupt(uint8_t number, RegisterBlock& registers);
