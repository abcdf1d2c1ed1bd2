// The step executor: one small function per op, each filling the step's outcome.
#include "script/execute_step.h"

#include <cstdarg>
#include <cstdio>

#include "driver/driver_gate.h"
#include "driver/sub_driver.h"
#include "mission/device_id.h"
#include "mission/mission_status.h"
#include "script/process_records.h"
#include "script/read_pages.h"
#include "script/transfer_values.h"
#include "script/write_memory.h"

namespace {

constexpr int16_t WHOLE_PAGE = PAGE_SIZE;
constexpr int16_t DRIVERS_TOO_OLD = -9;
constexpr uint16_t CLEAR_MEMORY_COMMAND = 0x3C;
constexpr uint32_t CLEAR_WAIT_MS = 3;

// What one op leaves for the runner: the result, and the row's text in the runner's buffer.
struct Outcome {
  uint16_t result;
  char* text;
};

// Leaves `result` and the formatted text as the op's outcome.
void Report(Outcome& outcome, uint16_t result, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

void Report(Outcome& outcome, uint16_t result, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(outcome.text, STEP_TEXT_SIZE, format, arguments);
  va_end(arguments);
  outcome.result = result;
}

void VerifyNet(Outcome& outcome) {
  switch (NetSetup(SessionHandle)) {
    case 1:
      Report(outcome, STEP_NEXT, "Strand setup is success");
      break;
    case 2:
      Report(outcome, STEP_FAILED, "Strand shorted");
      break;
    default:
      Report(outcome, STEP_ABORT, "Strand Net has a hardware problem, abort");
      break;
  }
}

int16_t ReadRegisterPage() {
  return NetReadPage(SessionHandle, StateBuffer, REGISTER_PAGE, TheMissionStatus.registerPage, 0);
}

void ReadStatus(Outcome& outcome) {
  const int16_t read = ReadRegisterPage();
  if (read == DRIVERS_TOO_OLD) {
    Report(outcome, STEP_ABORT, "ZARN drivers must be 3.11 or newer, abort");
  } else if (read == WHOLE_PAGE) {
    DecodeStatus(TheMissionStatus);
    Report(outcome, STEP_NEXT, "Status page read from Vantor");
  } else {
    Report(outcome, STEP_FAILED, "ZARN error %d", read);
  }
}

// Chooses the pages for the next OP_READ_PAGES row.
void SetupRead(Outcome& outcome, const char* what, int16_t firstPage, int16_t pageCount,
               uint8_t* target) {
  ReadFirstPage = firstPage;
  ReadPageCount = pageCount;
  ReadTarget = target;
  Report(outcome, STEP_NEXT, "Ready to read %s pages %d to %d", what, ReadFirstPage,
         ReadFirstPage + ReadPageCount - 1);
}

// Chooses the bytes for the next OP_WRITE_MEMORY row.
void SetupWrite(const uint8_t* source, uint16_t length, uint16_t address) {
  WriteSource = source;
  WriteLength = length;
  WriteAddress = address;
}

// The four calls' results are not looked at: the memory-clear check that follows tells.
void ClearMemory(Outcome& outcome) {
  NetAccess(SessionHandle, StateBuffer);
  NetSendByte(SessionHandle, CLEAR_MEMORY_COMMAND);
  DelayMs(CLEAR_WAIT_MS);
  NetReset(SessionHandle);
  Report(outcome, STEP_NEXT, "Clear memory command sent");
}

void VerifyClear(Outcome& outcome) {
  const int16_t read = ReadRegisterPage();
  if (read != WHOLE_PAGE) {
    Report(outcome, STEP_FAILED, "ZARN error %d", read);
  } else if ((TheMissionStatus.registerPage[REG_STATUS] & STATUS_MEMORY_CLEARED) != 0) {
    Report(outcome, STEP_NEXT, "Memory is clear");
  } else {
    Report(outcome, STEP_FAILED, "Memory did NOT clear");
  }
}

void SetupClockWrite(Outcome& outcome) {
  EncodeMissionStart(TheMissionStatus);
  SetupWrite(TheMissionStatus.registerPage, 13, REGISTER_PAGE_ADDRESS);
  Report(outcome, STEP_NEXT, "Write time, clock alarm, and trips setup");
}

void SetupControlWrite(Outcome& outcome) {
  SetupWrite(TheMissionStatus.registerPage + REG_CONTROL, 7, REGISTER_PAGE_ADDRESS + REG_CONTROL);
  Report(outcome, STEP_NEXT, "Write control, mission delay, clear flags setup");
}

void SetupRateWrite(Outcome& outcome) {
  SetupWrite(TheMissionStatus.registerPage + REG_SAMPLE_RATE, 1,
             REGISTER_PAGE_ADDRESS + REG_SAMPLE_RATE);
  Report(outcome, STEP_NEXT, "Write sample rate setup");
}

// A handle of 0 means the bus is held by another process, a negative one that it is not there.
void AcquireSession(Outcome& outcome) {
  SessionHandle = NetStartSession(PortNumber, PortType, 0, 0);
  if (SessionHandle > 0) {
    Report(outcome, STEP_NEXT, "Session aquired");
  } else if (SessionHandle == 0) {
    Report(outcome, STEP_AGAIN, "Strand Net in use by other process");
  } else {
    Report(outcome, STEP_ABORT, "Strand Net not available");
  }
}

// Finds a logger (family code 0x21, bit 7 of the family byte ignored) and keeps its identity.
bool FindLogger() {
  if (NetSearchFamily(SessionHandle, StateBuffer, VANTOR_FAMILY_CODE) != 1) return false;
  if (NetFindDevice(SessionHandle, StateBuffer) != 1) return false;
  CurrentDeviceId[0] = 0;
  NetCurrentId(SessionHandle, StateBuffer, CurrentDeviceId);
  return (CurrentDeviceId[0] & 0x7F) == VANTOR_FAMILY_CODE;
}

void SearchDevice(Outcome& outcome) {
  if (!FindLogger()) {
    Report(outcome, STEP_AGAIN, "Vantor not on Strand Net");
    return;
  }
  // The identity as printed: last byte first, family code last.
  Report(outcome, STEP_NEXT, "Vantor found: %02X%02X%02X%02X%02X%02X%02X%02X",
         CurrentDeviceId[7] & 0xFF, CurrentDeviceId[6] & 0xFF, CurrentDeviceId[5] & 0xFF,
         CurrentDeviceId[4] & 0xFF, CurrentDeviceId[3] & 0xFF, CurrentDeviceId[2] & 0xFF,
         CurrentDeviceId[1] & 0xFF, CurrentDeviceId[0] & 0xFF);
}

void ReleaseSession(Outcome& outcome) {
  NetEndSession(SessionHandle);
  Report(outcome, STEP_NEXT, "Strand Net released");
}

// A failed read leaves pageCursor on the failed page, where the repeated row resumes.
void ReadPagesStep(Outcome& outcome, int16_t& pageCursor) {
  if (pageCursor == 0) pageCursor = ReadFirstPage;
  if (ReadPages(ReadFirstPage, ReadPageCount, pageCursor, ReadTarget) != 0) {
    Report(outcome, STEP_NEXT, "Pages read from Vantor");
  } else {
    Report(outcome, STEP_AGAIN, "Vantor not on Strand Net");
  }
}

void WriteMemoryStep(Outcome& outcome) {
  if (WriteMemory(WriteSource, WriteLength, WriteAddress) != 0) {
    Report(outcome, STEP_NEXT, "Memory written to Vantor");
  } else {
    Report(outcome, STEP_AGAIN, "Vantor not on Strand Net");
  }
}

void SetupClearWrite(Outcome& outcome) {
  ClearControlByte = CONTROL_CLEAR_ENABLE;
  SetupWrite(&ClearControlByte, 1, REGISTER_PAGE_ADDRESS + REG_CONTROL);
  Report(outcome, STEP_NEXT, "Write to setup clear memory");
}

// One handler per op code, in op code order; each fills the outcome (only the page read uses
// the row's page cursor).
using OpHandler = void (*)(Outcome& outcome, int16_t& pageCursor);

constexpr OpHandler OP_HANDLERS[] = {
    [](Outcome& o, int16_t&) { VerifyNet(o); },
    [](Outcome& o, int16_t&) { ReadStatus(o); },
    [](Outcome& o, int16_t&) { SetupRead(o, "alarm", 17, 3, TheAlarmLog.alarmPages); },
    [](Outcome& o, int16_t&) { SetupRead(o, "histogram", 64, 4, TheHistogram.histogramPages); },
    [](Outcome& o, int16_t&) { SetupRead(o, "log", 128, 64, TheTemperatureLog.logPages); },
    [](Outcome& o, int16_t&) { ClearMemory(o); },
    [](Outcome& o, int16_t&) { VerifyClear(o); },
    [](Outcome& o, int16_t&) { SetupClockWrite(o); },
    [](Outcome& o, int16_t&) { SetupControlWrite(o); },
    [](Outcome& o, int16_t&) { SetupRateWrite(o); },
    [](Outcome& o, int16_t&) { Report(o, STEP_DONE, "Operation complete"); },
    [](Outcome& o, int16_t&) { AcquireSession(o); },
    [](Outcome& o, int16_t&) { SearchDevice(o); },
    [](Outcome& o, int16_t&) { ReleaseSession(o); },
    ReadPagesStep,
    [](Outcome& o, int16_t&) { WriteMemoryStep(o); },
    [](Outcome& o, int16_t&) { SetupClearWrite(o); },
};
static_assert(sizeof OP_HANDLERS / sizeof OP_HANDLERS[0] == OP_SETUP_CLEAR_WRITE + 1);

}  // namespace

uint16_t ExecuteStep(const StepRecord& row, int16_t& pageCursor, uint16_t& stepState,
                     int16_t& failCount, char* resultText) {
  if (row.op > OP_SETUP_CLEAR_WRITE) return stepState;  // an op this executor does not know
  Outcome outcome{stepState, resultText};
  OP_HANDLERS[row.op](outcome, pageCursor);
  stepState = outcome.result;
  if (stepState == STEP_FAILED) ++failCount;
  return stepState;
}
