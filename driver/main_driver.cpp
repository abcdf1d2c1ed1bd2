// The main driver's operations, each one function of the main driver issued as packed.
#include "driver/main_driver.h"

#include "driver/driver_function.h"
#include "driver/driver_gate.h"
#include "platform/far_memory.h"

namespace {

// Chooses which returned register becomes the result of a successful call: AL as 0 to 255, the
// constant 1, or CX as a signed word.
enum MainResult { RESULT_AL, RESULT_ONE, RESULT_CX };

// For example, handle 1, function 0x0E and AL part 0x03 pack to 0x1E03. The AL part is OR-ed in
// whole, so a value above 0xFF would change the function bits; callers mask it first.
void SetMainAx(int32_t handle, uint16_t function, uint16_t alPart) {
  DriverRegisters.inAx = FunctionAx(HandlePort(handle), function, alPart);
}

// Reads the output fields of the latest call, so it must run after the carry test and before
// another function is issued.
int16_t SuccessResult(MainResult kind) {
  switch (kind) {
    case RESULT_AL:
      return OutAl();
    case RESULT_CX:
      return OutCxSigned();
    case RESULT_ONE:
      break;
  }
  return 1;
}

// A function with no inputs besides AX.
int16_t PlainFunction(int32_t handle, uint16_t function, uint16_t alPart, MainResult kind) {
  // Tested before the register block is touched: with vector 0 there is no driver to call, and the
  // interrupt must not be issued.
  if (MainDriverVector == 0) return NET_NO_DRIVER;
  SetMainAx(handle, function, alPart);
  if (!IssueFunction(MainDriverVector)) return DriverFailure();
  return SuccessResult(kind);
}

// A function that takes a buffer in ES:BX and, as the caller has set them, CX and DX.
int16_t BufferFunction(int32_t handle, uint16_t function, uint16_t alPart, uint8_t* buffer,
                       uint16_t bufferSize, MainResult kind) {
  if (MainDriverVector == 0) return NET_NO_DRIVER;
  SetMainAx(handle, function, alPart);
  // The loan fills in ES and BX and ends with the call. CX and DX are not set here, so an
  // operation that leaves them alone sends whatever an earlier call left in the input fields.
  if (!IssueWithBuffer(MainDriverVector, buffer, bufferSize)) return DriverFailure();
  return SuccessResult(kind);
}

// Functions 0x01 and 0x02: the driver hands back the address of a 20-word record, copied to
// the caller's. A record address that names no lent memory is not read; `record` stays as is.
int16_t RecordFunction(int32_t handle, uint16_t function, uint16_t* record) {
  if (MainDriverVector == 0) return NET_NO_DRIVER;
  SetMainAx(handle, function, 0x00);
  if (!IssueFunction(MainDriverVector)) return DriverFailure();
  // ES is read after the call because the gate overwrites it with the segment the driver returns;
  // the offset comes from the returned BX.
  const uint8_t* words = ResolveFarMemory(FarPointer{DriverRegisters.es, DriverRegisters.outBx},
                                          2 * MAIN_RECORD_WORDS);
  if (words != nullptr) {
    for (int i = 0; i < MAIN_RECORD_WORDS; ++i) {
      // Words are stored low byte first: bytes 0x34, 0x12 become 0x1234.
      record[i] = static_cast<uint16_t>(words[2 * i] | (words[2 * i + 1] << 8));
    }
  }
  return OutAl();
}

}  // namespace

int16_t NetMainOp01(int32_t handle, uint8_t*, uint16_t* record) {
  return RecordFunction(handle, 0x01, record);
}

int16_t NetMainOp02(int32_t handle, uint8_t*, uint16_t* record) {
  return RecordFunction(handle, 0x02, record);
}

int16_t NetMainOp03(int32_t handle, uint8_t*, uint8_t* buffer, uint16_t bufferSize) {
  return BufferFunction(handle, 0x03, 0x00, buffer, bufferSize, RESULT_AL);
}

int16_t NetMainOp04(int32_t handle, uint8_t*, uint16_t& outWord, uint8_t* buffer,
                    uint16_t bufferSize) {
  int16_t result = BufferFunction(handle, 0x04, 0x00, buffer, bufferSize, RESULT_AL);
  // The result alone cannot show success, since a failure with error byte 0 also gives 0, so the
  // carry flag decides. The vector is tested first because without a driver no call was made and
  // the carry flag is left over from an earlier one.
  if (MainDriverVector != 0 && DriverRegisters.carry == 0) outWord = DriverRegisters.outCx;
  return result;
}

int16_t NetMainOp05(int32_t handle, uint8_t*, uint16_t n) {
  return PlainFunction(handle, 0x05, n & 0x0F, RESULT_ONE);
}

int16_t NetMainOp06(int32_t handle, uint8_t*, uint16_t n, uint8_t* buffer, uint16_t bufferSize,
                    uint16_t word) {
  // BufferFunction repeats this test; making it here as well keeps CX in the shared block
  // unchanged when there is no driver.
  if (MainDriverVector == 0) return NET_NO_DRIVER;
  DriverRegisters.inCx = word;
  return BufferFunction(handle, 0x06, n & 0x0F, buffer, bufferSize, RESULT_CX);
}

int16_t NetMainOp07(int32_t handle, uint8_t*, uint16_t n, uint8_t* buffer, uint16_t bufferSize,
                    uint16_t word) {
  if (MainDriverVector == 0) return NET_NO_DRIVER;
  DriverRegisters.inCx = word;
  return BufferFunction(handle, 0x07, n & 0x0F, buffer, bufferSize, RESULT_CX);
}

int16_t NetMainOp08(int32_t handle, uint8_t*, uint8_t* buffer, uint16_t bufferSize) {
  return BufferFunction(handle, 0x08, 0x00, buffer, bufferSize, RESULT_ONE);
}

int16_t NetMainOp09(int32_t handle, uint8_t*) {
  return PlainFunction(handle, 0x09, 0x00, RESULT_ONE);
}

int16_t NetMainOp0A(int32_t handle, uint8_t*, uint16_t n, uint8_t* buffer, uint16_t bufferSize) {
  return BufferFunction(handle, 0x0A, n & 0xFF, buffer, bufferSize, RESULT_ONE);
}

int16_t NetMainOp0B(int32_t handle, uint8_t*, uint16_t n, uint8_t* buffer, uint16_t bufferSize) {
  // Only the low four bits of `n` pass, so 0x13 is sent as 3.
  return BufferFunction(handle, 0x0B, n & 0x0F, buffer, bufferSize, RESULT_ONE);
}

int16_t NetMainOp0C(int32_t handle, uint8_t*, uint16_t n, uint8_t* buffer, uint16_t bufferSize) {
  return BufferFunction(handle, 0x0C, n & 0xFF, buffer, bufferSize, RESULT_ONE);
}

int16_t NetMainOp0D(int32_t handle, uint8_t*, uint16_t n, uint8_t* buffer, uint16_t bufferSize) {
  return BufferFunction(handle, 0x0D, n & 0xFF, buffer, bufferSize, RESULT_ONE);
}

int16_t NetMainOp0E01(int32_t handle, uint8_t*) {
  return PlainFunction(handle, 0x0E, 0x01, RESULT_ONE);
}

int16_t NetMainOp0E02(int32_t handle, uint8_t*) {
  return PlainFunction(handle, 0x0E, 0x02, RESULT_ONE);
}

int16_t NetMainOp0E03(int32_t handle, uint8_t*, uint16_t w, uint16_t x, uint16_t y, uint8_t* buffer,
                      uint16_t bufferSize, uint16_t z) {
  if (MainDriverVector == 0) return NET_NO_DRIVER;
  // The cast keeps just the low two bits of `w`: 2 with `z` 0x0010 gives 0x8010, and 5 acts like
  // 1. `z` is not masked, so its bits 14 and 15 merge with those of `w`.
  DriverRegisters.inCx = static_cast<uint16_t>((w << 14) | z);
  DriverRegisters.inDx = static_cast<uint16_t>((x << 14) | y);
  return BufferFunction(handle, 0x0E, 0x03, buffer, bufferSize, RESULT_CX);
}

int16_t NetMainOp0E04(int32_t handle, uint8_t*, uint8_t* buffer, uint16_t bufferSize) {
  return BufferFunction(handle, 0x0E, 0x04, buffer, bufferSize, RESULT_ONE);
}

int16_t NetMainOp0E05(int32_t handle, uint8_t*, uint8_t* buffer, uint16_t bufferSize) {
  // Success gives the driver's AL here, which may be 0, unlike the constant 1 of subfunction 0x04.
  return BufferFunction(handle, 0x0E, 0x05, buffer, bufferSize, RESULT_AL);
}
