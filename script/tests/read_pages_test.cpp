// ReadPages against the scripted sub-driver: the select and read command, one exchange per
// page, the CRC check, and the resume at a failed page.
#include "script/read_pages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "mission/device_id.h"
#include "script/tests/fake_drivers.h"

namespace {

// Calls ReadPages with a page range, a cursor and a target area, and judges it by the cursor, the
// stored bytes and the blocks the fake sub-driver recorded. The cursor is the state that links
// calls: it stops at the failed page, and passing it in again resumes there. Faults are set in
// drivers.sub before the call, and calls is cleared where a later read's exchanges are counted.
class ReadPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < FAKE_MEMORY_SIZE; ++i) {
      // Page p starts with the byte 225 * p modulo 256, which differs for all 192 pages, so a page
      // stored in the wrong place is noticed.
      drivers.sub.memory[i] = static_cast<uint8_t>(i * 7 + i / 32);
    }
  }

  // Starts are listed before continuations, so this is the order on the bus only while calls holds
  // a single start.
  std::vector<FakeCall> Exchanges() const {
    std::vector<FakeCall> found = drivers.sub.CallsOf(0x0C);
    for (const FakeCall& call : drivers.sub.CallsOf(0x0E, 0x04))
      found.push_back(call);
    return found;
  }

  bool Stored(const uint8_t* area, int offsetPage, int page) const {
    return std::memcmp(area + offsetPage * 32, drivers.sub.memory + page * 32, 32) == 0;
  }

  FakeDrivers drivers;
  uint8_t target[64 * 32] = {};
};

// The 46 bytes are 0x55, 8 identity bytes, 0xA5, 2 address bytes and 34 slots sent as 0xFF. Page
// 17 is address 17 * 32 = 0x220, so low 0x20 and high 0x02.
TEST_F(ReadPagesTest, OnePageIsOneSelectAndCommandExchangeOf46Bytes) {
  struct Case {
    int16_t page;
    uint8_t low, high;
  };
  for (const Case c :
       {Case{17, 0x20, 0x02}, Case{64, 0x00, 0x08}, Case{128, 0x00, 0x10}, Case{191, 0xE0, 0x17}}) {
    drivers.sub.calls.clear();
    int16_t cursor = c.page;
    ASSERT_EQ(ReadPages(c.page, 1, cursor, target), 1) << c.page;
    EXPECT_EQ(cursor, c.page + 1);
    ASSERT_EQ(drivers.sub.CallsOf(0x0C).size(), 1u);
    EXPECT_TRUE(drivers.sub.CallsOf(0x0E, 0x04).empty());
    const std::vector<uint8_t> sent = drivers.sub.CallsOf(0x0C)[0].sent;
    ASSERT_EQ(sent.size(), 46u);
    EXPECT_EQ(sent[0], 0x55);
    EXPECT_EQ(0, std::memcmp(sent.data() + 1, drivers.sub.identity, 8));
    EXPECT_EQ(sent[9], 0xA5);
    EXPECT_EQ(sent[10], c.low) << c.page;
    EXPECT_EQ(sent[11], c.high) << c.page;
    EXPECT_EQ(std::vector<uint8_t>(sent.begin() + 12, sent.end()), std::vector<uint8_t>(34, 0xFF));
    EXPECT_TRUE(Stored(target, 0, c.page));
  }
}

TEST_F(ReadPagesTest, TheLogIsOneStreamOfPagesAfterOneCommand) {
  int16_t cursor = 128;
  ASSERT_EQ(ReadPages(128, 64, cursor, target), 1);
  EXPECT_EQ(cursor, 192);
  const std::vector<FakeCall> exchanges = Exchanges();
  ASSERT_EQ(exchanges.size(), 64u);
  EXPECT_EQ(exchanges[0].sent.size(), 46u);
  for (std::size_t i = 1; i < exchanges.size(); ++i) {
    EXPECT_EQ(exchanges[i].sent, std::vector<uint8_t>(34, 0xFF)) << i;
  }
  EXPECT_EQ(0, std::memcmp(target, drivers.sub.memory + 128 * 32, 64 * 32));
}

TEST_F(ReadPagesTest, AFailedPageStopsTheReadAndTheNextCallResumesThere) {
  drivers.sub.crcFaultPage = 130;
  drivers.sub.crcFaultCount = 1;
  int16_t cursor = 128;
  EXPECT_EQ(ReadPages(128, 64, cursor, target), 0);
  EXPECT_EQ(cursor, 130);
  EXPECT_TRUE(Stored(target, 0, 128));
  EXPECT_TRUE(Stored(target, 1, 129));
  // The page came with right data and a wrong CRC, and must not reach the target, which still
  // holds zeros.
  EXPECT_FALSE(Stored(target, 2, 130));

  drivers.sub.calls.clear();
  ASSERT_EQ(ReadPages(128, 64, cursor, target), 1);
  EXPECT_EQ(cursor, 192);
  // A fresh select and command for address 0x1040, and page 130 lands at offset 64.
  const std::vector<FakeCall> exchanges = Exchanges();
  // Pages 130 to 191 are 62 exchanges.
  ASSERT_EQ(exchanges.size(), 62u);
  EXPECT_EQ(exchanges[0].sent[10], 0x40);
  EXPECT_EQ(exchanges[0].sent[11], 0x10);
  EXPECT_EQ(0, std::memcmp(target, drivers.sub.memory + 128 * 32, 64 * 32));
}

// Exchange 0 carries page 64 and exchange 1 page 65, so the cursor stops at 65.
TEST_F(ReadPagesTest, AShortExchangeFailsAtThatPage) {
  drivers.sub.shortExchangeAt = 1;
  int16_t cursor = 64;
  EXPECT_EQ(ReadPages(64, 4, cursor, target), 0);
  EXPECT_EQ(cursor, 65);
}

TEST_F(ReadPagesTest, ABusAnsweringAllOnesOrAllZerosFails) {
  drivers.sub.loggerPresent = false;
  for (const uint8_t silence : {uint8_t{0xFF}, uint8_t{0x00}}) {
    drivers.sub.silentByte = silence;
    int16_t cursor = 17;
    EXPECT_EQ(ReadPages(17, 3, cursor, target), 0) << int{silence};
    EXPECT_EQ(cursor, 17);
  }
}

// The 0xF0 access is tried when 0x0E03 answers 1, and the 0x69 access takes over when either of
// them answers 0.
TEST_F(ReadPagesTest, PreparationCallsTheFallbackAccessOnlyWhenNeeded) {
  struct Case {
    uint8_t op0E03;
    uint8_t accessF0;
    std::size_t f0Calls, fallbackCalls;
  };
  for (const Case c : {Case{1, 1, 1, 0}, Case{0, 1, 0, 1}, Case{1, 0, 1, 1}}) {
    drivers.sub.calls.clear();
    drivers.sub.op0E03Cl = c.op0E03;
    drivers.sub.accessF0Al = c.accessF0;
    int16_t cursor = 17;
    EXPECT_EQ(ReadPages(17, 3, cursor, target), 1);
    EXPECT_EQ(drivers.sub.CallsOf(0x06, 0xF0).size(), c.f0Calls);
    EXPECT_EQ(drivers.sub.CallsOf(0x06, 0x69).size(), c.fallbackCalls);
  }
}

TEST_F(ReadPagesTest, ReadsTheCurrentIdentityFirst) {
  // This stale byte must be replaced by the driver's identity before the select, or the fake would
  // not match the block and the read would fail.
  CurrentDeviceId[0] = 0x55;
  int16_t cursor = 17;
  ASSERT_EQ(ReadPages(17, 1, cursor, target), 1);
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(CurrentDeviceId[i], drivers.sub.identity[i]);
}

}  // namespace
