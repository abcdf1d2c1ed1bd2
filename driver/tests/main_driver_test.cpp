// The main-driver operations against the scripted driver: AX packing with the masked AL part,
// CX and DX, buffers, results, and the record and out word that only a success touches.
#include "driver/main_driver.h"

#include <gtest/gtest.h>

#include "driver/tests/driver_fixture.h"

namespace {

// Runs the main-driver operations through a table and then two closer tests of their outputs. Each
// table row names a call, the registers the driver must receive and the result for a scripted
// reply; CheckOperations plays it against the fixture's fake drivers. The handle's low four bits
// become the top four of AX, so 0x12 puts 2 there and operation 05 arrives as 0x25xx. The later
// tests look at data that leaves by another way than the return value: a record copied from the
// driver's memory and a word taken from CX.
constexpr int32_t PORT2 = 0x12;

using MainDriverTest = DriverTest;

TEST_F(MainDriverTest, PacksRegistersAndMapsResults) {
  uint8_t* s = state_;
  uint8_t* b = buffer_;
  // AH is filled with ones to show that it is dropped: 0xFF05 must give 5.
  const DriverReply al5{0, 0xFF05, 0, 0, 0, 0};
  // For operations that give a fixed 1 on success; AL is 0 here, so the 1 cannot have come from
  // the driver.
  const DriverReply anyOk{0, 0x0000, 0, 0, 0, 0};
  // Many arguments are deliberately too wide, to show the mask: 0x13 arrives as 3 in 05, 0x113 as
  // 0x13 in 0A, 0x1FF as 0xFF in 0C. In 0E03 the first two numbers share the top bits of CX and
  // DX, and their higher bits fall away: 5 and 6 produce the same 0x4000 and 0x8000 as 1 and 2.
  // Results taken from CX are signed, so 0x8000 gives -32768.
  std::vector<OperationCase> cases = {
      {"01",
       true,
       [s] {
         // Local to the lambda, since CheckOperations calls it several times: for the success, for
         // the carry and without a driver.
         uint16_t record[MAIN_RECORD_WORDS];
         return NetMainOp01(PORT2, s, record);
       },
       0x2100,
       {},
       {},
       0,
       al5,
       5},
      {"02",
       true,
       [s] {
         uint16_t record[MAIN_RECORD_WORDS];
         return NetMainOp02(PORT2, s, record);
       },
       0x2200,
       {},
       {},
       0,
       al5,
       5},
      {"03",
       true,
       [s, b] { return NetMainOp03(PORT2, s, b, 40); },
       0x2300,
       {},
       {},
       40,
       {0, 0x00FF, 0, 0, 0, 0},
       255},
      {"04",
       true,
       [s, b] {
         uint16_t word = 0;
         return NetMainOp04(PORT2, s, word, b, 20);
       },
       0x2400,
       {},
       {},
       20,
       al5,
       5},
      {"05", true, [s] { return NetMainOp05(PORT2, s, 0x13); }, 0x2503, {}, {}, 0, anyOk, 1},
      {"06",
       true,
       [s, b] { return NetMainOp06(PORT2, s, 0x1F, b, 8, 0x8001); },
       0x260F,
       0x8001,
       {},
       8,
       {0, 0, 0, 0x8000, 0, 0},
       -32768},
      {"07",
       true,
       [s, b] { return NetMainOp07(PORT2, s, 0x13, b, 8, 2); },
       0x2703,
       2,
       {},
       8,
       {0, 0, 0, 0x0102, 0, 0},
       0x0102},
      {"08", true, [s, b] { return NetMainOp08(PORT2, s, b, 8); }, 0x2800, {}, {}, 8, anyOk, 1},
      {"09", true, [s] { return NetMainOp09(PORT2, s); }, 0x2900, {}, {}, 0, anyOk, 1},
      {"0A",
       true,
       [s, b] { return NetMainOp0A(PORT2, s, 0x113, b, 8); },
       0x2A13,
       {},
       {},
       8,
       anyOk,
       1},
      {"0B",
       true,
       [s, b] { return NetMainOp0B(PORT2, s, 0x13, b, 8); },
       0x2B03,
       {},
       {},
       8,
       anyOk,
       1},
      {"0C",
       true,
       [s, b] { return NetMainOp0C(PORT2, s, 0x1FF, b, 8); },
       0x2CFF,
       {},
       {},
       8,
       anyOk,
       1},
      {"0D",
       true,
       [s, b] { return NetMainOp0D(PORT2, s, 0x180, b, 8); },
       0x2D80,
       {},
       {},
       8,
       anyOk,
       1},
      {"0E01", true, [s] { return NetMainOp0E01(PORT2, s); }, 0x2E01, {}, {}, 0, anyOk, 1},
      {"0E02", true, [s] { return NetMainOp0E02(PORT2, s); }, 0x2E02, {}, {}, 0, anyOk, 1},
      {"0E03",
       true,
       [s, b] { return NetMainOp0E03(PORT2, s, 1, 2, 5, b, 8, 7); },
       0x2E03,
       0x4007,
       0x8005,
       8,
       {0, 0, 0, 0x0033, 0, 0},
       0x33},
      {"0E03 high bits",
       true,
       [s, b] { return NetMainOp0E03(PORT2, s, 5, 6, 0, b, 8, 0); },
       0x2E03,
       0x4000,
       0x8000,
       8,
       {0, 0, 0, 0xFFFF, 0, 0},
       -1},
      {"0E04", true, [s, b] { return NetMainOp0E04(PORT2, s, b, 8); }, 0x2E04, {}, {}, 8, anyOk, 1},
      {"0E05",
       true,
       [s, b] { return NetMainOp0E05(PORT2, s, b, 8); },
       0x2E05,
       {},
       {},
       8,
       {0, 0x0E03, 0, 0, 0, 0},
       3},
  };
  CheckOperations(main_, sub_, cases);
}

TEST_F(MainDriverTest, RecordIsCopiedFromTheDriversAddressOnlyOnSuccess) {
  uint8_t driverRecord[2 * MAIN_RECORD_WORDS];
  // Counting bytes make each word recognisable: bytes 1 and 2 form 0x0201, low byte first, and the
  // last two, 0x27 and 0x28, form 0x2827.
  for (int i = 0; i < 2 * MAIN_RECORD_WORDS; ++i)
    driverRecord[i] = static_cast<uint8_t>(i + 1);
  FarLoan loan(driverRecord, sizeof driverRecord);
  uint16_t record[MAIN_RECORD_WORDS] = {};

  // The failing reply carries a valid record address too, so it is the carry alone that prevents
  // the copy.
  main_.Answer({{1, 0x0004, loan.address().offset, 0, 0, loan.address().segment}});
  EXPECT_EQ(NetMainOp01(PORT2, state_, record), -4);
  EXPECT_EQ(record[0], 0) << "no copy after a failed call";

  // AL 0 with carry clear is a success with result 0, and the record is copied.
  main_.Answer({{0, 0x0000, loan.address().offset, 0, 0, loan.address().segment}});
  EXPECT_EQ(NetMainOp02(PORT2, state_, record), 0);
  EXPECT_EQ(record[0], 0x0201);
  EXPECT_EQ(record[MAIN_RECORD_WORDS - 1], 0x2827);

  uint16_t untouched[MAIN_RECORD_WORDS] = {};
  main_.Answer({{0, 0x0000, 0, 0, 0, 0x9000}});  // an address that names no lent memory
  // The call itself succeeded, so its result is still AL; the unreachable address merely leaves
  // the record as it was.
  EXPECT_EQ(NetMainOp01(PORT2, state_, untouched), 0);
  EXPECT_EQ(untouched[0], 0);
}

TEST_F(MainDriverTest, OutWordTakesCxOnlyOnSuccess) {
  uint16_t word = 7;
  // CX holds a new value even in the failing reply; the word must stay 7 all the same.
  main_.Answer({{1, 0x0002, 0, 0x1234, 0, 0}});
  EXPECT_EQ(NetMainOp04(PORT2, state_, word, buffer_, 8), -2);
  EXPECT_EQ(word, 7);
  MainDriverVector = 0;
  EXPECT_EQ(NetMainOp04(PORT2, state_, word, buffer_, 8), NET_NO_DRIVER);
  EXPECT_EQ(word, 7);
  // Put back by hand: the fixture's fake is still installed on 0x61, so no new find is needed.
  MainDriverVector = 0x61;
  main_.Answer({{0, 0x0001, 0, 0x1234, 0, 0}});
  EXPECT_EQ(NetMainOp04(PORT2, state_, word, buffer_, 8), 1);
  EXPECT_EQ(word, 0x1234);
}

}  // namespace
