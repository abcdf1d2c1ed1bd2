// The vector table's entries and the handler answering each interrupt number: the stand-in
// for INT n. A vector only says where a resident program's ID block lies; the handler is the
// code behind it.
#include "platform/interrupts.h"

#include "platform/vector_table.h"

namespace {

struct InstalledHandler {
  InterruptHandler handler;
  void* context;
};

InstalledHandler handlers[256];

void WriteVector(uint8_t number, FarPointer entry) {
  uint8_t* vector = VectorTableBytes() + 4u * number;
  vector[0] = LowByte(entry.offset);
  vector[1] = HighByte(entry.offset);
  vector[2] = LowByte(entry.segment);
  vector[3] = HighByte(entry.segment);
}

}  // namespace

FarPointer ReadVector(uint8_t number) {
  const uint8_t* vector = VectorTableBytes() + 4u * number;
  return FarPointer{MakeWord(vector[3], vector[2]), MakeWord(vector[1], vector[0])};
}

void InstallHandler(uint8_t number, FarPointer entry, InterruptHandler handler, void* context) {
  WriteVector(number, entry);
  handlers[number] = InstalledHandler{handler, context};
}

void ClearVector(uint8_t number) {
  WriteVector(number, FarPointer{0, 0});
  handlers[number] = InstalledHandler{nullptr, nullptr};
}

void IssueInterrupt(uint8_t number, RegisterBlock& registers) {
  registers.carry = 0;
  InstalledHandler installed = handlers[number];
  if (installed.handler == nullptr) {
    registers.carry = 1;
    SetLowByte(registers.ax, 1);
    return;
  }
  installed.handler(registers, installed.context);
}
