// Interrupt vectors and dispatch: the vector layout in the table, the handler answering with
// its context, and the answer of a vector nobody serves.
#include "platform/interrupts.h"

#include <gtest/gtest.h>

namespace {

struct Seen {
  int calls = 0;
  RegisterBlock registers{};
};

void Answer(RegisterBlock& registers, void* context) {
  Seen* seen = static_cast<Seen*>(context);
  ++seen->calls;
  // Copied before the handler changes anything, so the test sees the registers as they were on
  // entry.
  seen->registers = registers;
  registers.cx = 0x1234;
  registers.carry = 1;
}

TEST(Interrupts, VectorHoldsOffsetThenSegmentLittleEndian) {
  // The address alone is under test here, so no handler is given. Vector 0x61 lies at offset 4 *
  // 0x61 = 0x184.
  InstallHandler(0x61, FarPointer{0xABCD, 0x1234}, nullptr, nullptr);
  const uint8_t* vector = ResolveFarMemory(FarPointer{0, 4 * 0x61}, 4);
  ASSERT_NE(vector, nullptr);
  EXPECT_EQ(vector[0], 0x34);
  EXPECT_EQ(vector[1], 0x12);
  EXPECT_EQ(vector[2], 0xCD);
  EXPECT_EQ(vector[3], 0xAB);
  EXPECT_EQ(ReadVector(0x61).segment, 0xABCD);
  EXPECT_EQ(ReadVector(0x61).offset, 0x1234);
  ClearVector(0x61);
  EXPECT_EQ(LinearAddress(ReadVector(0x61)), 0u);
}

TEST(Interrupts, DispatchesToTheInstalledHandlerWithCarryClear) {
  Seen seen;
  InstallHandler(0x62, FarPointer{0x2000, 0}, Answer, &seen);
  // Carry, the last value, starts at 1, so the 0 seen by the handler must come from the dispatch.
  RegisterBlock registers{0x0E05, 2, 3, 4, 5, 6, 7, 8, 1};
  IssueInterrupt(0x62, registers);
  EXPECT_EQ(seen.calls, 1);
  EXPECT_EQ(seen.registers.ax, 0x0E05);
  EXPECT_EQ(seen.registers.es, 7);
  EXPECT_EQ(seen.registers.carry, 0) << "entered with the carry flag clear";
  EXPECT_EQ(registers.cx, 0x1234);
  EXPECT_EQ(registers.carry, 1);
  ClearVector(0x62);
  // The call count stays at 1 only if clearing the vector also drops its handler.
  IssueInterrupt(0x62, registers);
  EXPECT_EQ(seen.calls, 1) << "a cleared vector has no handler";
}

TEST(Interrupts, NobodyAnsweringSetsCarryAndAlOne) {
  // The vector holds a nonzero address but has no handler, unlike a cleared one.
  InstallHandler(0x63, FarPointer{0x2000, 0}, nullptr, nullptr);
  RegisterBlock registers{0x0E05, 2, 3, 4, 5, 6, 7, 8, 0};
  IssueInterrupt(0x63, registers);
  EXPECT_EQ(registers.carry, 1);
  // Only the low byte changes: 0x0E05 becomes 0x0E01, with 0x0E kept in the high byte.
  EXPECT_EQ(registers.ax, 0x0E01);
  EXPECT_EQ(registers.bx, 2);
  EXPECT_EQ(registers.ds, 8);
  ClearVector(0x63);
}

}  // namespace
