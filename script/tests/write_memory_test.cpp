// WriteScratchpad, CopyScratchpad and WriteMemory against the scripted sub-driver: the blocks
// sent, the whole-byte read-back compare, no copy after a mismatch, the copy confirmation.
#include "script/write_memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "script/tests/fake_drivers.h"

namespace {

// Drives the scratchpad write, the read-back and the copy through a fake sub-driver, then judges
// them by the return value, the recorded blocks and the fake's memory. A full write makes three
// block exchanges in a fixed order: write, read-back, copy. A test therefore tells how far a call
// got from the number of blocks. The fake keeps its call log and settings across loop passes, so
// cases reset what they depend on.
class WriteMemoryTest : public ::testing::Test {
 protected:
  std::vector<FakeCall> Blocks() const { return drivers.sub.CallsOf(0x0E, 0x04); }

  FakeDrivers drivers;
  const uint8_t bytes[13] = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70,
                             0x80, 0x90, 0xA0, 0xB0, 0xC0, 0xD0};
};

TEST_F(WriteMemoryTest, WritesReadsBackAndCopiesWithTheAuthorizationBytes) {
  struct Case {
    uint16_t length, address;
    uint8_t endingOffset;
  };
  // The ending offset is the last address written, modulo 32: 13 bytes at 0x200 end at 0x20C,
  // giving 0x0C, and 7 bytes at 0x20E end at 0x214, giving 0x14.
  for (const Case c :
       {Case{13, 0x200, 0x0C}, Case{7, 0x20E, 0x14}, Case{1, 0x20D, 0x0D}, Case{1, 0x20E, 0x0E}}) {
    drivers.sub.calls.clear();
    ASSERT_EQ(WriteMemory(bytes, c.length, c.address), 1) << c.address;
    const std::vector<FakeCall> blocks = Blocks();
    ASSERT_EQ(blocks.size(), 3u);
    std::vector<uint8_t> write(3u + c.length);
    write[0] = 0x0F;
    write[1] = static_cast<uint8_t>(c.address & 0xFF);
    write[2] = static_cast<uint8_t>(c.address >> 8);
    std::copy(bytes, bytes + c.length, write.begin() + 3);
    EXPECT_EQ(blocks[0].sent, write);
    // One command byte, then 0xFF in each slot the logger fills: two address bytes, the ending
    // offset and the data, hence length + 4.
    std::vector<uint8_t> readBack(c.length + 4u, 0xFF);
    readBack[0] = 0xAA;
    EXPECT_EQ(blocks[1].sent, readBack);
    std::vector<uint8_t> copy = {0x55, write[1], write[2], c.endingOffset};
    copy.insert(copy.end(), 10, 0xFF);
    EXPECT_EQ(blocks[2].sent, copy) << c.address;
    EXPECT_EQ(drivers.sub.CallsOf(0x06).size(), 3u);  // one access before each block
    EXPECT_TRUE(std::equal(bytes, bytes + c.length, drivers.sub.memory + c.address));
  }
}

TEST_F(WriteMemoryTest, AMismatchedReadBackSendsNoCopy) {
  struct Case {
    bool flipEndingOffsetBit7;
    int wrongByte;
  };
  // The expected ending offset is 0x0C, so a flipped bit 7 gives 0x8C, which a compare of the low
  // five bits alone would accept. Bytes 0 and 12 are the two ends of the data.
  for (const Case c : {Case{true, -1}, Case{false, 0}, Case{false, 12}}) {
    drivers.sub.calls.clear();
    drivers.sub.readBackFlipsHighBit = c.flipEndingOffsetBit7;
    drivers.sub.readBackWrongByte = c.wrongByte;
    EXPECT_EQ(WriteMemory(bytes, 13, 0x200), 0);
    EXPECT_EQ(Blocks().size(), 2u);  // write and read-back, no copy
    EXPECT_EQ(drivers.sub.memory[0x200], 0x00);
  }
}

TEST_F(WriteMemoryTest, ThePositiveFirstAccessAndTheExactOnesAfter) {
  drivers.sub.accessAl = 2;
  EXPECT_EQ(WriteScratchpad(bytes, 1, 0x20D), 0);
  EXPECT_EQ(Blocks().size(), 1u);  // a first access of 2 passes, the second fails
  // The copy has just one access and it must return exactly 1, so no block is added.
  EXPECT_EQ(CopyScratchpad(1, 0x20D), 0);
  EXPECT_EQ(Blocks().size(), 1u);

  drivers.sub.accessAl = 0;
  drivers.sub.calls.clear();
  EXPECT_EQ(WriteScratchpad(bytes, 1, 0x20D), 0);
  EXPECT_TRUE(Blocks().empty());
}

TEST_F(WriteMemoryTest, OnlyAlternatingBitsInTheLastSlotConfirmTheCopy) {
  struct Case {
    uint8_t lastSlot;
    int16_t result;
  };
  for (const Case c : {Case{0x55, 1}, Case{0xAA, 1}, Case{0xFF, 0}, Case{0x00, 0}}) {
    drivers.sub.copyConfirmation = c.lastSlot;
    ASSERT_EQ(WriteScratchpad(bytes, 7, 0x20E), 1);
    EXPECT_EQ(CopyScratchpad(7, 0x20E), c.result) << int{c.lastSlot};
  }
}

TEST_F(WriteMemoryTest, AShortExchangeFailsTheWrite) {
  for (int at = 0; at < 3; ++at) {
    // Restarts the count so that 0, 1 and 2 mean this pass's write, read-back and copy.
    drivers.sub.exchanges = 0;
    drivers.sub.shortExchangeAt = at;
    EXPECT_EQ(WriteMemory(bytes, 13, 0x200), 0) << at;
  }
}

}  // namespace
