// A scripted resident driver for the driver tests: installed on a vector with a lent ID block,
// it records every register block it receives and answers with the replies the test gives.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/far_memory.h"
#include "platform/interrupts.h"

// What the driver puts into the registers: AX, BX, CX, DX, ES and the carry flag.
struct DriverReply {
  uint8_t carry;
  uint16_t ax, bx, cx, dx, es;
};

// One call as the driver saw it, with the size of the memory lent at ES:BX (0: none).
struct ReceivedCall {
  RegisterBlock registers;
  uint8_t* lent;
  uint32_t lentSize;
};

class FakeDriver {
 public:
  // Installs the driver on `vector` with `id` as its ID string; `lengthByte` defaults to the
  // string's length.
  FakeDriver(uint8_t vector, const std::string& id, int lengthByte = -1);
  ~FakeDriver();
  FakeDriver(const FakeDriver&) = delete;
  FakeDriver& operator=(const FakeDriver&) = delete;

  // The replies, one per call in order; the last one repeats. Without replies the registers
  // come back as they went in, carry clear.
  void Answer(std::vector<DriverReply> replies);
  // Function 0x07 then answers with the address of `identity`, which the driver lends itself,
  // during the first such call, for as long as it stays installed.
  void ServeIdentity() { servesIdentity_ = true; }

  std::vector<ReceivedCall> calls;
  uint8_t identity[8] = {};

 private:
  static void Handle(RegisterBlock& registers, void* context);

  uint8_t vector_;
  uint8_t block_[6 + 64] = {};
  FarPointer blockAddress_{0, 0};
  FarPointer identityAddress_{0, 0};
  bool servesIdentity_ = false;
  std::vector<DriverReply> replies_;
};
