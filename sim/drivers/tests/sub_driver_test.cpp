// The simulated drivers at register level, issued through the vector table as the tools issue
// them: the slots and ID blocks, page reads and block exchanges proved by CRC16, the short and
// read-page faults, the default port, refusals, the bench file kept in step both ways, and a bus
// that holds only the logger in the reader, whichever is put there meanwhile.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/far_memory.h"
#include "platform/interrupts.h"
#include "sim/bench/tests/temp_bench.h"
#include "sim/bench/tray.h"
#include "sim/drivers/resident_bench.h"
#include "sim/drivers/slots.h"
#include "sim/logger/crc16.h"

namespace sim {
namespace {

// Each test writes a fresh bench into its own temporary directory, with the state adjusted first,
// and then calls the driver with raw registers through vector 0x61. Buffers reach the driver as
// far addresses lent by a FarLoan. Results are checked in the returned registers, in the lent
// buffers, in the process's bus figures and in the bench file read back from disk. The logger has
// to be found before pages or blocks can be exchanged with it, and the order of calls matters
// because armed faults are used up call by call.
constexpr uint8_t SUB = 0x61;

class SubDriver : public ::testing::Test {
 protected:
  template <typename Adjust>
  void Open(Adjust adjust) {
    ASSERT_TRUE(WriteFreshBench(dir.path(), adjust));
    char error[BENCH_ERROR_MAX];
    ASSERT_TRUE(SimOpenBench(dir.path().c_str(), error, sizeof error)) << error;
  }
  void Open() {
    Open([](BenchState& state) {
      for (uint32_t i = 0; i < LOGGER_MEMORY_SIZE; ++i)
        state.loggers[0].memory[i] = static_cast<uint8_t>(i * 5 + 1);
      // No mission: nothing changes meanwhile.
      state.loggers[0].memory[REGISTER_PAGE + REG_STATUS] = 0;
    });
  }
  void TearDown() override { SimCloseBench(); }

  // The high byte of ax picks the function and the low byte its variant; es:bx carries the buffer.
  // The block is returned as the driver left it, so carry and ax can be checked together.
  RegisterBlock Call(uint16_t ax, uint16_t cx = 0, FarPointer buffer = {0, 0}) {
    RegisterBlock registers{};
    registers.ax = ax;
    registers.cx = cx;
    registers.es = buffer.segment;
    registers.bx = buffer.offset;
    IssueInterrupt(SUB, registers);
    return registers;
  }

  // The one static state is read anew from the file at each call, so a reference kept from an
  // earlier call shows the later contents too.
  BenchState& OnDisk() {
    static BenchState state;
    char error[BENCH_ERROR_MAX];
    EXPECT_EQ(BenchRead(dir.path().c_str(), state, nullptr, error, sizeof error), BENCH_READ_OK)
        << error;
    return state;
  }

  void FindLogger() {
    // This call only prepares the search for family 0x21 and gives 1 even with no logger attached;
    // the 0x0500 call below is the one that fails then.
    EXPECT_EQ(LowByte(Call(0x0D01, 0x21).ax), 1);
    EXPECT_EQ(LowByte(Call(0x0500).ax), 1);
  }

  // Another process puts the tray's logger `index` in the reader (READER_EMPTY: takes it out).
  void PutInReader(uint8_t index) {
    BenchState& state = OnDisk();
    if (index == READER_EMPTY) {
      TrayTakeOut(state);
    } else {
      TrayInsert(state, index);
    }
    char error[BENCH_ERROR_MAX];
    ASSERT_TRUE(BenchWrite(dir.path().c_str(), state, nullptr, error, sizeof error)) << error;
  }

  TempDir dir{"strandsim-test"};
};

// The ID text of a slot as its block holds it, or "(empty)".
std::string SlotText(uint8_t number) {
  const FarPointer entry = ReadVector(number);
  if (entry.segment == 0 && entry.offset == 0) return "(empty)";
  // Six bytes are resolved first because the text's length stands in byte 5; only then is the size
  // of the whole block known.
  const uint8_t* block = ResolveFarMemory(entry, 6);
  if (block == nullptr) return "(unlent)";
  // A length above 50 is reported and not followed, so a slot that claims 51 never has its text
  // read.
  if (block[5] > 50) return "(length " + std::to_string(block[5]) + ")";
  return std::string(reinterpret_cast<const char*>(ResolveFarMemory(entry, 6u + block[5])) + 6,
                     block[5]);
}

TEST_F(SubDriver, SlotsHoldTheDriversAndWhatTheBenchPutsThere) {
  // Slot n answers at vector 0x60 + n. Slots 0 and 1 are left as the fresh bench has them, with
  // the main driver and the sub-driver.
  Open([](BenchState& state) {
    state.slots[2].kind = SLOT_ID;
    std::strcpy(state.slots[2].text, "FOREIGN driver 1.0");
    state.slots[3].kind = SLOT_LENGTH;
    state.slots[3].length = 51;
    state.slots[6].kind = SLOT_SUB;
  });
  EXPECT_EQ(SlotText(0x60), MAIN_DRIVER_ID);
  EXPECT_EQ(SlotText(0x61), SUB_DRIVER_ID);
  EXPECT_EQ(SlotText(0x62), "FOREIGN driver 1.0");
  EXPECT_EQ(SlotText(0x63), "(length 51)");
  EXPECT_EQ(SlotText(0x64), "(empty)");
  EXPECT_EQ(SlotText(0x66), SUB_DRIVER_ID);
  RegisterBlock foreign{};
  foreign.ax = 0x0E05;
  IssueInterrupt(0x62, foreign);
  EXPECT_TRUE(foreign.carry);  // nobody answers behind a foreign block
  SimCloseBench();
  EXPECT_EQ(SlotText(0x60), "(empty)");
}

TEST_F(SubDriver, ReadPageGivesTheCheckedPageAndFailsAsTheFaultsSay) {
  Open([](BenchState& state) {
    state.readPageCode = 9;
    state.readPageCount = 1;
    LoggerSetCrcFault(state.loggers[0].faults, 16, 1);
    state.loggers[0].memory[0x205] = 0x92;
  });
  FindLogger();
  uint8_t page[32] = {};
  FarLoan loan(page, sizeof page);
  RegisterBlock result = Call(0x0D03, 0x0010, loan.address());
  EXPECT_TRUE(result.carry);
  EXPECT_EQ(LowByte(result.ax), 9);
  result = Call(0x0D03, 0x0010, loan.address());
  EXPECT_TRUE(result.carry);
  EXPECT_EQ(LowByte(result.ax), 4);               // the CRC fault: the driver's own check fails
  result = Call(0x1D03, 0x0010, loan.address());  // any port number reaches the bus
  EXPECT_FALSE(result.carry);
  EXPECT_EQ(LowByte(result.ax), 32);
  EXPECT_EQ(page[5], 0x92);
  EXPECT_EQ(OnDisk().readPageCount, 0u);  // countdowns are kept in the bench
  EXPECT_EQ(LoggerCrcFault(OnDisk().loggers[0].faults, 16), nullptr);
}

TEST_F(SubDriver, BlockExchangesStreamLogPagesProvedByCrc) {
  Open();
  FindLogger();
  const RegisterBlock idBuffer = Call(0x0700);
  const uint8_t* identity = ResolveFarMemory(FarPointer{idBuffer.es, idBuffer.bx}, 8);
  ASSERT_NE(identity, nullptr);
  EXPECT_EQ(0, std::memcmp(identity, DEFAULT_IDENTITY, 8));

  // 46 bytes are one select byte, eight identity bytes, three of command and address (0x1000, low
  // byte first), then 34 read slots for 32 data bytes and their CRC.
  std::vector<uint8_t> block = {0x55};
  block.insert(block.end(), identity, identity + 8);
  block.insert(block.end(), {0xA5, 0x00, 0x10});
  block.resize(46, 0xFF);
  FarLoan first(block.data(), 46);
  EXPECT_EQ(Call(0x0C00, 46, first.address()).cx, 46);
  // The first CRC also covers the command and address, hence 3 + 34 = 37 bytes from offset 9. The
  // logger sends the CRC inverted, which leaves 0xB001 as the remainder of an undamaged page.
  EXPECT_EQ(Crc16Block(0, block.data() + 9, 37), 0xB001);
  EXPECT_EQ(block[12], static_cast<uint8_t>(0x1000 * 5 + 1));

  std::vector<uint8_t> next(34, 0xFF);
  FarLoan second(next.data(), 34);
  // No reset comes before this exchange, so the stream goes on at 0x1020 and its CRC starts again
  // from 0.
  EXPECT_EQ(Call(0x0E04, 34, second.address()).cx, 34);
  EXPECT_EQ(Crc16Block(0, next.data(), 34), 0xB001);
  EXPECT_EQ(next[0], static_cast<uint8_t>(0x1020 * 5 + 1));

  const BusStats& stats = SimProcessStats();
  EXPECT_EQ(stats.value[STAT_RESETS], 2u);  // the search's and the block start's
  EXPECT_EQ(stats.value[STAT_BYTES], 80u);
  EXPECT_EQ(stats.value[STAT_EXCHANGES], 2u);
  EXPECT_EQ(stats.value[STAT_SEARCHES], 1u);
  EXPECT_EQ(stats.value[STAT_LOG_STREAMS], 1u);
  EXPECT_EQ(stats.value[STAT_PAGES_STREAMED], 2u);
  // Two resets, 80 bytes of eight 65 us bits and a search of 200 bits make 2000 + 41600 + 13000 =
  // 56600 us.
  EXPECT_EQ(stats.value[STAT_WIRE_US], 2 * 1000u + 80 * 520u + 200 * 65u);
}

TEST_F(SubDriver, SetupAndAccessShowTheShortIndicationWhileTheFaultLasts) {
  // Finding the logger uses up none of the three shorts: the setup call takes one and the next two
  // accesses the others.
  Open([](BenchState& state) { state.shortCount = 3; });
  FindLogger();
  // A short shows as the same low bit set in both halves of dx. Carry stays clear on a shorted
  // access, so dx has to be looked at.
  auto shorted = [](const RegisterBlock& r) { return (HighByte(r.dx) & LowByte(r.dx) & 3) != 0; };
  RegisterBlock result = Call(0x0000);
  EXPECT_NE(LowByte(result.ax), 1);
  EXPECT_TRUE(shorted(result));
  for (int i = 0; i < 2; ++i) {
    result = Call(0x06F0);
    EXPECT_FALSE(result.carry);
    EXPECT_TRUE(shorted(result));
  }
  result = Call(0x06F0);
  EXPECT_EQ(LowByte(result.ax), 1);
  EXPECT_FALSE(shorted(result));
  EXPECT_EQ(LowByte(Call(0x0000).ax), 1);
}

TEST_F(SubDriver, AnswersTheDefaultPortAndRefusesWhatItCannotDo) {
  Open([](BenchState& state) {
    state.portNumber = 3;
    state.portType = 5;
  });
  RegisterBlock result = Call(0x0E05);
  EXPECT_FALSE(result.carry);
  EXPECT_EQ(result.cx, 0x0305);
  EXPECT_EQ(LowByte(Call(0x0E03).cx), 1);

  struct Refusal {
    uint16_t ax;
    uint16_t cx;
    FarPointer buffer;
    uint8_t error;
  };
  // The first three calls are refused with error 1 whatever their buffer; the last three get error
  // 2 because their buffer address was never lent.
  const Refusal refusals[] = {
      {0x0B00, 0, {0, 0}, 1},      {0x0D07, 0, {0, 0}, 1}, {0x0612, 0, {0, 0}, 1},
      {0x0C00, 5, {0x1234, 0}, 2}, {0x0E04, 5, {0, 0}, 2}, {0x0D03, 16, {0x1234, 0}, 2},
  };
  for (const Refusal& refusal : refusals) {
    result = Call(refusal.ax, refusal.cx, refusal.buffer);
    EXPECT_TRUE(result.carry) << std::hex << refusal.ax;
    EXPECT_EQ(LowByte(result.ax), refusal.error) << std::hex << refusal.ax;
  }
}

TEST_F(SubDriver, APortFailureAndADetachedLoggerAnswerAsTheBenchSays) {
  Open([](BenchState& state) {
    state.portFail = 1;
    state.loggers[0].attached = 0;
  });
  EXPECT_TRUE(Call(0x0E05).carry);
  EXPECT_EQ(LowByte(Call(0x0100).ax), 0);  // no presence
  EXPECT_EQ(LowByte(Call(0x0D01, 0x21).ax), 1);
  EXPECT_EQ(LowByte(Call(0x0500).ax), 0);
}

TEST_F(SubDriver, ChangesReachTheFileAndAnotherProcesssChangeReachesTheDriver) {
  Open();
  FindLogger();
  EXPECT_EQ(LowByte(Call(0x0600).ax), 1);
  uint8_t write[] = {0x0F, 0x0B, 0x02, 0x64, 0x82};
  FarLoan writeLoan(write, sizeof write);
  Call(0x0E04, sizeof write, writeLoan.address());
  EXPECT_EQ(LowByte(Call(0x0600).ax), 1);
  uint8_t copy[14] = {0x55, 0x0B, 0x02, 0x0C, 0xFF, 0xFF, 0xFF,
                      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  FarLoan copyLoan(copy, sizeof copy);
  Call(0x0E04, sizeof copy, copyLoan.address());
  EXPECT_EQ(copy[13], 0xAA);
  EXPECT_EQ(OnDisk().loggers[0].memory[0x20B], 0x64);
  EXPECT_EQ(OnDisk().loggers[0].memory[0x20C], 0x82);

  BenchState& changed = OnDisk();
  changed.loggers[0].memory[0x200 + 0x0F] = 0x5A;
  char error[BENCH_ERROR_MAX];
  ASSERT_TRUE(BenchWrite(dir.path().c_str(), changed, nullptr, error, sizeof error)) << error;
  uint8_t page[32] = {};
  FarLoan loan(page, sizeof page);
  EXPECT_EQ(LowByte(Call(0x0D03, 0x0010, loan.address()).ax), 32);
  EXPECT_EQ(page[0x0F], 0x5A);
  EXPECT_EQ(page[0x0B], 0x64);
}

const uint8_t SECOND[8] = {0x21, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77};

// The default bench's logger (memory i * 5 + 1) in the reader and a second one (i * 7 + 3) in
// the tray, neither with a mission.
void TwoLoggers(BenchState& state) {
  Logger& second = *TrayAdd(state, SECOND, LoggerClock(state.loggers[0]));
  for (uint32_t i = 0; i < LOGGER_MEMORY_SIZE; ++i) {
    state.loggers[0].memory[i] = static_cast<uint8_t>(i * 5 + 1);
    second.memory[i] = static_cast<uint8_t>(i * 7 + 3);
  }
  state.loggers[0].memory[REGISTER_PAGE + REG_STATUS] = 0;
  second.memory[REGISTER_PAGE + REG_STATUS] = 0;
}

TEST_F(SubDriver, TheBusHoldsOnlyTheLoggerInTheReader) {
  Open([](BenchState& state) {
    TwoLoggers(state);
    TrayTakeOut(state);
  });
  EXPECT_EQ(LowByte(Call(0x0100).ax), 0);  // an empty reader: no presence
  EXPECT_EQ(LowByte(Call(0x0D01, 0x21).ax), 1);
  EXPECT_EQ(LowByte(Call(0x0500).ax), 0);  // and the search finds nothing
  const RegisterBlock idBuffer = Call(0x0700);
  const uint8_t* identity = ResolveFarMemory(FarPointer{idBuffer.es, idBuffer.bx}, 8);
  ASSERT_NE(identity, nullptr);
  for (uint8_t index : {uint8_t{1}, uint8_t{0}}) {
    PutInReader(index);
    EXPECT_EQ(LowByte(Call(0x0500).ax), 1);
    EXPECT_EQ(0, std::memcmp(identity, OnDisk().loggers[index].identity, 8)) << int{index};
  }
  PutInReader(READER_EMPTY);
  EXPECT_EQ(LowByte(Call(0x0500).ax), 0);  // taken out: the search sees it gone
}

TEST_F(SubDriver, ALoggerPutInTheReaderMidStreamTakesNoPartInIt) {
  Open(TwoLoggers);
  FindLogger();
  const RegisterBlock idBuffer = Call(0x0700);
  const uint8_t* identity = ResolveFarMemory(FarPointer{idBuffer.es, idBuffer.bx}, 8);
  ASSERT_NE(identity, nullptr);
  // Select by identity, read from the log's first page, and the page with its CRC.
  auto start = [&](std::vector<uint8_t>& block) {
    block = {0x55};
    block.insert(block.end(), identity, identity + 8);
    block.insert(block.end(), {0xA5, 0x00, 0x10});
    block.resize(46, 0xFF);
    FarLoan loan(block.data(), 46);
    EXPECT_EQ(Call(0x0C00, 46, loan.address()).cx, 46);
    block.erase(block.begin(), block.begin() + 12);
  };
  auto next = [&](std::vector<uint8_t>& block) {
    block.assign(34, 0xFF);
    FarLoan loan(block.data(), 34);
    EXPECT_EQ(Call(0x0E04, 34, loan.address()).cx, 34);
  };
  const std::vector<uint8_t> silent(34, 0xFF);
  std::vector<uint8_t> block;
  start(block);
  EXPECT_EQ(block[0], static_cast<uint8_t>(0x1000 * 5 + 1));  // the first logger's page

  PutInReader(1);
  next(block);
  EXPECT_EQ(block, silent);  // the second logger does not carry on the first one's stream
  start(block);
  EXPECT_EQ(block, silent);  // nor answer to the first one's identity

  PutInReader(0);
  next(block);
  EXPECT_EQ(block, silent);  // back in the reader, the first is silent until it is selected
  start(block);
  EXPECT_EQ(block[0], static_cast<uint8_t>(0x1000 * 5 + 1));
  next(block);
  EXPECT_EQ(block[0], static_cast<uint8_t>(0x1020 * 5 + 1));
  EXPECT_EQ(Crc16Block(0, block.data(), 34), 0xB001);
}

}  // namespace
}  // namespace sim
