// Far memory: lending under fresh paragraph-aligned segments, resolving ranges inside a block
// only, and refusing every address that names no lent memory.
#include "platform/far_memory.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(FarMemory, LentBlockResolvesUnderAnyPairNamingIt) {
  uint8_t bytes[40] = {};
  FarLoan loan(bytes, sizeof bytes);
  FarPointer address = loan.address();
  // Segment 0 belongs to the vector table, so a loan must get another one.
  ASSERT_NE(address.segment, 0);
  EXPECT_EQ(address.offset, 0);
  EXPECT_EQ(ResolveFarMemory(address, 40), bytes);
  // Offset 39 is the last of the 40 bytes, so a one-byte range there just fits.
  EXPECT_EQ(ResolveFarMemory(FarPointer{address.segment, 39}, 1), bytes + 39);
  // The same linear address through another segment:offset pair.
  EXPECT_EQ(ResolveFarMemory(FarPointer{static_cast<uint16_t>(address.segment + 1), 4}, 8),
            bytes + 20);
}

TEST(FarMemory, RefusesWhatNamesNoLentMemory) {
  uint8_t bytes[40] = {};
  FarPointer address{0, 0};
  {
    FarLoan loan(bytes, sizeof bytes);
    address = loan.address();
    EXPECT_EQ(ResolveFarMemory(address, 41), nullptr) << "runs past the block's end";
    // The limit is the lent length: 40 bytes take three paragraphs (48 bytes), yet offset 40 in
    // the padding is refused.
    EXPECT_EQ(ResolveFarMemory(FarPointer{address.segment, 40}, 1), nullptr);
    EXPECT_EQ(ResolveFarMemory(FarPointer{0x9000, 0}, 1), nullptr) << "never lent";
    EXPECT_EQ(ResolveFarMemory(FarPointer{0, 0}, 1), nullptr) << "the null address";
  }
  // The loan ended with the inner scope, so the address kept from it must no longer resolve.
  EXPECT_EQ(ResolveFarMemory(address, 1), nullptr) << "returned";
}

TEST(FarMemory, LoansDoNotOverlap) {
  uint8_t first[17] = {};
  uint8_t second[5] = {};
  FarLoan a(first, sizeof first);
  FarLoan b(second, sizeof second);
  uint32_t linearA = LinearAddress(a.address());
  uint32_t linearB = LinearAddress(b.address());
  // In whole paragraphs, 17 bytes take 32 and 5 bytes take 16; either loan may lie lower.
  EXPECT_TRUE(linearA + 32 <= linearB || linearB + 16 <= linearA);
  EXPECT_EQ(ResolveFarMemory(b.address(), 5), second);
}

TEST(FarMemory, VectorTableIsTheBlockAtZero) {
  EXPECT_NE(ResolveFarMemory(FarPointer{0, 4 * 0x60}, 4 * 7), nullptr);
  // 4 + 1020 = 1024 ends exactly at the table's end, and one byte more is refused. The range
  // starts at 4 because 0000:0000 is refused as the null address.
  EXPECT_NE(ResolveFarMemory(FarPointer{0, 4}, 1020), nullptr);
  EXPECT_EQ(ResolveFarMemory(FarPointer{0, 4}, 1021), nullptr);
}

TEST(FarMemory, RefusesOversizedLoansAndEndsWhenTheSpaceIsFull) {
  static uint8_t big[65520];
  EXPECT_EQ(LinearAddress(LendFarMemory(big, 65521)), 0u);
  std::vector<FarPointer> loans;
  // The bound ends the loop even if lending never refuses. Sixteen blocks of 65520 bytes fit in 1
  // MiB, seventeen do not.
  for (int i = 0; i < 32; ++i) {
    FarPointer address = LendFarMemory(big, sizeof big);
    if (LinearAddress(address) == 0) break;
    EXPECT_LE(LinearAddress(address) + sizeof big, 0x100000u);
    loans.push_back(address);
  }
  EXPECT_GE(loans.size(), 10u);
  EXPECT_LT(loans.size(), 17u) << "no more than 1 MiB is ever lent";
  // Bare far pointers return nothing by themselves, so each loan is handed back before the space
  // is lent again.
  for (FarPointer address : loans)
    ReturnFarMemory(address);
  FarLoan again(big, sizeof big);
  EXPECT_NE(LinearAddress(again.address()), 0u) << "returned space is lent again";
}

}  // namespace
