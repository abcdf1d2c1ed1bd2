// The logger's bus face on an in-memory logger: the read stream proved by CRC16, the
// scratchpad write, read-back and copy with their authorization, clear memory, the faults that
// strike on the bus, and an exchange that ends for good when its logger leaves the bus.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "sim/logger/crc16.h"
#include "sim/logger/logger.h"
#include "sim/logger/tests/test_identity.h"

namespace sim {
namespace {

// Plays the bus master against a logger in memory and checks both the bytes that come back and the
// memory behind them. Exchanges open with Select, which resets the link and addresses the logger
// by its identity; Exchange then sends bytes and returns what the wire carried, with 0xFF serving
// as a read slot. SetUp replaces the whole memory with a byte pattern, registers included, so
// tests work from pattern values unless they set their own.
class LoggerBus : public ::testing::Test {
 protected:
  void SetUp() override {
    LoggerInit(logger, TEST_IDENTITY, 0);
    // Neighbouring bytes differ by 7, so data read from a shifted address does not match. The
    // pattern leaves the status byte at 0x8F, with the mission and cleared bits both off.
    for (uint32_t i = 0; i < LOGGER_MEMORY_SIZE; ++i)
      logger.memory[i] = static_cast<uint8_t>(i * 7 + 3);
  }

  bool Select() {
    if (!LoggerReset(logger, link)) return false;
    LoggerTouch(logger, link, 0x55);
    for (uint8_t byte : logger.identity)
      LoggerTouch(logger, link, byte);
    return true;
  }

  std::vector<uint8_t> Exchange(std::vector<uint8_t> bytes) {
    for (uint8_t& byte : bytes)
      byte = LoggerTouch(logger, link, byte);
    return bytes;
  }

  std::vector<uint8_t> ReadSlots(size_t count) {
    return Exchange(std::vector<uint8_t>(count, 0xFF));
  }

  // Starts a read stream at `address` and gives the CRC of command and address.
  uint16_t StartRead(uint16_t address) {
    EXPECT_TRUE(Select());
    const std::vector<uint8_t> command = {0xA5, static_cast<uint8_t>(address & 0xFF),
                                          static_cast<uint8_t>(address >> 8)};
    EXPECT_EQ(Exchange(command), command);  // the logger echoes what it receives
    return Crc16Block(0, command.data(), command.size());
  }

  // Reads one page and its CRC from the stream; true when the CRC proves the data.
  bool ReadProvedPage(uint16_t crc, uint16_t address) {
    // The 34 slots are 32 data bytes and the two CRC bytes.
    const std::vector<uint8_t> page = ReadSlots(34);
    EXPECT_EQ(0, std::memcmp(page.data(), logger.memory + address, 32));
    // The CRC is sent complemented, so running over data and CRC together ends at the constant
    // 0xB001 instead of 0. The first page starts from the CRC of command and address, later pages
    // from 0.
    return Crc16Block(crc, page.data(), page.size()) == 0xB001;
  }

  void WriteScratchpad(uint16_t address, const std::vector<uint8_t>& data) {
    // ASSERT_TRUE returns from the function, which works only in a void one; the helpers that
    // return a value use EXPECT_TRUE.
    ASSERT_TRUE(Select());
    std::vector<uint8_t> block = {0x0F, static_cast<uint8_t>(address & 0xFF),
                                  static_cast<uint8_t>(address >> 8)};
    block.insert(block.end(), data.begin(), data.end());
    Exchange(block);
  }

  // Sends the copy command with the three authorization bytes; gives the last read slot.
  uint8_t Copy(uint8_t ta1, uint8_t ta2, uint8_t es) {
    EXPECT_TRUE(Select());
    // Index 13 is the last of the ten read slots that follow the command and its three
    // authorization bytes.
    return Exchange(
        {0x55, ta1, ta2, es, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})[13];
  }

  void SendClear() {
    ASSERT_TRUE(Select());
    Exchange({0x3C});
  }

  Logger logger;
  LoggerLink link{};
};

TEST(Crc16, IsTheArcCrcAndItsComplementChecksTo0xB001) {
  const char* text = "123456789";
  const uint16_t crc = Crc16Block(0, reinterpret_cast<const uint8_t*>(text), 9);
  EXPECT_EQ(crc, 0xBB3D);
  // The low byte goes first, as on the wire; swapped bytes would not end at 0xB001.
  const uint8_t complement[2] = {static_cast<uint8_t>(~crc & 0xFF),
                                 static_cast<uint8_t>(~crc >> 8)};
  EXPECT_EQ(Crc16Block(crc, complement, 2), 0xB001);
}

TEST_F(LoggerBus, StreamsPagesEachProvedByItsCrcTheFirstCoveringCommandAndAddress) {
  const uint16_t commandCrc = StartRead(0x1000);
  EXPECT_TRUE(ReadProvedPage(commandCrc, 0x1000));
  EXPECT_TRUE(ReadProvedPage(0, 0x1020));
  EXPECT_TRUE(ReadProvedPage(0, 0x1040));
}

TEST_F(LoggerBus, StreamEndsWithTheMemoryAndAMismatchedSelectIsSilent) {
  // 0x17E0 is the last page, 32 bytes before the end of memory at 0x1800, so the slots after its
  // CRC read 0xFF.
  StartRead(0x17E0);
  ReadSlots(34);
  EXPECT_EQ(ReadSlots(4), std::vector<uint8_t>(4, 0xFF));

  ASSERT_TRUE(LoggerReset(logger, link));
  Exchange({0x55, 0x21, 0x6B, 0x3A, 0x05, 0x00, 0x00, 0x00, 0x9F});  // last byte differs
  Exchange({0xA5, 0x00, 0x02});
  EXPECT_EQ(ReadSlots(34), std::vector<uint8_t>(34, 0xFF));
}

TEST_F(LoggerBus, CrcFaultFailsTheNamedPageOnceAndAResumedStreamPasses) {
  // Faults go by page number, not address: 0x1020 / 32 is 129, the second page of this stream.
  LoggerSetCrcFault(logger.faults, 129, 1);
  const uint16_t commandCrc = StartRead(0x1000);
  EXPECT_TRUE(ReadProvedPage(commandCrc, 0x1000));
  // ReadProvedPage still compares the data with memory, so this shows that only the CRC is wrong.
  EXPECT_FALSE(ReadProvedPage(0, 0x1020));
  EXPECT_EQ(LoggerCrcFault(logger.faults, 129), nullptr);  // used up
  EXPECT_TRUE(logger.changed);

  // The reader selects again and resumes at the failed page.
  EXPECT_TRUE(ReadProvedPage(StartRead(0x1020), 0x1020));
  EXPECT_TRUE(ReadProvedPage(0, 0x1040));
}

TEST_F(LoggerBus, ScratchpadReadsBackAddressEndingOffsetAndData) {
  WriteScratchpad(0x20E, {0x48, 0x00, 0x00, 0x00, 0x2C, 0x01, 0x00});
  ASSERT_TRUE(Select());
  // Seven bytes from offset 0x0E end at 0x0E + 7 - 1 = 0x14, the ending offset expected here. The
  // slot after the last byte written reads 0xFF.
  EXPECT_EQ(Exchange({0xAA, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}),
            (std::vector<uint8_t>{0xAA, 0x0E, 0x02, 0x14, 0x48, 0x00, 0x00, 0x00, 0x2C, 0x01, 0x00,
                                  0xFF}));
}

TEST_F(LoggerBus, CopyNeedsAllThreeAuthorizationBytes) {
  struct Case {
    uint8_t ta1, ta2, es;
    bool copies;
  };
  // Thirteen bytes from 0x200 end at offset 0x0C. The other cases each change one byte, the last
  // by setting the top bit of the right offset.
  const Case cases[] = {
      {0x00, 0x02, 0x0C, true},  {0x01, 0x02, 0x0C, false}, {0x00, 0x03, 0x0C, false},
      {0x00, 0x02, 0x0B, false}, {0x00, 0x02, 0x8C, false},
  };
  for (const Case& c : cases) {
    // Memory is refilled for each case; otherwise the 0x11 bytes copied by the first would make
    // the refused copies look carried out.
    SetUp();
    const std::vector<uint8_t> data(13, 0x11);
    WriteScratchpad(0x200, data);
    const uint8_t confirmation = Copy(c.ta1, c.ta2, c.es);
    SCOPED_TRACE(testing::Message()
                 << "authorization " << int(c.ta1) << " " << int(c.ta2) << " " << int(c.es));
    EXPECT_EQ(confirmation == 0xAA || confirmation == 0x55, c.copies);
    EXPECT_EQ(std::memcmp(logger.memory + 0x200, data.data(), 13) == 0, c.copies);
  }
}

TEST_F(LoggerBus, ScratchAndNocopyFaultsStrikeOnceEach) {
  WriteScratchpad(0x20B, {0x64, 0x82});
  logger.faults.scratch = 1;
  ASSERT_TRUE(Select());
  // Index 4 is the first data byte, after the command, two address bytes and the ending offset.
  EXPECT_EQ(Exchange({0xAA, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})[4], 0x65);  // one wrong data byte
  ASSERT_TRUE(Select());
  EXPECT_EQ(Exchange({0xAA, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})[4], 0x64);

  logger.faults.nocopy = 1;
  EXPECT_EQ(Copy(0x0B, 0x02, 0x0C), 0xFF);
  EXPECT_NE(logger.memory[0x20B], 0x64);
  // The scratchpad is not written again, so this also shows that the failed copy left its data and
  // authorization usable.
  EXPECT_EQ(Copy(0x0B, 0x02, 0x0C), 0xAA);
  EXPECT_EQ(logger.memory[0x20B], 0x64);
}

TEST_F(LoggerBus, ClearMemoryNeedsTheEnableBitAndKeepsClockAndDeviceSamples) {
  std::vector<uint8_t> before(logger.memory, logger.memory + LOGGER_MEMORY_SIZE);
  // The pattern's own value here is 0x65, which has the enable bit 0x40 set; 0x08 turns it off for
  // the refused clear.
  logger.memory[0x20E] = 0x08;
  before[0x20E] = 0x08;
  SendClear();
  EXPECT_EQ(std::vector<uint8_t>(logger.memory, logger.memory + LOGGER_MEMORY_SIZE), before);

  WriteScratchpad(0x20E, {0x40});
  ASSERT_EQ(Copy(0x0E, 0x02, 0x0E), 0xAA);
  logger.faults.noclear = 1;
  SendClear();
  // The noclear fault uses up the first command, so the same command sent again must succeed.
  EXPECT_FALSE(logger.memory[0x214] & STATUS_CLEARED);
  SendClear();
  const uint8_t* regs = logger.memory + REGISTER_PAGE;
  EXPECT_TRUE(regs[REG_STATUS] & STATUS_CLEARED);
  EXPECT_FALSE(regs[REG_STATUS] & STATUS_MISSION);
  // The comparison stops before the control byte at 0x0E, which the copy and the clear both
  // change.
  EXPECT_EQ(0, std::memcmp(regs, before.data() + 0x200, 0x0E));      // clock and settings kept
  EXPECT_EQ(0, std::memcmp(regs + 0x1D, before.data() + 0x21D, 3));  // device samples kept
  for (uint32_t i = 0x215; i < 0x21D; ++i)
    EXPECT_EQ(logger.memory[i], 0) << i;
  for (uint32_t i = ALARM_AREA; i < ALARM_AREA_END; ++i)
    ASSERT_EQ(logger.memory[i], 0) << i;
  for (uint32_t i = HISTOGRAM_AREA; i < HISTOGRAM_AREA_END; ++i)
    ASSERT_EQ(logger.memory[i], 0) << i;
  for (uint32_t i = LOG_AREA; i < LOGGER_MEMORY_SIZE; ++i)
    ASSERT_EQ(logger.memory[i], 0) << i;
}

TEST_F(LoggerBus, DetachedOrAbsentLoggerGivesNoPresence) {
  logger.faults.absent = 2;
  EXPECT_FALSE(LoggerReset(logger, link));
  // With no presence the logger must stay off the wire, so the slots read 0xFF.
  EXPECT_EQ(ReadSlots(2), std::vector<uint8_t>(2, 0xFF));
  EXPECT_FALSE(LoggerReset(logger, link));
  EXPECT_TRUE(LoggerReset(logger, link));
  // The absent count is used up by now, so the missing presence comes from detaching alone.
  logger.attached = 0;
  EXPECT_FALSE(LoggerReset(logger, link));
}

// An exchange belongs to the logger that answered its reset: detached, or met by another
// logger on the same link, it is over, and a logger put back drives nothing until a reset.
TEST_F(LoggerBus, AnExchangeEndsWhenItsLoggerLeavesTheBus) {
  const std::vector<uint8_t> silent(34, 0xFF);
  uint16_t crc = StartRead(LOG_AREA);
  EXPECT_TRUE(ReadProvedPage(crc, LOG_AREA));
  logger.attached = 0;
  EXPECT_EQ(ReadSlots(34), silent);
  logger.attached = 1;
  EXPECT_EQ(ReadSlots(34), silent);

  static Logger other;
  LoggerInit(other, TEST_IDENTITY, 0);
  other.identity[1] ^= 0xFF;
  StartRead(LOG_AREA);
  for (uint8_t& byte : other.memory)
    byte = 0x42;
  for (int i = 0; i < 34; ++i)
    EXPECT_EQ(LoggerTouch(other, link, 0xFF), 0xFF) << i;
  EXPECT_EQ(ReadSlots(34), silent);  // nor does the first carry on afterwards
  LoggerResetUnanswered(link);       // a reset that nobody answers
  EXPECT_EQ(ReadSlots(34), silent);
  crc = StartRead(LOG_AREA + 64);
  EXPECT_TRUE(ReadProvedPage(crc, LOG_AREA + 64));
}

}  // namespace
}  // namespace sim
