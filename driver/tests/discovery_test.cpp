// Finding the drivers by their ID strings, reading the IDs as versions, the call gate, and
// sessions, which renew the discovery.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "driver/driver_gate.h"
#include "driver/tests/fake_driver.h"

namespace {

class DiscoveryTest : public ::testing::Test {
 protected:
  // The tests hand these globals to the discovery or let a session fill them, so they are zeroed
  // here; otherwise a vector found in one test would still be set in the next.
  void TearDown() override {
    SubDriverVector = 0;
    MainDriverVector = 0;
  }
};

TEST_F(DiscoveryTest, HighestMatchingVectorWins) {
  FakeDriver mainLow(0x60, "ZARNF one");
  FakeDriver subOnly(0x62, "VYRF00");
  FakeDriver mainHigh(0x63, "ZARNF two");
  // Both start at a value that is no expected result, so the checks pass only if the call stores
  // the vectors. The sub-driver is found on 0x62 although a main driver sits higher, since each
  // kind is matched on its own.
  uint16_t sub = 9;
  uint16_t main = 9;
  EXPECT_EQ(NetFindDrivers(sub, main), 1);
  EXPECT_EQ(main, 0x63);
  EXPECT_EQ(sub, 0x62);
}

TEST_F(DiscoveryTest, RecognisesTheDriversByTheirIds) {
  struct Row {
    const char* id;
    bool main;
    bool sub;
  };
  // Text after the matched start is ignored, as in "ZARNF main 3.11", while a shorter ID does not
  // match. For the other kind the seventh character counts: "VYRF00X" is refused, "VYRF00Y serial"
  // and the bare "VYRF00" are taken.
  const Row rows[] = {
      {"ZARNF", true, false},
      {"ZARNF main 3.11", true, false},
      {"ZARNG", false, false},
      {"ZARN", false, false},
      {"VYRF", false, true},
      {"VYRF00X", false, false},
      {"VYRF00Y serial", false, true},
      {"VYRF00", false, true},
      {"VYR", false, false},
      {"VYRG00", false, false},
      {"", false, false},
  };
  // The driver lives for one row only, so each ID is looked for with no other driver present. The
  // return value is not checked, because at most one of the two kinds can be found.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    FakeDriver driver(0x64, row.id);
    uint16_t sub = 0;
    uint16_t main = 0;
    NetFindDrivers(sub, main);
    EXPECT_EQ(main, row.main ? 0x64 : 0);
    EXPECT_EQ(sub, row.sub ? 0x64 : 0);
  }
}

TEST_F(DiscoveryTest, ReadsIdsOfUpToFiftyCharacters) {
  // 5 + 45 = 50 characters, the longest ID accepted; with its terminator it takes 51 of the 64
  // bytes.
  const std::string fifty = "ZARNF" + std::string(45, 'a');
  char text[64];
  {
    FakeDriver driver(0x65, fifty);
    // The fill holds no zero byte, so the string compared below ends at 50 characters only if the
    // call writes the terminator itself.
    std::memset(text, '#', sizeof text);
    EXPECT_EQ(NetReadDriverId(0x65, text), 1);
    EXPECT_EQ(std::string(text), fifty);
  }
  {
    FakeDriver driver(0x65, fifty + "b");  // length byte 51
    std::memset(text, '#', sizeof text);
    EXPECT_EQ(NetReadDriverId(0x65, text), -1);
    EXPECT_EQ(text[0], '#') << "the buffer is left as it was";
    // An ID that is too long also hides its driver from the discovery, although it starts with the
    // matching text.
    uint16_t sub = 0;
    uint16_t main = 0;
    EXPECT_EQ(NetFindDrivers(sub, main), 0);
    EXPECT_EQ(main, 0);
  }
}

TEST_F(DiscoveryTest, EmptyOrUnreadableVectorsArePassedOver) {
  char text[64] = "unchanged";
  EXPECT_EQ(NetReadDriverId(0x66, text), 0) << "0000:0000";
  // A non-zero address that cannot be read gives 0, the same as an empty vector, and not the -1 of
  // an ID that is too long. No FakeDriver owns this vector, so the test clears it by hand.
  InstallHandler(0x66, FarPointer{0x9000, 0}, nullptr, nullptr);  // names no lent memory
  EXPECT_EQ(NetReadDriverId(0x66, text), 0);
  ClearVector(0x66);
  EXPECT_STREQ(text, "unchanged");
}

TEST_F(DiscoveryTest, VersionsAreTheIdsOfTheDriversFound) {
  char text[64] = "unchanged";
  EXPECT_EQ(NetMainDriverVersion(text), 0);
  EXPECT_EQ(NetSubDriverVersion(0, text), 0);
  EXPECT_STREQ(text, "unchanged");
  FakeDriver main(0x61, "ZARNF main 3.11");
  FakeDriver sub(0x62, "VYRF00 serial 3.10");
  // The globals themselves are passed as the outputs, which is what lets the version calls below
  // find their drivers; before this, both gave 0 and left the text alone.
  ASSERT_EQ(NetFindDrivers(SubDriverVector, MainDriverVector), 1);
  EXPECT_EQ(NetMainDriverVersion(text), 1);
  EXPECT_STREQ(text, "ZARNF main 3.11");
  EXPECT_EQ(NetSubDriverVersion(7, text), 1);
  EXPECT_STREQ(text, "VYRF00 serial 3.10");
}

TEST_F(DiscoveryTest, CallGateLoadsInputsAndStoresOutputsOnly) {
  FakeDriver sub(0x62, "VYRF00");
  sub.Answer({{1, 0xAAAA, 0xBBBB, 0xCCCC, 0xDDDD, 0xEEEE}});
  // Six inputs, six outputs, then ES = 7, DS = 8 and carry = 1. The carry is set on purpose: the
  // driver must still see it clear.
  DriverRegisterBlock registers{1, 2, 3, 4, 5, 6, 0, 0, 0, 0, 0, 0, 7, 8, 1};
  NetCallDriver(0x62, registers);
  ASSERT_EQ(sub.calls.size(), 1u);
  const RegisterBlock& in = sub.calls[0].registers;
  EXPECT_EQ(in.ax, 1);
  EXPECT_EQ(in.di, 6);
  EXPECT_EQ(in.es, 7);
  EXPECT_EQ(in.ds, 8);
  EXPECT_EQ(in.carry, 0);
  EXPECT_EQ(registers.inAx, 1) << "inputs stay for the next call";
  EXPECT_EQ(registers.outAx, 0xAAAA);
  EXPECT_EQ(registers.outBx, 0xBBBB);
  EXPECT_EQ(registers.outDx, 0xDDDD);
  // The scripted reply has no SI, so the driver hands back the 5 it was given, and that is stored
  // as the output.
  EXPECT_EQ(registers.outSi, 5);
  // ES has a single field for both directions, so the reply replaces the 7 that went in; unlike
  // inAx, it must be set again before a next call that needs it.
  EXPECT_EQ(registers.es, 0xEEEE);
  EXPECT_EQ(registers.carry, 1);
}

// The handle is the port number, whatever the sub-driver would answer: no driver function is
// issued for a session, so a sub-driver that answers every function with AL 0 and carry clear
// (as one that knows no session functions may) changes nothing.
TEST_F(DiscoveryTest, SessionHandleIsThePortNumberAndNoDriverFunctionIsIssued) {
  struct Case {
    const char* driver;
    std::vector<DriverReply> replies;  // empty: the registers come back as they went in
  };
  const Case cases[] = {{"echoing", {}}, {"AL 0, carry clear", {{0, 0x0000, 0, 0, 0, 0}}}};
  for (const Case& c : cases) {
    // Held by pointer so that the main driver can be removed partway through the case.
    auto main = std::make_unique<FakeDriver>(0x61, "ZARNF");
    auto sub = std::make_unique<FakeDriver>(0x62, "VYRF");
    sub->Answer(c.replies);
    main->Answer(c.replies);
    EXPECT_EQ(NetStartSession(3, 5, 0, 0), 3) << c.driver;
    EXPECT_EQ(NetStartSession(-3, 5, 0, 0), -3) << c.driver;
    // Port 0 gives handle 0, the same value that a missing driver gives below, so the result alone
    // does not tell the two apart.
    EXPECT_EQ(NetStartSession(0, 5, 0, 0), 0) << c.driver;
    // The handle for 0x13 is 3: the 0x10 is not part of it.
    EXPECT_EQ(NetStartPortSession(0x13), 3) << c.driver;
    EXPECT_EQ(NetEndSession(3), 1) << c.driver;
    EXPECT_EQ(NetEndSession(0), 1) << c.driver;
    EXPECT_EQ(NetCheckSession(-1), 1) << c.driver;
    EXPECT_TRUE(sub->calls.empty() && main->calls.empty()) << c.driver;
    // The test never calls NetFindDrivers, so this vector was set by starting a session.
    EXPECT_EQ(MainDriverVector, 0x61) << c.driver;
    // Only the main driver goes; the sub-driver stays installed, yet its vector is cleared too by
    // the next session start.
    main.reset();
    EXPECT_EQ(NetStartSession(3, 5, 0, 0), 0) << c.driver;
    EXPECT_EQ(MainDriverVector, 0) << c.driver;
    EXPECT_EQ(SubDriverVector, 0) << c.driver << ": both vectors cleared when a driver is gone";
  }
}

}  // namespace
