// The bench from the driver interface up: the tools' driver operations against the simulated
// drivers, doing what the tools do with them (discovery, the bench's hold, the page stream
// proved by CRC16 and resumed after a fault, the scratchpad write and copy, clear memory, the
// access retries).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "driver/driver_gate.h"
#include "driver/sub_driver.h"
#include "sim/bench/tests/temp_bench.h"
#include "sim/drivers/resident_bench.h"
#include "sim/logger/crc16.h"
#include "tests/support/files.h"

namespace sim {
namespace {

uint8_t stateBuffer[5120];

class DriverInterface : public ::testing::Test {
 protected:
  template <typename Adjust>
  void Open(Adjust adjust) {
    ASSERT_TRUE(WriteFreshBench(dir.path(), [&](BenchState& state) {
      for (uint32_t i = 0; i < LOG_SIZE; ++i)
        state.loggers[0].memory[LOG_AREA + i] = static_cast<uint8_t>(i * 3);
      adjust(state);
    }));
    char error[BENCH_ERROR_MAX];
    ASSERT_TRUE(SimOpenBench(dir.path().c_str(), error, sizeof error)) << error;
    ASSERT_EQ(NetReadDefaultPort(PortNumber, PortType), 1);
    handle = NetStartSession(PortNumber, PortType, 0, 0);
    ASSERT_GT(handle, 0);
  }
  void Open() {
    Open([](BenchState&) {});
  }
  void TearDown() override { SimCloseBench(); }

  void FindLogger() {
    ASSERT_EQ(NetSetup(handle), 1);
    ASSERT_EQ(NetSearchFamily(handle, stateBuffer, 0x21), 1);
    ASSERT_EQ(NetFindDevice(handle, stateBuffer), 1);
    id[0] = 0;
    ASSERT_EQ(NetCurrentId(handle, stateBuffer, id), 1);
    ASSERT_EQ(id[0], 0x21);
  }

  // Reads pages from `cursor` on as the tools' page reader does: one select and command, then
  // 34-byte blocks, each page proved by its CRC; stops at the first failure.
  bool ReadStream(uint16_t lastPage, uint16_t& cursor, uint8_t* target) {
    bool first = true;
    if (NetSubOp0E03(handle, 1, 0) != 1 || NetAccessF0(handle, stateBuffer) != 1) {
      NetAccess69(handle, stateBuffer);
    }
    while (cursor <= lastPage) {
      std::vector<uint8_t> block;
      uint16_t crc = 0;
      if (first) {
        block.push_back(0x55);
        for (uint16_t byte : id)
          block.push_back(static_cast<uint8_t>(byte));
        const uint8_t command[3] = {0xA5, static_cast<uint8_t>((cursor << 5) & 0xFF),
                                    static_cast<uint8_t>(cursor >> 3)};
        for (uint8_t byte : command)
          block.push_back(byte);
        crc = Crc16Block(0, command, 3);
      }
      block.resize(block.size() + 34, 0xFF);
      const uint16_t length = static_cast<uint16_t>(block.size());
      const int16_t exchanged = first ? NetBlockStart(handle, block.data(), length)
                                      : NetBlockContinue(handle, block.data(), length);
      if (exchanged != length) return false;
      if (Crc16Block(crc, block.data() + length - 34, 34) != 0xB001) return false;
      std::memcpy(target + 32 * cursor, block.data() + length - 34, 32);
      ++cursor;
      first = false;
    }
    return true;
  }

  // The scratchpad write and copy as the tools' memory writer does them, copying with the
  // authorization given; gives the copy's last read slot, or -1 when the read-back differed.
  int WriteAndCopy(uint16_t address, const std::vector<uint8_t>& data, uint8_t es) {
    const uint8_t ta1 = static_cast<uint8_t>(address & 0xFF);
    const uint8_t ta2 = static_cast<uint8_t>(address >> 8);
    EXPECT_GT(NetAccess(handle, stateBuffer), 0);
    std::vector<uint8_t> write(3 + data.size());
    write[0] = 0x0F;
    write[1] = ta1;
    write[2] = ta2;
    for (size_t i = 0; i < data.size(); ++i)
      write[3 + i] = data[i];
    EXPECT_EQ(NetBlockContinue(handle, write.data(), static_cast<uint16_t>(write.size())),
              write.size());
    EXPECT_EQ(NetAccess(handle, stateBuffer), 1);
    std::vector<uint8_t> readBack(4 + data.size(), 0xFF);
    readBack[0] = 0xAA;
    NetBlockContinue(handle, readBack.data(), static_cast<uint16_t>(readBack.size()));
    if (readBack[1] != ta1 || readBack[2] != ta2 ||
        readBack[3] != ((address + data.size() - 1) & 0x1F) ||
        !std::equal(data.begin(), data.end(), readBack.begin() + 4)) {
      return -1;
    }
    EXPECT_EQ(NetAccess(handle, stateBuffer), 1);
    uint8_t copy[14] = {0x55, ta1,  ta2,  es,   0xFF, 0xFF, 0xFF,
                        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(NetBlockContinue(handle, copy, 14), 14);
    return copy[13];
  }

  uint8_t StatusByte() {
    uint8_t page[32] = {};
    EXPECT_EQ(NetReadPage(handle, stateBuffer, 16, page, 0), 32);
    return page[REG_STATUS];
  }

  TempDir dir{"strandsim-test"};
  int32_t handle = 0;
  uint16_t id[8] = {};
};

TEST_F(DriverInterface, DiscoveryFindsTheDriversWhereverTheBenchPutsThem) {
  Open([](BenchState& state) {
    state.slots[0].kind = SLOT_EMPTY;
    state.slots[1].kind = SLOT_LENGTH;
    state.slots[1].length = 51;
    state.slots[3].kind = SLOT_SUB;
    state.slots[5].kind = SLOT_MAIN;
    state.portNumber = 6;
    state.portType = 2;
  });
  EXPECT_EQ(SubDriverVector, 0x63);
  EXPECT_EQ(MainDriverVector, 0x65);
  EXPECT_EQ(PortNumber, 6);
  EXPECT_EQ(PortType, 2);
  FindLogger();
}

// Whether another program could take the bench's hold now: an exclusive flock on the bench
// directory through a descriptor of its own, let go at once.
bool HoldFree(const std::string& dir) {
  const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const bool free = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0;
  if (fd >= 0) close(fd);
  return free;
}

// Standard error sent to a file while the capture lives.
class CapturedErrors {
 public:
  explicit CapturedErrors(const std::string& path) : path_(path) {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    dup2(fd, STDERR_FILENO);
    close(fd);
  }
  ~CapturedErrors() { Stop(); }
  CapturedErrors(const CapturedErrors&) = delete;
  CapturedErrors& operator=(const CapturedErrors&) = delete;

  // Puts standard error back; what was written to it meanwhile.
  std::string Stop() {
    if (saved_ >= 0) {
      std::fflush(stderr);
      dup2(saved_, STDERR_FILENO);
      close(saved_);
      saved_ = -1;
    }
    return testsupport::ReadFile(path_);
  }

 private:
  std::string path_;
  int saved_ = -1;
};

// The bench is one program's from its first device search until it ends. While another holds
// it, each search waits a little and finds no logger, and the bench names the holder once, found
// in the kernel's table of locks however many other locks it lists.
TEST_F(DriverInterface, TheBenchIsOneProgramsFromItsFirstSearchToItsEnd) {
  Open();
  EXPECT_TRUE(HoldFree(dir.path())) << "a session alone takes no hold";
  const int other = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
  std::vector<int> crowd;  // taken after the holder's, so listed around it
  for (int i = 0; i < 400; ++i) {
    const std::string path = dir.path() + "/crowd." + std::to_string(i);
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << path;
    crowd.push_back(fd);
    ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
  }

  CapturedErrors errors(dir.path() + "/errors");
  EXPECT_EQ(NetSetup(handle), 1) << "the bus check needs no hold";
  EXPECT_EQ(NetSearchFamily(handle, stateBuffer, 0x21), 1);
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(NetFindDevice(handle, stateBuffer), 0);
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(90))
      << "a search waits for the holder before it finds nothing";
  EXPECT_EQ(NetFindDevice(handle, stateBuffer), 0);
  EXPECT_EQ(errors.Stop(), "strandsim: bench " + dir.path() + " in use by another program (pid " +
                               std::to_string(getpid()) + "), waiting\n");
  for (int fd : crowd)
    close(fd);
  close(other);

  FindLogger();
  EXPECT_FALSE(HoldFree(dir.path())) << "held from the first search on";
  EXPECT_EQ(NetEndSession(handle), 1);
  EXPECT_EQ(NetStartSession(PortNumber, PortType, 0, 0), handle);
  EXPECT_FALSE(HoldFree(dir.path())) << "sessions do not let go of it";
  SimCloseBench();
  EXPECT_TRUE(HoldFree(dir.path())) << "let go of when the program ends";
}

TEST_F(DriverInterface, LogPagesStreamInOneOpeningAndSixtyThreeFurtherExchanges) {
  Open();
  FindLogger();
  const BusStats before = SimProcessStats();
  static uint8_t memory[LOGGER_MEMORY_SIZE];
  uint16_t cursor = 128;
  ASSERT_TRUE(ReadStream(191, cursor, memory));
  for (uint32_t i = 0; i < LOG_SIZE; ++i)
    ASSERT_EQ(memory[LOG_AREA + i], static_cast<uint8_t>(i * 3)) << i;
  const BusStats& after = SimProcessStats();
  EXPECT_EQ(after.value[STAT_EXCHANGES] - before.value[STAT_EXCHANGES], 64u);
  EXPECT_EQ(after.value[STAT_BYTES] - before.value[STAT_BYTES], 46u + 63u * 34u + 9u);
  EXPECT_EQ(after.value[STAT_LOG_STREAMS] - before.value[STAT_LOG_STREAMS], 1u);
  // Booked by what they carried: the stream itself, and the access before it as other traffic.
  const uint64_t* log = after.value + STAT_CARRIED_FIRST + 3 * CARRIED_LOG;
  EXPECT_EQ(log[0], 46u + 63u * 34u);
  EXPECT_EQ(log[1], 1u);
  EXPECT_EQ(log[2], 1000u + (46u + 63u * 34u) * 520u);
  const uint64_t* other = after.value + STAT_CARRIED_FIRST + 3 * CARRIED_OTHER;
  const uint64_t* otherBefore = before.value + STAT_CARRIED_FIRST + 3 * CARRIED_OTHER;
  EXPECT_EQ(other[0] - otherBefore[0], 9u);
}

TEST_F(DriverInterface, AStreamResumesAtEachPageWhoseCrcFailed) {
  Open([](BenchState& state) {
    LoggerSetCrcFault(state.loggers[0].faults, 130, 1);
    LoggerSetCrcFault(state.loggers[0].faults, 160, 1);
  });
  FindLogger();
  static uint8_t memory[LOGGER_MEMORY_SIZE];
  uint16_t cursor = 128;
  EXPECT_FALSE(ReadStream(191, cursor, memory));
  EXPECT_EQ(cursor, 130);
  EXPECT_FALSE(ReadStream(191, cursor, memory));
  EXPECT_EQ(cursor, 160);
  EXPECT_TRUE(ReadStream(191, cursor, memory));
  EXPECT_EQ(cursor, 192);
  EXPECT_EQ(memory[0x1040], static_cast<uint8_t>(0x40 * 3));
}

TEST_F(DriverInterface, ACopyWithAWrongAuthorizationLeavesTheMemory) {
  Open();
  FindLogger();
  const std::vector<uint8_t> thresholds = {0x64, 0x82};
  const int refused = WriteAndCopy(0x20B, thresholds, 0x0D);
  EXPECT_NE(refused, 0xAA);
  EXPECT_NE(refused, 0x55);
  uint8_t page[32] = {};
  ASSERT_EQ(NetReadPage(handle, stateBuffer, 16, page, 0), 32);
  EXPECT_EQ(page[REG_LOW_THRESHOLD], 0);
  EXPECT_EQ(WriteAndCopy(0x20B, thresholds, 0x0C), 0xAA);
  ASSERT_EQ(NetReadPage(handle, stateBuffer, 16, page, 0), 32);
  EXPECT_EQ(page[REG_LOW_THRESHOLD], 0x64);
  EXPECT_EQ(page[REG_HIGH_THRESHOLD], 0x82);
}

TEST_F(DriverInterface, ClearMemoryWorksOnlyAfterTheEnableBit) {
  Open([](BenchState& state) {
    const uint8_t rate = 1;
    LoggerStore(state.loggers[0], REGISTER_PAGE + REG_SAMPLE_RATE, &rate, 1);
  });
  FindLogger();
  auto clear = [this] {
    NetAccess(handle, stateBuffer);
    NetSendByte(handle, 0x3C);
    NetReset(handle);
  };
  clear();
  EXPECT_EQ(StatusByte() & (STATUS_CLEARED | STATUS_MISSION), STATUS_MISSION);
  ASSERT_EQ(WriteAndCopy(0x20E, {0x40}, 0x0E), 0xAA);
  clear();
  EXPECT_EQ(StatusByte() & (STATUS_CLEARED | STATUS_MISSION), STATUS_CLEARED);
}

TEST_F(DriverInterface, AccessTriesFiveTimesOnAShortedBus) {
  Open([](BenchState& state) { state.shortCount = 9; });
  EXPECT_EQ(NetSetup(handle), 2);
  EXPECT_EQ(NetAccess(handle, stateBuffer), 0);  // five shorts
  EXPECT_EQ(NetAccess(handle, stateBuffer), 1);  // three more, then through
  EXPECT_EQ(NetSetup(handle), 1);
}

TEST_F(DriverInterface, ReadPageFailsWithTheFaultsCode) {
  Open([](BenchState& state) {
    state.readPageCode = 9;
    state.readPageCount = 2;
  });
  FindLogger();
  uint8_t page[32];
  EXPECT_EQ(NetReadPage(handle, stateBuffer, 16, page, 0), -9);
  EXPECT_EQ(NetReadPage(handle, stateBuffer, 16, page, 0), -9);
  EXPECT_EQ(NetReadPage(handle, stateBuffer, 16, page, 0), 32);
}

}  // namespace
}  // namespace sim
