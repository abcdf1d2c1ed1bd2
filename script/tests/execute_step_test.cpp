// ExecuteStep op by op against the scripted sub-driver: each op's calls, result, text, and
// what it leaves in the process-wide records and transfer values.
#include "script/execute_step.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "driver/driver_gate.h"
#include "mission/device_id.h"
#include "platform/bios_ticks.h"
#include "script/process_records.h"
#include "script/tests/fake_drivers.h"
#include "script/transfer_values.h"

namespace {

// Runs ExecuteStep one row at a time and checks what comes back. A test first sets the answers and
// memory of the fake logger in drivers.sub, or a process-wide value such as PortNumber, then calls
// Run and compares result, text and failCount. Setup rows hand their pages or bytes to the
// transfer rows through globals, so a test of a transfer runs the setup row first. The page
// cursor, the fail count and the globals live on between runs within a test, which the resume
// checks rely on.
uint32_t ticks = 0;
// Time moves one tick per call, so a loop that polls for a number of ticks ends after that many
// reads without real waiting.
uint32_t TickingClock() {
  return ticks++;
}

class ExecuteStepTest : public ::testing::Test {
 protected:
  // The status record is process-wide and would keep the values of an earlier test; the marker in
  // text keeps an unwritten result text from passing as a real one.
  void SetUp() override {
    SetBiosTickSource(TickingClock);
    TheMissionStatus = MissionStatus{};
    std::strcpy(text, "untouched");
  }
  void TearDown() override { SetBiosTickSource(nullptr); }

  // Runs one row of op `op` with a fresh state; the result must equal the state it leaves.
  uint16_t Run(uint16_t op) {
    const StepRecord row{op, "row"};
    // STEP_NEXT, STEP_FAILED and STEP_ABORT differ from this start value, so finding one of them
    // in state proves that the step wrote it.
    state = STEP_AGAIN;
    const uint16_t result = ExecuteStep(row, pageCursor, state, failCount, text);
    EXPECT_EQ(result, state);
    return result;
  }

  FakeDrivers drivers;
  int16_t pageCursor = 0;
  uint16_t state = STEP_AGAIN;
  int16_t failCount = 0;
  char text[STEP_TEXT_SIZE];
};

// Only the short raises failCount; a carry and a plain 0 answer both abort with the same text and
// leave the count alone.
TEST_F(ExecuteStepTest, VerifyNetMapsTheSetupAnswer) {
  struct Case {
    uint8_t al;
    bool shorted;
    int carryAl;
    uint16_t result;
    const char* text;
  };
  for (const Case c : {Case{1, false, -1, STEP_NEXT, "Strand setup is success"},
                       Case{0, true, -1, STEP_FAILED, "Strand shorted"},
                       Case{0, false, -1, STEP_ABORT, "Strand Net has a hardware problem, abort"},
                       Case{0, false, 2, STEP_ABORT, "Strand Net has a hardware problem, abort"}}) {
    drivers.sub.setupAl = c.al;
    drivers.sub.setupShort = c.shorted;
    drivers.sub.setupCarryAl = c.carryAl;
    // The count adds up over runs, so it starts again for each case.
    failCount = 0;
    EXPECT_EQ(Run(OP_VERIFY_NET), c.result) << c.text;
    EXPECT_STREQ(text, c.text);
    EXPECT_EQ(failCount, c.result == STEP_FAILED ? 1 : 0);
  }
  SubDriverVector = 0;  // no sub-driver: -200
  EXPECT_EQ(Run(OP_VERIFY_NET), STEP_ABORT);
}

// Page 16 starts at 16 * 32 = 0x200, so the byte at 0x20D arrives as registerPage[0x0D] and is
// then decoded into sampleRate.
TEST_F(ExecuteStepTest, ReadStatusReadsPage16AndDecodesIt) {
  drivers.sub.memory[0x20D] = 10;  // sample rate
  drivers.sub.memory[0x20C] = 0x82;
  const uint16_t identity[8] = {0x21, 1, 2, 3, 4, 5, 6, 7};
  std::copy(identity, identity + 8, CurrentDeviceId);
  EXPECT_EQ(Run(OP_READ_STATUS), STEP_NEXT);
  EXPECT_STREQ(text, "Status page read from Vantor");
  EXPECT_EQ(drivers.sub.CallsOf(0x0D, 0x03).at(0).cx, 0x0010);
  EXPECT_EQ(TheMissionStatus.registerPage[0x0D], 10);
  EXPECT_EQ(TheMissionStatus.sampleRate, 10);
  EXPECT_EQ(TheMissionStatus.highThreshold, 0x82);
  EXPECT_EQ(TheMissionStatus.id[0], 0x21);
}

// AL 9 with carry set becomes the error -9. OP_READ_STATUS aborts on it without counting, while
// OP_VERIFY_CLEAR treats the same answer as an ordinary, counted failure; -5 is such a failure for
// OP_READ_STATUS too.
TEST_F(ExecuteStepTest, ReadStatusAndVerifyClearReadDriverErrorsApart) {
  drivers.sub.readPageCarryAl = 9;
  EXPECT_EQ(Run(OP_READ_STATUS), STEP_ABORT);
  EXPECT_STREQ(text, "ZARN drivers must be 3.11 or newer, abort");
  EXPECT_EQ(failCount, 0);
  EXPECT_EQ(Run(OP_VERIFY_CLEAR), STEP_FAILED);
  EXPECT_STREQ(text, "ZARN error -9");
  EXPECT_EQ(failCount, 1);

  drivers.sub.readPageCarryAl = 5;
  EXPECT_EQ(Run(OP_READ_STATUS), STEP_FAILED);
  EXPECT_STREQ(text, "ZARN error -5");
  EXPECT_EQ(failCount, 2);
}

TEST_F(ExecuteStepTest, VerifyClearTestsTheClearedFlagWithoutDecoding) {
  drivers.sub.memory[0x20D] = 10;
  EXPECT_EQ(Run(OP_VERIFY_CLEAR), STEP_FAILED);
  EXPECT_STREQ(text, "Memory did NOT clear");
  EXPECT_EQ(failCount, 1);
  // 0x214 is byte 0x14 of page 16; bit 6 there is the flag the op looks for.
  drivers.sub.memory[0x214] = 0x40;
  EXPECT_EQ(Run(OP_VERIFY_CLEAR), STEP_NEXT);
  EXPECT_STREQ(text, "Memory is clear");
  EXPECT_EQ(TheMissionStatus.registerPage[0x0D], 10);
  EXPECT_EQ(TheMissionStatus.sampleRate, 0);  // not decoded
}

// These rows fill the three read globals and make no driver call. The last page in the text is
// first + count - 1, for the log 128 + 64 - 1 = 191.
TEST_F(ExecuteStepTest, ReadSetupsChooseTheirPages) {
  struct Case {
    uint16_t op;
    int16_t first, count;
    uint8_t* target;
    const char* text;
  };
  for (const Case c : {Case{OP_SETUP_ALARM_READ, 17, 3, TheAlarmLog.alarmPages,
                            "Ready to read alarm pages 17 to 19"},
                       Case{OP_SETUP_HISTOGRAM_READ, 64, 4, TheHistogram.histogramPages,
                            "Ready to read histogram pages 64 to 67"},
                       Case{OP_SETUP_LOG_READ, 128, 64, TheTemperatureLog.logPages,
                            "Ready to read log pages 128 to 191"}}) {
    EXPECT_EQ(Run(c.op), STEP_NEXT);
    EXPECT_STREQ(text, c.text);
    EXPECT_EQ(ReadFirstPage, c.first);
    EXPECT_EQ(ReadPageCount, c.count);
    EXPECT_EQ(ReadTarget, c.target);
  }
  EXPECT_TRUE(drivers.sub.calls.empty());
}

// The three mission writes point into one register image and split 0x200 to 0x214 between them: 13
// bytes up to 0x20C, 7 bytes from 0x20E, and the rate byte at 0x20D by itself.
TEST_F(ExecuteStepTest, WriteSetupsChooseTheirBytes) {
  TheMissionStatus.sampleRate = 10;
  TheMissionStatus.rollOverEnabled = 1;
  TheMissionStatus.startDelay = 300;
  EXPECT_EQ(Run(OP_SETUP_CLOCK_WRITE), STEP_NEXT);
  EXPECT_STREQ(text, "Write time, clock alarm, and trips setup");
  EXPECT_EQ(WriteSource, TheMissionStatus.registerPage);
  EXPECT_EQ(WriteLength, 13);
  EXPECT_EQ(WriteAddress, 0x200);
  EXPECT_EQ(TheMissionStatus.registerPage[0x0D], 10);  // the image was encoded
  EXPECT_EQ(TheMissionStatus.registerPage[0x0E], 0x48);

  EXPECT_EQ(Run(OP_SETUP_CONTROL_WRITE), STEP_NEXT);
  EXPECT_STREQ(text, "Write control, mission delay, clear flags setup");
  EXPECT_EQ(WriteSource, TheMissionStatus.registerPage + 0x0E);
  EXPECT_EQ(WriteLength, 7);
  EXPECT_EQ(WriteAddress, 0x20E);

  EXPECT_EQ(Run(OP_SETUP_RATE_WRITE), STEP_NEXT);
  EXPECT_STREQ(text, "Write sample rate setup");
  EXPECT_EQ(WriteSource, TheMissionStatus.registerPage + 0x0D);
  EXPECT_EQ(WriteLength, 1);
  EXPECT_EQ(WriteAddress, 0x20D);

  EXPECT_EQ(Run(OP_SETUP_CLEAR_WRITE), STEP_NEXT);
  EXPECT_STREQ(text, "Write to setup clear memory");
  // The clear byte has its own variable, so the register image is not the source of this write.
  EXPECT_EQ(ClearControlByte, 0x40);
  EXPECT_EQ(WriteSource, &ClearControlByte);
  EXPECT_EQ(WriteLength, 1);
  EXPECT_EQ(WriteAddress, 0x20E);
  EXPECT_TRUE(drivers.sub.calls.empty());
}

TEST_F(ExecuteStepTest, ClearMemorySelectsSendsTheCommandWaitsAndResets) {
  // The fake obeys the clear command only with bit 6 set here; in the mission script the write row
  // before it puts the bit there.
  drivers.sub.memory[0x20E] = 0x40;
  EXPECT_EQ(Run(OP_CLEAR_MEMORY), STEP_NEXT);
  EXPECT_STREQ(text, "Clear memory command sent");
  // The order matters: the logger must be selected (0x06) to accept 0x3C (0x02), and the reset
  // (0x01) comes last.
  ASSERT_EQ(drivers.sub.calls.size(), 3u);
  EXPECT_EQ(drivers.sub.calls[0].function, 0x06);
  EXPECT_EQ(drivers.sub.calls[1].function, 0x02);
  EXPECT_EQ(drivers.sub.calls[1].al, 0x3C);
  EXPECT_EQ(drivers.sub.calls[2].function, 0x01);
  EXPECT_EQ(drivers.sub.memory[0x214], 0x40);
}

// A positive handle opens the session, 0 means busy and asks for another try, and a negative one
// aborts. The handle takes the value of PortNumber here, so the port picks the case.
TEST_F(ExecuteStepTest, AcquireSessionReadsTheHandlesSign) {
  struct Case {
    int16_t port;
    uint16_t result;
    const char* text;
  };
  for (const Case c : {Case{3, STEP_NEXT, "Session aquired"},
                       Case{0, STEP_AGAIN, "Strand Net in use by other process"},
                       Case{-3, STEP_ABORT, "Strand Net not available"}}) {
    PortNumber = c.port;
    EXPECT_EQ(Run(OP_ACQUIRE_SESSION), c.result) << c.port;
    EXPECT_STREQ(text, c.text);
    EXPECT_EQ(SessionHandle, c.port);
  }
  // PortNumber is process-wide and the fixture does not reset it.
  PortNumber = 0;
}

// The identity is printed from its last byte to its first: the bytes start with 0x21, 0x6B and end
// with 0x9E, so the text starts with 9E and ends with 6B21.
TEST_F(ExecuteStepTest, SearchDeviceKeepsAndPrintsTheIdentity) {
  EXPECT_EQ(Run(OP_SEARCH_DEVICE), STEP_NEXT);
  EXPECT_STREQ(text, "Vantor found: 9E000000053A6B21");
  EXPECT_EQ(drivers.sub.CallsOf(0x0D, 0x01).at(0).cx, 0x0021);
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(CurrentDeviceId[i], drivers.sub.identity[i]);

  drivers.sub.identity[0] = 0xA1;  // bit 7 of the family byte is not looked at
  EXPECT_EQ(Run(OP_SEARCH_DEVICE), STEP_NEXT);
  EXPECT_STREQ(text, "Vantor found: 9E000000053A6BA1");
}

// Two ways to find nothing: a device whose first identity byte is 0x22, and a search that answers
// 0. Neither raises failCount.
TEST_F(ExecuteStepTest, SearchDeviceRepeatsWhileNoLoggerIsFound) {
  drivers.sub.identity[0] = 0x22;
  EXPECT_EQ(Run(OP_SEARCH_DEVICE), STEP_AGAIN);
  EXPECT_STREQ(text, "Vantor not on Strand Net");
  drivers.sub.identity[0] = 0x21;
  drivers.sub.findDeviceAl = 0;
  EXPECT_EQ(Run(OP_SEARCH_DEVICE), STEP_AGAIN);
  EXPECT_EQ(failCount, 0);
}

TEST_F(ExecuteStepTest, ReadPagesStartsAtTheFirstPageAndResumesAtTheCursor) {
  for (int i = 0; i < FAKE_MEMORY_SIZE; ++i)
    drivers.sub.memory[i] = static_cast<uint8_t>(i);
  Run(OP_SETUP_LOG_READ);
  // 130 lies inside the log's 128 to 191, so the read starts there: address 130 * 32 = 0x1040,
  // sent low byte first, and stored at offset (130 - 128) * 32 = 64.
  pageCursor = 130;
  EXPECT_EQ(Run(OP_READ_PAGES), STEP_NEXT);
  EXPECT_STREQ(text, "Pages read from Vantor");
  EXPECT_EQ(drivers.sub.CallsOf(0x0C).at(0).sent[11], 0x10);
  EXPECT_EQ(drivers.sub.CallsOf(0x0C).at(0).sent[10], 0x40);
  EXPECT_EQ(0, std::memcmp(TheTemperatureLog.logPages + 64, drivers.sub.memory + 130 * 32, 32));

  Run(OP_SETUP_ALARM_READ);
  // 0 is outside the alarm pages, so the read starts at page 17.
  pageCursor = 0;
  drivers.sub.crcFaultPage = 18;
  drivers.sub.crcFaultCount = 1;
  // Page 17 is stored, page 18 fails its CRC and the cursor stays on 18, so the second run reads
  // 18 and 19 and completes the three pages.
  EXPECT_EQ(Run(OP_READ_PAGES), STEP_AGAIN);
  EXPECT_STREQ(text, "Vantor not on Strand Net");
  EXPECT_EQ(pageCursor, 18);
  EXPECT_EQ(Run(OP_READ_PAGES), STEP_NEXT);
  EXPECT_EQ(0, std::memcmp(TheAlarmLog.alarmPages, drivers.sub.memory + 17 * 32, 96));
}

TEST_F(ExecuteStepTest, WriteMemoryWritesTheChosenBytes) {
  Run(OP_SETUP_CLEAR_WRITE);
  EXPECT_EQ(Run(OP_WRITE_MEMORY), STEP_NEXT);
  EXPECT_STREQ(text, "Memory written to Vantor");
  EXPECT_EQ(drivers.sub.memory[0x20E], 0x40);
  // The fake still copies the bytes, but without the confirmation 0x55 the op asks for a repeat.
  drivers.sub.copyConfirmation = 0xFF;
  EXPECT_EQ(Run(OP_WRITE_MEMORY), STEP_AGAIN);
  EXPECT_STREQ(text, "Vantor not on Strand Net");
}

TEST_F(ExecuteStepTest, FinishedReleaseAndUnknownOps) {
  EXPECT_EQ(Run(OP_RELEASE_SESSION), STEP_NEXT);
  EXPECT_STREQ(text, "Strand Net released");
  EXPECT_EQ(Run(OP_FINISHED), STEP_DONE);
  EXPECT_STREQ(text, "Operation complete");

  std::strcpy(text, "kept");
  state = STEP_FAILED;
  // 17 is one past the highest op code. The call bypasses Run, which would overwrite the
  // STEP_FAILED that has to survive: an unknown op returns the state it was given.
  const StepRecord unknown{17, "row"};
  EXPECT_EQ(ExecuteStep(unknown, pageCursor, state, failCount, text), STEP_FAILED);
  EXPECT_EQ(state, STEP_FAILED);
  EXPECT_STREQ(text, "kept");
  EXPECT_EQ(failCount, 0);
}

}  // namespace
