// The scratchpad write, its read-back check and the copy command with its authorization bytes.
#include "script/write_memory.h"

#include <cstring>

#include "driver/driver_gate.h"
#include "driver/sub_driver.h"
#include "script/process_records.h"

namespace {

constexpr uint8_t WRITE_SCRATCHPAD = 0x0F;
constexpr uint8_t READ_SCRATCHPAD = 0xAA;
constexpr uint8_t COPY_SCRATCHPAD = 0x55;
constexpr int WRITE_BLOCK_CAPACITY = 40;
constexpr uint16_t COPY_BLOCK_LENGTH = 14;
constexpr int MAX_WRITE_LENGTH = 32;

// The three authorization bytes: target address low and high, offset of the last byte written
// within the 32-byte scratchpad.
struct Authorization {
  uint8_t ta1;
  uint8_t ta2;
  uint8_t endingOffset;
};

Authorization AuthorizationFor(uint16_t length, uint16_t address) {
  return {static_cast<uint8_t>(address & 0xFF), static_cast<uint8_t>((address >> 8) & 0xFF),
          static_cast<uint8_t>((address + length - 1) & 0x1F)};
}

bool SendWrite(const uint8_t* source, uint16_t length, const Authorization& auth) {
  uint8_t block[WRITE_BLOCK_CAPACITY];
  block[0] = WRITE_SCRATCHPAD;
  block[1] = auth.ta1;
  block[2] = auth.ta2;
  std::memcpy(block + 3, source, length);
  const uint16_t blockLength = static_cast<uint16_t>(length + 3);
  return NetBlockContinue(SessionHandle, block, blockLength) == blockLength;
}

bool ReadBackMatches(const uint8_t* source, uint16_t length, const Authorization& auth) {
  uint8_t block[WRITE_BLOCK_CAPACITY];
  block[0] = READ_SCRATCHPAD;
  std::memset(block + 1, 0xFF, static_cast<std::size_t>(length) + 3);
  const uint16_t blockLength = static_cast<uint16_t>(length + 4);
  if (NetBlockContinue(SessionHandle, block, blockLength) != blockLength) return false;
  return block[1] == auth.ta1 && block[2] == auth.ta2 && block[3] == auth.endingOffset &&
         std::memcmp(block + 4, source, length) == 0;
}

}  // namespace

int16_t WriteMemory(const uint8_t* source, uint16_t length, uint16_t address) {
  if (WriteScratchpad(source, length, address) == 0) return 0;
  return CopyScratchpad(length, address);
}

int16_t WriteScratchpad(const uint8_t* source, uint16_t length, uint16_t address) {
  // The blocks hold one page's worth; callers never write more.
  if (length < 1 || length > MAX_WRITE_LENGTH) return 0;
  const Authorization auth = AuthorizationFor(length, address);
  if (NetAccess(SessionHandle, StateBuffer) <= 0) return 0;
  if (!SendWrite(source, length, auth)) return 0;
  if (NetAccess(SessionHandle, StateBuffer) != 1) return 0;
  if (!ReadBackMatches(source, length, auth)) return 0;
  return 1;
}

int16_t CopyScratchpad(uint16_t length, uint16_t address) {
  const Authorization auth = AuthorizationFor(length, address);
  if (NetAccess(SessionHandle, StateBuffer) != 1) return 0;
  uint8_t block[COPY_BLOCK_LENGTH];
  block[0] = COPY_SCRATCHPAD;
  block[1] = auth.ta1;
  block[2] = auth.ta2;
  block[3] = auth.endingOffset;
  std::memset(block + 4, 0xFF, COPY_BLOCK_LENGTH - 4);
  if (NetBlockContinue(SessionHandle, block, COPY_BLOCK_LENGTH) != COPY_BLOCK_LENGTH) return 0;
  // Once the copy is done the logger sends alternating ones and zeros; only the last slot counts.
  const uint8_t last = block[COPY_BLOCK_LENGTH - 1];
  return last == 0x55 || last == 0xAA ? 1 : 0;
}
