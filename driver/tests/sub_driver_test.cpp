// The sub-driver operations against the scripted driver: register packing and masking, result
// mapping, the setup and reset tables, the access retries and the identity buffer.
#include "driver/sub_driver.h"

#include <gtest/gtest.h>

#include <cstring>

#include "driver/sub_driver_more.h"
#include "driver/tests/driver_fixture.h"

namespace {

// Checks how the sub-driver operations build their registers and read the replies, against the
// fixture's fake on vector 0x62. Operations with the common mapping run through a table in
// CheckOperations; those that judge DX, try again or work on the driver's memory have tests of
// their own. They all share DriverRegisters, where an input stays until another operation sets it,
// and depend on SubDriverVector, which a test zeroes to play a missing driver. A bus short is read
// from DX: DH and DL have a bit in common.
constexpr int32_t PORT3 = 0x13;  // a handle's low 4 bits are its port

using SubDriverTest = DriverTest;

TEST_F(SubDriverTest, PacksRegistersAndMapsResults) {
  uint8_t* s = state_;
  uint8_t* b = buffer_;
  // Wide arguments show which fields are masked. SendByte is not: 0x13C OR-ed into 0x3200 gives
  // 0x333C, so its bit 8 changes the function number. SearchFamily is: 0x121 arrives as 0x21.
  // SubOp03 keeps one bit of the answer, so AL 3 gives 1. In SubOp0E02 the byte 0x1AB leaves 0xAB
  // in CL, while bit 1 and two bits of 7 make CH 1 + 6 = 7. The Access rows use DX values without
  // a common bit, such as 0x0201, as a short would cause more calls than the one expected.
  std::vector<OperationCase> cases = {
      {"SendByte",
       false,
       [] { return NetSendByte(PORT3, 0x3C); },
       0x323C,
       {},
       {},
       0,
       {0, 0xFF01, 0, 0, 0, 0},
       1},
      {"SendByte unmasked",
       false,
       [] { return NetSendByte(PORT3, 0x13C); },
       0x333C,
       {},
       {},
       0,
       {0, 0x00C8, 0, 0, 0, 0},
       200},
      {"FindDevice",
       false,
       [s] { return NetFindDevice(PORT3, s); },
       0x3500,
       {},
       {},
       0,
       {0, 0x7701, 0, 0, 0, 0},
       1},
      {"SearchFamily",
       false,
       [s] { return NetSearchFamily(PORT3, s, 0x121); },
       0x3D01,
       0x0021,
       {},
       0,
       {0, 0x0000, 0, 0, 0, 0},
       1},
      {"ReadPage 16",
       false,
       [s, b] { return NetReadPage(PORT3, s, 16, b, 0); },
       0x3D03,
       0x0010,
       {},
       32,
       {0, 0x0020, 0, 0, 0, 0},
       32},
      {"ReadPage masked",
       false,
       [s, b] { return NetReadPage(PORT3, s, 0x1FF, b, 3); },
       0x3D03,
       0x01FF,
       {},
       32,
       {0, 0x0020, 0, 0, 0, 0},
       32},
      {"SubOp0E03",
       false,
       [] { return NetSubOp0E03(PORT3, 3, 0x1FF); },
       0x3E03,
       0x01FF,
       {},
       0,
       {0, 0, 0, 0x1205, 0, 0},
       5},
      {"BlockStart",
       false,
       [b] { return NetBlockStart(PORT3, b, 10); },
       0x3C00,
       10,
       {},
       10,
       {0, 0, 0, 0x8000, 0, 0},
       -32768},
      {"BlockContinue",
       false,
       [b] { return NetBlockContinue(PORT3, b, 11); },
       0x3E04,
       11,
       {},
       11,
       {0, 0, 0, 11, 0, 0},
       11},
      {"SubOp03",
       false,
       [] { return NetSubOp03(PORT3, 0x55); },
       0x3355,
       {},
       {},
       0,
       {0, 0x0003, 0, 0, 0, 0},
       1},
      {"SubOp04",
       false,
       [s] { return NetSubOp04(PORT3, s); },
       0x3400,
       {},
       {},
       0,
       {0, 0x01FE, 0, 0, 0, 0},
       254},
      {"SubOp08",
       false,
       [s] { return NetSubOp08(PORT3, s); },
       0x3800,
       {},
       {},
       0,
       {0, 0x0002, 0, 0, 0, 0},
       2},
      {"SubOp09",
       false,
       [s] { return NetSubOp09(PORT3, s); },
       0x3900,
       {},
       {},
       0,
       {0, 0x0003, 0, 0, 0, 0},
       3},
      {"SubOp0A",
       false,
       [s, b] { return NetSubOp0A(PORT3, s, 0x1F, b, 24, 0x123); },
       0x3A1F,
       0x0123,
       {},
       24,
       {0, 0, 0, 0xFFFF, 0, 0},
       -1},
      {"SubOp0B",
       false,
       [s, b] { return NetSubOp0B(PORT3, s, 0x05, b, 8, 7); },
       0x3B05,
       7,
       {},
       8,
       {0, 0, 0, 7, 0, 0},
       7},
      {"SubOp0D02",
       false,
       [s] { return NetSubOp0D02(PORT3, s); },
       0x3D02,
       {},
       {},
       0,
       {0, 0x0000, 0, 0, 0, 0},
       1},
      {"SubOp0D05",
       false,
       [s] { return NetSubOp0D05(PORT3, s, 0x1AB); },
       0x3D05,
       0x00AB,
       {},
       0,
       {0, 0x0004, 0, 0, 0, 0},
       4},
      {"SubOp0D06",
       false,
       [s] { return NetSubOp0D06(PORT3, s, 3, 3, 0x1AB); },
       0x3D06,
       0x03AB,
       {},
       0,
       {0, 0x0005, 0, 0, 0, 0},
       5},
      {"SubOp0D04",
       false,
       [s] {
         // v 8 gives (8 >> 2) AND 3 = 2; with bitA as 4 and bitB as 8, DH is 0x0E. The byte 0x1AB
         // is cut to 0xAB, so DX is 0x0EAB.
         uint16_t v = 8;
         return NetSubOp0D04(PORT3, s, 0x1AB, 9, 1, v, 1);
       },
       0x3D04,
       9,
       0x0EAB,
       0,
       {0, 0x0007, 0, 0, 0x0300, 0},
       7},
      {"SubOp0D07",
       false,
       [s, b] {
         // v 12 gives 3, which is 0x3000 in bits 12-13; the number 0x1ABC keeps its low 12 bits,
         // 0xABC. Together they are 0x3ABC. The returned CX 0xF123 is cut the same way to 0x123.
         uint16_t v = 12;
         return NetSubOp0D07(PORT3, s, b, 16, 0x1ABC, 5, v);
       },
       0x3D07,
       5,
       0x3ABC,
       16,
       {0, 0, 0, 0xF123, 0x1000, 0},
       0x123},
      {"SubOp0E01",
       false,
       [] { return NetSubOp0E01(PORT3); },
       0x3E01,
       {},
       {},
       0,
       {0, 0x0000, 0, 0, 0, 0},
       1},
      {"SubOp0E02",
       false,
       [] { return NetSubOp0E02(PORT3, 1, 0x1AB, 7); },
       0x3E02,
       0x07AB,
       {},
       0,
       {0, 0, 0, 0x1142, 0, 0},
       0x42},
      {"SubOp0E06",
       false,
       [b] { return NetSubOp0E06(PORT3, b, 12); },
       0x3E06,
       {},
       {},
       12,
       {0, 0x0009, 0, 0, 0, 0},
       9},
      {"SubOp0F",
       false,
       [] { return NetSubOp0F(PORT3); },
       0x3F00,
       {},
       {},
       0,
       {0, 0x0000, 0, 0, 0, 0},
       1},
      {"Access",
       false,
       [s] { return NetAccess(PORT3, s); },
       0x3600,
       {},
       {},
       0,
       {0, 0x0001, 0, 0, 0x0100, 0},
       1},
      {"AccessF0",
       false,
       [s] { return NetAccessF0(PORT3, s); },
       0x36F0,
       {},
       {},
       0,
       {0, 0x0001, 0, 0, 0x0201, 0},
       1},
      {"Access69",
       false,
       [s] { return NetAccess69(PORT3, s); },
       0x3669,
       {},
       {},
       0,
       {0, 0x0002, 0, 0, 0, 0},
       2},
      {"AccessEC",
       false,
       [s] { return NetAccessEC(PORT3, s); },
       0x36EC,
       {},
       {},
       0,
       {0, 0x0001, 0, 0, 0, 0},
       1},
  };
  CheckOperations(main_, sub_, cases);
}

TEST_F(SubDriverTest, SubOp0A08TakesThePortOfTheSessionAndGivesAxUnsigned) {
  // The operation has no handle argument, so the port 3 in AX 0x3A08 can come from this global
  // alone.
  SessionHandle = PORT3;
  uint8_t* b = buffer_;
  // The result is 32 bits wide so that AX 0xFFFE stays 65534 and cannot be mistaken for an error
  // such as -2.
  std::vector<OperationCase> cases = {
      {"SubOp0A08",
       false,
       [b] { return NetSubOp0A08(4, b, 8, 0x1AB, 0x1F); },
       0x3A08,
       4,
       0x0FAB,
       8,
       {0, 0xFFFE, 0, 0, 0, 0},
       0xFFFE},
  };
  CheckOperations(main_, sub_, cases);
}

// These two do not turn a set carry into minus AL throughout: Reset gives 5 for AL 0x21, where the
// common mapping gives -33.
TEST_F(SubDriverTest, SetupAndResetMapTheirOwnResults) {
  struct Row {
    int16_t (*operation)(int32_t);
    DriverReply reply;
    int16_t result;
  };
  // With carry clear, Setup gives 1 for AX 1 and looks at the short bits only for AX 0: DH 2 AND
  // DL 3 leaves 2, a short. Reset weighs different bits. With AX 1 a common bit 2 turns the result
  // from 1 into 2, as in 0x0C07, where 0x0C AND 7 is 4. With AX 0 a common bit 0 gives 3, while a
  // common bit 2 still gives 0.
  const Row rows[] = {
      {NetSetup, {0, 0x0001, 0, 0, 0x0303, 0}, 1},  // ready, whatever the short bits
      {NetSetup, {0, 0x0000, 0, 0, 0x0203, 0}, 2},  // shorted: bit 1 in DH and DL
      {NetSetup, {0, 0x0000, 0, 0, 0x0201, 0}, 0},  // no common bit: no short
      {NetSetup, {1, 0x0002, 0, 0, 0, 0}, 3},      {NetSetup, {1, 0x0000, 0, 0, 0, 0}, 4},
      {NetReset, {0, 0x0001, 0, 0, 0x0404, 0}, 2}, {NetReset, {0, 0x0001, 0, 0, 0x0C07, 0}, 2},
      {NetReset, {0, 0x0001, 0, 0, 0x0403, 0}, 1}, {NetReset, {0, 0x0000, 0, 0, 0x0101, 0}, 3},
      {NetReset, {0, 0x0000, 0, 0, 0x0404, 0}, 0}, {NetReset, {1, 0x0001, 0, 0, 0, 0}, -1},
      {NetReset, {1, 0x0021, 0, 0, 0, 0}, 5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << (row.operation == NetSetup ? "Setup" : "Reset") << " AX "
                                    << row.reply.ax << " DX " << row.reply.dx);
    sub_.calls.clear();
    sub_.Answer({row.reply});
    EXPECT_EQ(row.operation(PORT3), row.result);
    ASSERT_EQ(sub_.calls.size(), 1u);
    EXPECT_EQ(sub_.calls[0].registers.ax, row.operation == NetSetup ? 0x3000 : 0x3100);
  }
  // A missing driver is the one failure that these two report like the other operations.
  SubDriverVector = 0;
  EXPECT_EQ(NetSetup(PORT3), NET_NO_DRIVER);
  EXPECT_EQ(NetReset(PORT3), NET_NO_DRIVER);
}

TEST_F(SubDriverTest, AccessTriesAgainWhileTheBusIsShort) {
  // AL says 1, but DH 1 AND DL 1 is 1: the short outweighs the answer in AL.
  const DriverReply shorted{0, 0x0001, 0, 0, 0x0101, 0};
  const DriverReply selected{0, 0x0001, 0, 0, 0x0000, 0};
  struct Row {
    const char* name;
    std::vector<DriverReply> replies;
    int16_t result;
    size_t calls;
  };
  // Five calls are the limit, and a good answer at the fifth still counts. A single scripted reply
  // repeats, so the first row stays short to the end and gives 0 rather than AL. In the second row
  // the carry is judged before the short: its DX shows a short too, yet the call gives -7 without
  // another try.
  const Row rows[] = {
      {"five shorts", {shorted}, 0, 5},
      {"failed at once", {{1, 0x0007, 0, 0, 0x0101, 0}}, -7, 1},
      {"short, then selected", {shorted, selected}, 1, 2},
      {"selected at the fifth", {shorted, shorted, shorted, shorted, selected}, 1, 5},
  };
  int16_t (*const accesses[])(int32_t, uint8_t*) = {NetAccess, NetAccessF0, NetAccess69,
                                                    NetAccessEC};
  for (auto access : accesses) {
    for (const Row& row : rows) {
      SCOPED_TRACE(row.name);
      // The fake chooses its reply by the number of recorded calls; without clearing, a row would
      // start in the middle of its script.
      sub_.calls.clear();
      sub_.Answer(row.replies);
      EXPECT_EQ(access(PORT3, state_), row.result);
      EXPECT_EQ(sub_.calls.size(), row.calls);
    }
  }
}

TEST_F(SubDriverTest, OutValuesChangeOnlyOnSuccess) {
  uint16_t v = 8;
  sub_.Answer({{0, 0x0001, 0, 0, 0x0100, 0}});
  NetSubOp0D04(PORT3, state_, 0, 0, 0, v, 0);
  EXPECT_EQ(v, 4);  // 2 << 1
  // DH 3 would make v 2 << 3 = 16 if the failed reply were used.
  sub_.Answer({{1, 0x0001, 0, 0, 0x0300, 0}});
  NetSubOp0D04(PORT3, state_, 0, 0, 0, v, 0);
  EXPECT_EQ(v, 4) << "left alone on a failed call";
  uint16_t w = 4;
  // The top bits hold the answer here: 0x3000 >> 12 is 3, so w becomes 2 << 3 = 16.
  sub_.Answer({{0, 0, 0, 0, 0x3000, 0}});
  NetSubOp0D07(PORT3, state_, buffer_, 8, 0, 0, w);
  EXPECT_EQ(w, 16);
  // DX 0 would make w 2 if the failed reply were used.
  sub_.Answer({{1, 0, 0, 0, 0x0000, 0}});
  NetSubOp0D07(PORT3, state_, buffer_, 8, 0, 0, w);
  EXPECT_EQ(w, 16) << "left alone on a failed call";
  SubDriverVector = 0;
  NetSubOp0D04(PORT3, state_, 0, 0, 0, v, 0);
  NetSubOp0D07(PORT3, state_, buffer_, 8, 0, 0, w);
  EXPECT_EQ(v, 4);
  EXPECT_EQ(w, 16);
}

TEST_F(SubDriverTest, UnnamedInputsKeepTheirValuesFromCallToCall) {
  // Sets CX in the shared register block; NetSetup names no CX, so the driver sees the old value
  // again. An operation that depends on a register therefore has to set it itself.
  NetSubOp0D05(PORT3, state_, 0xAB);
  NetSetup(PORT3);
  ASSERT_EQ(sub_.calls.size(), 2u);
  EXPECT_EQ(sub_.calls[1].registers.cx, 0x00AB);
  EXPECT_EQ(DriverRegisters.inCx, 0x00AB);
  EXPECT_EQ(DriverRegisters.inAx, 0x3000);
}

TEST_F(SubDriverTest, CurrentIdReadsAndWritesTheDriversIdentityBuffer) {
  sub_.ServeIdentity();
  const uint8_t found[8] = {0x21, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77};
  std::memcpy(sub_.identity, found, 8);
  // The first entry is 0 for the call that reads, and nonzero further down for the one that
  // writes. The other entries start at 0xFFFF so that a high byte left standing would fail the
  // comparison.
  uint16_t id[8] = {0, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  EXPECT_EQ(NetCurrentId(PORT3, state_, id), 1);
  ASSERT_EQ(sub_.calls.size(), 1u);
  EXPECT_EQ(sub_.calls[0].registers.ax, 0x3700);
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(id[i], found[i]) << "entry " << i;

  // Entries are words but the identity holds bytes, so the low byte is stored: 0x121 becomes 0x21
  // and 0x1A0 becomes 0xA0.
  const uint16_t written[8] = {0x121, 0x1A0, 2, 3, 4, 5, 6, 0xFF};
  std::memcpy(id, written, sizeof id);
  EXPECT_EQ(NetCurrentId(PORT3, state_, id), 1);
  const uint8_t expected[8] = {0x21, 0xA0, 2, 3, 4, 5, 6, 0xFF};
  // The write goes straight into the memory whose address the driver returned, which is why it
  // shows in the fake's own array.
  EXPECT_EQ(std::memcmp(sub_.identity, expected, 8), 0);
}

TEST_F(SubDriverTest, CurrentIdRefusesAnAddressNamingNoLentMemory) {
  sub_.Answer({{0, 0, 0x0000, 0, 0, 0x9000}});  // ES:BX = 9000:0000, never lent
  uint16_t id[8] = {0, 1, 2, 3, 4, 5, 6, 7};
  // The reply has carry clear, so this 0 reports the unreachable address and not a failed call;
  // the entries keep their values.
  EXPECT_EQ(NetCurrentId(PORT3, state_, id), 0);
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(id[i], i);
  SubDriverVector = 0;
  // Drops the call made above, so that the empty list proves nothing was issued without a driver.
  sub_.calls.clear();
  EXPECT_EQ(NetCurrentId(PORT3, state_, id), NET_NO_DRIVER);
  EXPECT_TRUE(sub_.calls.empty());
}

}  // namespace
