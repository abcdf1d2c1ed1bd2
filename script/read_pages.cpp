// Page reading with CRC16 through the sub-driver's block exchanges.
#include "script/read_pages.h"

#include <cstring>

#include "driver/driver_gate.h"
#include "driver/sub_driver.h"
#include "mission/device_id.h"
#include "mission/mission_status.h"
#include "script/crc16.h"
#include "script/process_records.h"

namespace {

constexpr uint8_t SELECT_BY_ID = 0x55;
constexpr uint8_t READ_MEMORY_WITH_CRC = 0xA5;
constexpr int PAGE_SLOTS = PAGE_SIZE + 2;                 // the page's data and its two CRC bytes
constexpr int COMMAND_LENGTH = 1 + DEVICE_ID_LENGTH + 3;  // select, identity, command, address
constexpr int BLOCK_CAPACITY = 60;

// Reads the sub-driver's current identity and readies the bus; no result here can fail the
// read, a logger that does not answer shows in the exchange or the check.
void PrepareStream() {
  CurrentDeviceId[0] = 0;
  NetCurrentId(SessionHandle, StateBuffer, CurrentDeviceId);
  const bool prepared =
      NetSubOp0E03(SessionHandle, 1, 0) == 1 && NetAccessF0(SessionHandle, StateBuffer) == 1;
  if (!prepared) NetAccess69(SessionHandle, StateBuffer);
}

// The select by identity and the read command for `page`, with the command and address bytes
// folded into the CRC; returns the bytes put in `block`.
uint16_t PutReadCommand(uint8_t* block, int16_t page) {
  uint16_t length = 0;
  block[length++] = SELECT_BY_ID;
  for (int i = 0; i < DEVICE_ID_LENGTH; ++i) {
    block[length++] = static_cast<uint8_t>(CurrentDeviceId[i] & 0xFF);
  }
  const uint8_t addressLow = static_cast<uint8_t>((page << 5) & 0xFF);
  const uint8_t addressHigh = static_cast<uint8_t>(page >> 3);
  block[length++] = READ_MEMORY_WITH_CRC;
  block[length++] = addressLow;
  block[length++] = addressHigh;
  Crc16Update(READ_MEMORY_WITH_CRC);
  Crc16Update(addressLow);
  Crc16Update(addressHigh);
  return length;
}

// Whether the page's 32 data bytes and the two CRC bytes after them fold to the residue.
bool PageProved(const uint8_t* slots) {
  for (int i = 0; i < PAGE_SLOTS; ++i)
    Crc16Update(slots[i]);
  return CrcAccumulator == CRC16_RESIDUE;
}

}  // namespace

int16_t ReadPages(int16_t firstPage, int16_t pageCount, int16_t& pageCursor, uint8_t* target) {
  PrepareStream();
  bool firstBlock = true;
  do {
    uint8_t block[BLOCK_CAPACITY];
    CrcAccumulator = 0;
    const uint16_t commandLength = firstBlock ? PutReadCommand(block, pageCursor) : 0;
    static_assert(COMMAND_LENGTH + PAGE_SLOTS <= BLOCK_CAPACITY);
    std::memset(block + commandLength, 0xFF, PAGE_SLOTS);
    const uint16_t length = static_cast<uint16_t>(commandLength + PAGE_SLOTS);
    const int16_t exchanged = firstBlock ? NetBlockStart(SessionHandle, block, length)
                                         : NetBlockContinue(SessionHandle, block, length);
    if (exchanged != length) return 0;
    const uint8_t* slots = block + commandLength;
    if (!PageProved(slots)) return 0;
    std::memcpy(target + (pageCursor - firstPage) * PAGE_SIZE, slots, PAGE_SIZE);
    ++pageCursor;
    firstBlock = false;
  } while (pageCursor - firstPage < pageCount);
  return 1;
}
