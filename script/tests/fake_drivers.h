// A scripted pair of resident drivers for the step machinery's tests: a main driver that only
// answers discovery, and a sub-driver with one small logger behind it (memory, identity,
// scratchpad, page streams with CRC) whose answers and faults a test sets field by field. Every
// function issued is recorded with the bytes of its block.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/far_memory.h"

inline constexpr uint8_t FAKE_MAIN_VECTOR = 0x60;
inline constexpr uint8_t FAKE_SUB_VECTOR = 0x61;
inline constexpr int FAKE_MEMORY_SIZE = 0x1800;

// One function as the sub-driver saw it.
struct FakeCall {
  uint8_t function;  // AH's low nibble
  uint8_t al;
  uint16_t cx;
  std::vector<uint8_t> sent;  // a block's bytes as sent (block functions only)
};

struct FakeSubDriver {
  // The logger.
  uint8_t memory[FAKE_MEMORY_SIZE] = {};
  uint8_t identity[8] = {0x21, 0x6B, 0x3A, 0x05, 0x00, 0x00, 0x00, 0x9E};
  bool loggerPresent = true;
  uint8_t silentByte = 0xFF;  // what every slot reads while no logger answers

  // Answers of single functions.
  uint8_t setupAl = 1;       // 0x00
  bool setupShort = false;   // 0x00: DH = DL = 1 with the answer
  int setupCarryAl = -1;     // 0x00: carry set with this AL when >= 0
  uint8_t findDeviceAl = 1;  // 0x05
  uint8_t accessAl = 1;      // 0x06, every access
  int readPageCarryAl = -1;  // 0x0D03: carry set with this AL when >= 0
  uint8_t op0E03Cl = 1;      // 0x0E03
  uint8_t accessF0Al = 1;    // 0x06 AL 0xF0

  // Faults of the logger, counted down as they strike.
  int crcFaultPage = -1;              // this page streams with a wrong CRC...
  int crcFaultCount = 0;              // ...this many times
  int shortExchangeAt = -1;           // the block exchange with this index gives one byte less
  bool readBackFlipsHighBit = false;  // the read-back's ending offset comes with bit 7 set
  int readBackWrongByte = -1;         // this data byte of the read-back comes changed
  bool clearEnableNeeded = true;      // 0x3C clears only after control bit 6 was copied
  uint8_t copyConfirmation = 0x55;    // the tenth read slot after a copy

  std::vector<FakeCall> calls;

  // What the logger was last told.
  enum class Bus { IDLE, SELECTED, STREAMING };
  Bus bus = Bus::IDLE;
  uint16_t streamPage = 0;
  uint8_t scratchpad[32] = {};
  uint16_t scratchAddress = 0;
  uint8_t scratchEnd = 0;
  int exchanges = 0;

  // The calls of one function (and subfunction, when given).
  std::vector<FakeCall> CallsOf(uint8_t function, int al = -1) const;
};

// Installs both drivers on FAKE_MAIN_VECTOR and FAKE_SUB_VECTOR, discovers them into
// MainDriverVector and SubDriverVector and opens the session (SessionHandle = 1); removes them
// again at the end of the scope.
class FakeDrivers {
 public:
  FakeDrivers();
  ~FakeDrivers();
  FakeDrivers(const FakeDrivers&) = delete;
  FakeDrivers& operator=(const FakeDrivers&) = delete;

  FakeSubDriver sub;

 private:
  uint8_t mainIdBlock_[32] = {};
  uint8_t subIdBlock_[32] = {};
  FarPointer mainEntry_{};
  FarPointer subEntry_{};
  FarPointer identityAddress_{};
};

// The CRC16 of `bytes` as the logger sends it after a page: one's complement, low byte first.
void AppendPageCrc(std::vector<uint8_t>& bytes);
