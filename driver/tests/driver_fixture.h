// The fixture of the operation tests: a scripted main driver on 0x61 and sub-driver on 0x62,
// found as the tools would find them, with a zeroed register block.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>

#include "driver/driver_gate.h"
#include "driver/tests/fake_driver.h"

class DriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DriverRegisters = DriverRegisterBlock{};
    SessionHandle = 0;
    ASSERT_EQ(NetFindDrivers(SubDriverVector, MainDriverVector), 1);
  }
  void TearDown() override {
    SubDriverVector = 0;
    MainDriverVector = 0;
    SessionHandle = 0;
  }

  FakeDriver main_{0x61, "ZARNF main 3.11"};
  FakeDriver sub_{0x62, "VYRF00 serial 3.11"};
  uint8_t state_[16] = {};   // the state buffer, never read
  uint8_t buffer_[40] = {};  // a caller's buffer
};

// One operation, what it should issue and how it maps a successful reply.
struct OperationCase {
  const char* name;
  bool onMain;  // issued on the main driver, else on the sub-driver
  std::function<int32_t()> call;
  uint16_t ax;                 // the AX the driver must see
  std::optional<uint16_t> cx;  // CX and DX, where the operation names them
  std::optional<uint16_t> dx;
  uint32_t lentSize;  // bytes lent at ES:BX for the call (0: no buffer)
  DriverReply reply;  // a successful reply
  int32_t result;     // what the operation then gives
};

// Checks each case's registers and result, and that a set carry gives minus AL and a missing
// driver -200 with nothing issued (`mapsFailure` false for the operations with their own
// mapping of a failure).
inline void CheckOperations(FakeDriver& mainDriver, FakeDriver& subDriver,
                            const std::vector<OperationCase>& cases, bool mapsFailure = true) {
  for (const OperationCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeDriver& driver = c.onMain ? mainDriver : subDriver;
    driver.calls.clear();
    driver.Answer({c.reply});
    EXPECT_EQ(c.call(), c.result);
    ASSERT_EQ(driver.calls.size(), 1u);
    const ReceivedCall& call = driver.calls[0];
    EXPECT_EQ(call.registers.ax, c.ax);
    EXPECT_EQ(call.registers.cx, c.cx.value_or(call.registers.cx));
    EXPECT_EQ(call.registers.dx, c.dx.value_or(call.registers.dx));
    EXPECT_EQ(call.lentSize, c.lentSize);

    if (mapsFailure) {
      driver.Answer({DriverReply{1, 0xFF21, 0, 0, 0, 0}});
      EXPECT_EQ(c.call(), -33) << "carry set with AL 0x21";
    }

    uint16_t& vector = c.onMain ? MainDriverVector : SubDriverVector;
    uint16_t saved = vector;
    vector = 0;
    driver.calls.clear();
    EXPECT_EQ(c.call(), NET_NO_DRIVER);
    EXPECT_TRUE(driver.calls.empty()) << "issued without its driver";
    vector = saved;
  }
}
