// The scripted drivers: a register-level sub-driver and the small logger behind it.
#include "script/tests/fake_drivers.h"

#include <cstring>

#include "driver/driver_gate.h"
#include "platform/interrupts.h"

namespace {

// Bitwise CRC-16/ARC, kept apart from the code under test.
uint16_t ReferenceCrc(const uint8_t* bytes, std::size_t length) {
  // The start value 0 and the right-shifting polynomial 0xA001 take the low bit of each byte
  // first; "123456789" gives 0xBB3D.
  uint16_t crc = 0;
  for (std::size_t i = 0; i < length; ++i) {
    crc ^= bytes[i];
    for (int bit = 0; bit < 8; ++bit) {
      crc = (crc & 1) != 0 ? static_cast<uint16_t>((crc >> 1) ^ 0xA001)
                           : static_cast<uint16_t>(crc >> 1);
    }
  }
  return crc;
}

// The length stands in byte 5 and the text follows without a NUL, so in the 32-byte blocks an id
// may have at most 26 characters.
void WriteIdBlock(uint8_t* block, const char* id) {
  const std::size_t length = std::strlen(id);
  block[5] = static_cast<uint8_t>(length);
  std::memcpy(block + 6, id, length);
}

void Fail(RegisterBlock& r, uint8_t code) {
  r.carry = 1;
  SetLowByte(r.ax, code);
}

// Fills `slots` (a multiple of 34 bytes) with the pages of the stream, each with its CRC; the
// first page after a command also covers the command and address bytes.
void StreamPages(FakeSubDriver& d, uint8_t* slots, std::size_t length, const uint8_t* command) {
  // Only whole 34-byte slots are filled, 32 data bytes and 2 CRC bytes each. The stream page must
  // stay below 192, since memory ends at 192 * 32 = 0x1800.
  for (std::size_t at = 0; at + 34 <= length; at += 34) {
    std::vector<uint8_t> covered;
    if (command != nullptr && at == 0) covered.assign(command, command + 3);
    const uint8_t* page = d.memory + d.streamPage * 32;
    covered.insert(covered.end(), page, page + 32);
    AppendPageCrc(covered);
    // Taking the last 34 bytes drops the command again: the first page after a command covers 3 +
    // 32 + 2 = 37 bytes, and the slot gets those from index 3 on.
    std::memcpy(slots + at, covered.data() + covered.size() - 34, 34);
    if (d.crcFaultCount > 0 && d.streamPage == d.crcFaultPage) {
      --d.crcFaultCount;
      // One CRC bit is flipped while the data stays right, so a reader notices the fault only by
      // checking the CRC.
      slots[at + 32] ^= 0x01;
    }
    ++d.streamPage;
  }
}

void BlockStart(FakeSubDriver& d, uint8_t* block, uint16_t length) {
  // A start block that does not match leaves the logger deaf to the continuations after it.
  d.bus = FakeSubDriver::Bus::IDLE;
  if (length >= 12 && block[0] == 0x55 && std::memcmp(block + 1, d.identity, 8) == 0 &&
      block[9] == 0xA5) {
    uint8_t command[3] = {block[9], block[10], block[11]};
    d.streamPage = static_cast<uint16_t>((block[10] | (block[11] << 8)) / 32);
    d.bus = FakeSubDriver::Bus::STREAMING;
    StreamPages(d, block + 12, length - 12u, command);
  }
}

void ScratchpadCommand(FakeSubDriver& d, uint8_t* block, uint16_t length) {
  const uint8_t command = block[0];
  if (command == 0x0F && length >= 4) {
    d.scratchAddress = static_cast<uint16_t>(block[1] | (block[2] << 8));
    const uint16_t count = static_cast<uint16_t>(length - 3);
    // The end is kept as an offset in the 32-byte page: 7 bytes at 0x20E end at 0x214, which
    // leaves 0x14.
    d.scratchEnd = static_cast<uint8_t>((d.scratchAddress + count - 1) & 0x1F);
    std::memcpy(d.scratchpad, block + 3, count);
  } else if (command == 0xAA && length >= 4) {
    block[1] = static_cast<uint8_t>(d.scratchAddress & 0xFF);
    block[2] = static_cast<uint8_t>(d.scratchAddress >> 8);
    block[3] = static_cast<uint8_t>(d.scratchEnd | (d.readBackFlipsHighBit ? 0x80 : 0));
    std::memcpy(block + 4, d.scratchpad, length - 4u);
    if (d.readBackWrongByte >= 0) block[4 + d.readBackWrongByte] ^= 0x10;
  } else if (command == 0x55 && length == 14) {
    // The copy must repeat the address and end offset of the last scratchpad write; on a mismatch
    // memory and the confirmation slot stay unchanged.
    const bool authorized = block[1] == (d.scratchAddress & 0xFF) &&
                            block[2] == (d.scratchAddress >> 8) && block[3] == d.scratchEnd;
    if (!authorized) return;
    // For 0x20E with end 0x14 this is 0x14 - 0x0E + 1 = 7; it holds for a write that stays inside
    // one 32-byte page.
    const int count = (d.scratchEnd - (d.scratchAddress & 0x1F)) + 1;
    std::memcpy(d.memory + d.scratchAddress, d.scratchpad, static_cast<std::size_t>(count));
    block[13] = d.copyConfirmation;
  }
}

// A stream goes on from block to block, but a scratchpad command uses up the selection, so the
// next one needs a new access. An idle logger leaves the block as sent.
void BlockContinue(FakeSubDriver& d, uint8_t* block, uint16_t length) {
  if (d.bus == FakeSubDriver::Bus::STREAMING) {
    StreamPages(d, block, length, nullptr);
  } else if (d.bus == FakeSubDriver::Bus::SELECTED) {
    ScratchpadCommand(d, block, length);
    d.bus = FakeSubDriver::Bus::IDLE;
  }
}

void SendByte(FakeSubDriver& d, uint8_t byte) {
  const bool enabled = !d.clearEnableNeeded || (d.memory[0x20E] & 0x40) != 0;
  if (d.bus == FakeSubDriver::Bus::SELECTED && byte == 0x3C && enabled) {
    // The control byte at 0x20E is wiped too, and its enable bit with it. The cleared flag is set
    // afterwards, or it would be lost in the wipe.
    std::memset(d.memory + 0x200, 0, FAKE_MEMORY_SIZE - 0x200);
    d.memory[0x214] = 0x40;
  }
  d.bus = FakeSubDriver::Bus::IDLE;
}

// A block function: exchanges the block in place and answers its count in CX.
void Exchange(FakeSubDriver& d, RegisterBlock& r, FakeCall& call, bool start) {
  uint8_t* block = ResolveFarMemory({r.es, r.bx}, r.cx);
  if (block == nullptr) return Fail(r, 2);
  // Saved before the exchange, which overwrites the block in place.
  call.sent.assign(block, block + r.cx);
  if (d.loggerPresent) {
    if (start) {
      BlockStart(d, block, r.cx);
    } else {
      BlockContinue(d, block, r.cx);
    }
  } else {
    std::memset(block, d.silentByte, r.cx);
  }
  // Starts and continuations share one count from 0, so shortExchangeAt = 1 strikes the second
  // exchange; -1 matches none.
  if (d.exchanges++ == d.shortExchangeAt) --r.cx;
}

void SubDriver(RegisterBlock& r, void* context) {
  FakeSubDriver& d = *static_cast<FakeSubDriver*>(context);
  // Captured before the switch because the answers overwrite AX and CX.
  FakeCall call{static_cast<uint8_t>(HighByte(r.ax) & 0x0F), LowByte(r.ax), r.cx, {}};
  switch (call.function) {
    case 0x00:  // setup
      if (d.setupCarryAl >= 0) {
        Fail(r, static_cast<uint8_t>(d.setupCarryAl));
      } else {
        SetLowByte(r.ax, d.setupAl);
        r.dx = d.setupShort ? 0x0101 : 0x0000;
      }
      break;
    case 0x01:  // reset
      d.bus = FakeSubDriver::Bus::IDLE;
      SetLowByte(r.ax, 1);
      r.dx = 0;
      break;
    case 0x02:  // send byte
      SendByte(d, call.al);
      break;
    case 0x05:  // find device
      SetLowByte(r.ax, d.loggerPresent ? d.findDeviceAl : 0);
      break;
    case 0x06:  // access: reset and select the current device
      d.bus = FakeSubDriver::Bus::SELECTED;
      SetLowByte(r.ax, call.al == 0xF0 ? d.accessF0Al : d.accessAl);
      r.dx = 0;
      break;
    case 0x07:  // identity buffer address: filled in by FakeDrivers
      break;
    case 0x0C:  // block start
      Exchange(d, r, call, true);
      break;
    case 0x0D:
      if (call.al == 0x03) {  // read page
        uint8_t* buffer = ResolveFarMemory({r.es, r.bx}, 32);
        if (d.readPageCarryAl >= 0) {
          Fail(r, static_cast<uint8_t>(d.readPageCarryAl));
        } else if (buffer == nullptr) {
          Fail(r, 2);
        } else {
          std::memcpy(buffer, d.memory + LowByte(r.cx) * 32, 32);
          SetLowByte(r.ax, 32);
        }
      }
      break;
    case 0x0E:
      if (call.al == 0x03) SetLowByte(r.cx, d.op0E03Cl);
      if (call.al == 0x04) Exchange(d, r, call, false);
      if (call.al == 0x05) r.cx = 0x0101;  // default port 1, type 1
      break;
    default:
      Fail(r, 1);
      break;
  }
  // Recorded last so that the entry holds the block bytes; failed calls are recorded as well.
  d.calls.push_back(std::move(call));
}

struct SubContext {
  FakeSubDriver* sub;
  FarPointer identity;
};

void SubDriverWithIdentity(RegisterBlock& r, void* context) {
  SubContext& c = *static_cast<SubContext*>(context);
  SubDriver(r, c.sub);
  // SubDriver answers in AL and leaves AH alone, so the function number can still be read here.
  if (((r.ax >> 8) & 0x0F) == 0x07) {
    r.es = c.identity.segment;
    r.bx = c.identity.offset;
  }
}

void MainDriver(RegisterBlock& r, void*) {
  Fail(r, 1);
}

// The installed handler keeps a pointer to this one object, so one FakeDrivers can be active at a
// time.
SubContext subContext;

}  // namespace

std::vector<FakeCall> FakeSubDriver::CallsOf(uint8_t function, int al) const {
  std::vector<FakeCall> found;
  for (const FakeCall& call : calls) {
    if (call.function == function && (al < 0 || call.al == al)) found.push_back(call);
  }
  return found;
}

void AppendPageCrc(std::vector<uint8_t>& bytes) {
  // 0xBB3D, for example, becomes 0x44C2 and is appended as C2, 44.
  const uint16_t crc = static_cast<uint16_t>(~ReferenceCrc(bytes.data(), bytes.size()));
  bytes.push_back(static_cast<uint8_t>(crc & 0xFF));
  bytes.push_back(static_cast<uint8_t>(crc >> 8));
}

// The id blocks double as the handlers' entry addresses, so they are filled, lent and installed
// before the discovery runs.
FakeDrivers::FakeDrivers() {
  WriteIdBlock(mainIdBlock_, "ZARNF test main driver");
  WriteIdBlock(subIdBlock_, "VYRF test sub-driver");
  mainEntry_ = LendFarMemory(mainIdBlock_, sizeof mainIdBlock_);
  subEntry_ = LendFarMemory(subIdBlock_, sizeof subIdBlock_);
  identityAddress_ = LendFarMemory(sub.identity, sizeof sub.identity);
  subContext = {&sub, identityAddress_};
  InstallHandler(FAKE_MAIN_VECTOR, mainEntry_, MainDriver, nullptr);
  InstallHandler(FAKE_SUB_VECTOR, subEntry_, SubDriverWithIdentity, &subContext);
  NetFindDrivers(SubDriverVector, MainDriverVector);
  SessionHandle = 1;
}

// The vectors go first, so that none points at a block already returned.
FakeDrivers::~FakeDrivers() {
  ClearVector(FAKE_MAIN_VECTOR);
  ClearVector(FAKE_SUB_VECTOR);
  ReturnFarMemory(mainEntry_);
  ReturnFarMemory(subEntry_);
  ReturnFarMemory(identityAddress_);
  SubDriverVector = 0;
  MainDriverVector = 0;
  SessionHandle = 0;
}
