// The scripted driver: recording, replying and lending its identity buffer.
#include "driver/tests/fake_driver.h"

#include <cstring>

namespace {

// How many bytes from `address` lie inside one lent block (0 when none).
uint32_t LentSizeAt(FarPointer address) {
  if (ResolveFarMemory(address, 1) == nullptr) return 0;
  // Binary search: `low` bytes are known to resolve and `high` is taken not to, so the answer
  // stays between them and is at most 0xFFFF. For 40 lent bytes the first middle, 32768, fails,
  // and the bounds close in to 40 and 41. It relies on a shorter length resolving wherever a
  // longer one does.
  uint32_t low = 1;
  uint32_t high = 0x10000;
  while (low + 1 < high) {
    uint32_t middle = (low + high) / 2;
    if (ResolveFarMemory(address, middle) != nullptr) {
      low = middle;
    } else {
      high = middle;
    }
  }
  return low;
}

}  // namespace

FakeDriver::FakeDriver(uint8_t vector, const std::string& id, int lengthByte) : vector_(vector) {
  size_t length = id.size() < 64 ? id.size() : 64;
  // The ID block keeps its length at offset 5 and the text from offset 6, cut at 64 characters to
  // fit.
  block_[5] = static_cast<uint8_t>(lengthByte >= 0 ? lengthByte : static_cast<int>(length));
  std::memcpy(block_ + 6, id.data(), length);
  blockAddress_ = LendFarMemory(block_, sizeof block_);
  InstallHandler(vector_, blockAddress_, Handle, this);
}

FakeDriver::~FakeDriver() {
  // The vector goes first, so that it does not name memory already returned or an object already
  // destroyed.
  ClearVector(vector_);
  ReturnFarMemory(blockAddress_);
  ReturnFarMemory(identityAddress_);
}

// Replies are picked by the number of recorded calls, which this does not reset; clear `calls` to
// begin a new script at its first reply.
void FakeDriver::Answer(std::vector<DriverReply> replies) {
  replies_ = std::move(replies);
}

void FakeDriver::Handle(RegisterBlock& registers, void* context) {
  FakeDriver* self = static_cast<FakeDriver*>(context);
  FarPointer buffer{registers.es, registers.bx};
  // Recorded before any register changes, so tests see the inputs.
  self->calls.push_back(ReceivedCall{registers, ResolveFarMemory(buffer, 1), LentSizeAt(buffer)});
  // The remainder drops the port: AX 0x3700 has high byte 0x37, which leaves 7.
  if (self->servesIdentity_ && HighByte(registers.ax) % 16 == 0x07) {
    if (LinearAddress(self->identityAddress_) == 0) {
      self->identityAddress_ = LendFarMemory(self->identity, sizeof self->identity);
    }
    registers.es = self->identityAddress_.segment;
    registers.bx = self->identityAddress_.offset;
    return;
  }
  if (self->replies_.empty()) return;
  size_t index = self->calls.size() - 1;
  const DriverReply& reply =
      self->replies_[index < self->replies_.size() ? index : self->replies_.size() - 1];
  registers.carry = reply.carry;
  registers.ax = reply.ax;
  registers.bx = reply.bx;
  registers.cx = reply.cx;
  registers.dx = reply.dx;
  registers.es = reply.es;
}
